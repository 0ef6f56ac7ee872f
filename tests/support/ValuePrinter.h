#pragma once

#include "sql/Value.h"

#include <ostream>

namespace sql {

/// Readable values in test failure messages: the kind's index and the text.
inline void PrintTo(const Value& value, std::ostream* out) {
    *out << "Value(" << static_cast<int>(value.kind()) << ", \"" << value.asText().toStdString()
         << "\")";
}

} // namespace sql
