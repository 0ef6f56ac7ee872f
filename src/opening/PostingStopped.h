#pragma once

#include "errors/ProgramError.h"

#include <exception>

/// An error that ended a posting, its own text kept, with how far the run got
/// and what became of its documents below it.
class PostingStopped final : public ProgramError {
public:
    PostingStopped(const std::exception& cause, const QString& note)
        : ProgramError(QString::fromUtf8(cause.what()) + QStringLiteral("\n\n") + note) {}

    QString typeName() const override { return QStringLiteral("PostingStopped"); }
};
