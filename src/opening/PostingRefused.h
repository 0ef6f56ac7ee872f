#pragma once

#include "errors/ProgramError.h"

/// A document that the posting must not write because the data breaks one
/// of its rules (a receipt number that another customer's receipt holds, a
/// counter that hands out only numbers in use); the database is not at
/// fault.
class PostingRefused final : public ProgramError {
public:
    using ProgramError::ProgramError;
    QString typeName() const override { return QStringLiteral("PostingRefused"); }
};
