#pragma once

#include "errors/ProgramError.h"

namespace sql {

/// A fault in the program's own use of a query object: a parameter or field
/// name that its statement does not have. No database said anything; the
/// caller's code is wrong.
class UsageError final : public ProgramError {
public:
    using ProgramError::ProgramError;
    QString typeName() const override { return QStringLiteral("UsageError"); }
};

} // namespace sql
