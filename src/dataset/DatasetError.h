#pragma once

#include <QString>
#include <stdexcept>

namespace dataset {

/// An error of the in-memory datasets (wrong state, unknown field, a field
/// list that does not fit a result, an unreadable data packet).
class DatasetError : public std::runtime_error {
public:
    explicit DatasetError(const QString& message)
        : std::runtime_error(message.toStdString()) {}
};

} // namespace dataset
