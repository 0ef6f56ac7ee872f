#pragma once

#include "sql/ProgramError.h"

/// A document that the posting must not write because the data breaks one
/// of its rules (a receipt number that another customer's receipt holds, a
/// counter that hands out only numbers in use); the database is not at
/// fault.
class PostingRefused final : public sql::ProgramError {
public:
    using ProgramError::ProgramError;
    QString typeName() const override { return QStringLiteral("PostingRefused"); }
};
