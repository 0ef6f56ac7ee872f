#pragma once

#include "errors/ProgramError.h"

namespace dataset {

/// An error of the in-memory datasets (wrong state, unknown field, a field
/// list that does not fit a result, an unreadable data packet).
class DatasetError final : public ProgramError {
public:
    using ProgramError::ProgramError;
    QString typeName() const override { return QStringLiteral("DatasetError"); }
};

} // namespace dataset
