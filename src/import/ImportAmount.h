#pragma once

#include <QString>
#include <optional>

namespace importing {

/// An amount cell of the file as the import reads it: a plain decimal number
/// (group separators "1,234,567" allowed, an empty cell is 0), never
/// negative, with no more decimals than the currency keeps (in_totdot).
struct ImportAmount {
    std::optional<double> value; ///< the number, also when a rule refuses it
    QString error;               ///< why it cannot be imported; empty when it can

    static ImportAmount read(const QString& cell, int decimals);
    bool usable() const { return error.isEmpty(); }
};

} // namespace importing
