#pragma once

// Every conversion between a number and its text in the program. A clerk's
// desktop locale must never change an amount, so these write and read "." as
// the decimal separator and no group separators, whatever the C library's
// locale or Qt's default locale say.

#include <QString>
#include <cstdint>
#include <optional>

namespace sql {

/// An exact decimal: units × 10^scale, scale ≤ 0 (as NUMERIC/DECIMAL hold it).
struct Numeric {
    std::int64_t units = 0;
    int scale = 0;
    bool operator==(const Numeric&) const = default;
};

/// A double as general-format text with at most 15 significant digits
/// (1234.567890123456789 gives "1234.56789012346", 1e20 gives "1E20").
QString formatGeneral(double number);
/// The number that the text formatGeneral writes for `number` reads back
/// as with parseNumber, without writing the text: `number` rounded to 15
/// significant digits; nothing for infinities, NaN and a rounding beyond the
/// range of doubles.
std::optional<double> generalValue(double number);
/// An amount as the clerk reads it: plain decimal digits, never an exponent,
/// no group separators; the digits of general format (at most 15
/// significant) below 10^15, every digit of the whole number from there on
/// (1000000000002730, 1234.567891, 0.001); "0" for infinities and NaN.
QString formatAmount(double number);
/// A double as the shortest text that reads back as the same double.
QString formatRoundTrip(double number);
/// An exact decimal as text, trailing zeros of the fraction dropped.
QString formatNumeric(Numeric number);
/// A finite double as fixed-point text with `decimals` decimals (0 or more),
/// the way the C format "%.nf" writes it on the program's platform of origin:
/// the decimal value to 18 significant digits (ties to even), then rounded
/// half away from zero at the last kept decimal. A minus sign only for a
/// value that is not zero at that precision.
QString formatFixed(double number, int decimals);
/// A plain decimal number (optional sign, digits, optional fraction and
/// exponent, blanks around allowed) as the nearest double; nothing for
/// anything else or a number beyond the range of doubles.
std::optional<double> parseNumber(const QString& text);
/// A decimal whole number (optional sign, blanks around allowed) within 64
/// bits; nothing for anything else.
std::optional<std::int64_t> parseWholeNumber(const QString& text);

} // namespace sql
