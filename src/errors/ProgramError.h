#pragma once

#include <QString>
#include <stdexcept>

/// Base of the program's own errors, whatever layer raises them. Each kind
/// names itself, for the displays that show the name of an error's type
/// beside its text.
class ProgramError : public std::runtime_error {
public:
    explicit ProgramError(const QString& message)
        : std::runtime_error(message.toStdString()) {}

    QString message() const { return QString::fromUtf8(what()); }
    virtual QString typeName() const = 0;
};

/// A caller's argument that a service refuses before it does anything (a
/// table name that is no plain identifier, for one).
class ArgumentError final : public ProgramError {
public:
    using ProgramError::ProgramError;
    QString typeName() const override { return QStringLiteral("ArgumentError"); }
};
