#pragma once

#include "errors/ProgramError.h"

namespace importing {

/// A file that cannot be imported as it is: the message says why, in a
/// sentence for the accountant. Nothing has been written.
class ImportRefused final : public ProgramError {
public:
    using ProgramError::ProgramError;
    QString typeName() const override { return QStringLiteral("ImportRefused"); }
};

} // namespace importing
