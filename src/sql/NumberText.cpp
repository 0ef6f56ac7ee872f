#include "sql/NumberText.h"

#include <QRegularExpression>
#include <cassert>
#include <charconv>
#include <cmath>
#include <string>

namespace sql {

namespace {

QString fromAscii(const char* begin, const char* end) {
    return QString::fromLatin1(begin, end - begin);
}

// The digits of a plain number in `text` without blanks or a leading "+",
// which std::from_chars does not take.
std::string charsOf(const QString& text) {
    std::string chars = text.trimmed().toStdString();
    if (!chars.empty() && chars.front() == '+')
        chars.erase(0, 1);
    return chars;
}

// |number| = 0.d1d2…d18 × 10^(integerDigits): the decimal value to 18
// significant digits, ties to even.
struct SignificantDigits {
    std::string digits;
    int integerDigits = 0;
};

SignificantDigits significantDigits(double number) {
    constexpr int count = 18;
    char buffer[40];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(number),
                                       std::chars_format::scientific, count - 1);
    // buffer holds d.ddd…e±xx
    SignificantDigits result;
    result.digits.assign(1, buffer[0]);
    result.digits.append(buffer + 2, count - 1);
    const char* exponent = buffer + 2 + (count - 1) + 1;
    if (*exponent == '+')
        ++exponent;
    int power = 0;
    std::from_chars(exponent, written.ptr, power);
    result.integerDigits = power + 1;
    return result;
}

// Adds one unit of the last digit; "999" becomes "1000".
void increment(std::string& digits) {
    auto digit = digits.rbegin();
    for (; digit != digits.rend() && *digit == '9'; ++digit)
        *digit = '0';
    if (digit == digits.rend())
        digits.insert(digits.begin(), '1');
    else
        ++*digit;
}

// A double in C's general format with 15 significant digits ("1.5e+20"),
// written into `buffer`; returns the end of the text.
char* generalChars(double number, char (&buffer)[40]) {
    return std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::general, 15)
        .ptr;
}

} // namespace

QString formatGeneral(double number) {
    char buffer[40];
    QString text = fromAscii(buffer, generalChars(number, buffer)).toUpper();
    // C writes exponents as E+20 / E-05; the program's texts use E20 / E-5.
    const qsizetype e = text.indexOf(u'E');
    if (e < 0)
        return text;
    QString exponent = text.mid(e + 1);
    const bool negative = exponent.startsWith(u'-');
    exponent.remove(0, 1);
    while (exponent.size() > 1 && exponent.startsWith(u'0'))
        exponent.remove(0, 1);
    return text.left(e + 1) + (negative ? QStringLiteral("-") : QString()) + exponent;
}

// The exponent's form and the letters' case, which formatGeneral changes,
// change no number that the digits read as; "inf" and "nan" are no number
// that parseNumber reads.
std::optional<double> generalValue(double number) {
    if (!std::isfinite(number))
        return std::nullopt;
    char buffer[40];
    const char* end = generalChars(number, buffer);
    double value = 0;
    const auto read = std::from_chars(buffer, end, value);
    if (read.ec != std::errc() || read.ptr != end)
        return std::nullopt;
    return value;
}

QString formatRoundTrip(double number) {
    char buffer[40];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, number);
    return fromAscii(buffer, written.ptr);
}

QString formatNumeric(Numeric number) {
    if (number.scale >= 0) {
        QString text = QString::number(number.units);
        return number.units == 0 ? text : text + QString(number.scale, u'0');
    }
    const bool negative = number.units < 0;
    // Work on the unsigned magnitude so that INT64_MIN is safe.
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(number.units) : number.units;
    QString digits = QString::number(magnitude);
    const int decimals = -number.scale;
    if (digits.size() <= decimals)
        digits = QString(decimals - digits.size() + 1, u'0') + digits;
    QString whole = digits.left(digits.size() - decimals);
    QString fraction = digits.right(decimals);
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    QString text = fraction.isEmpty() ? whole : whole + u'.' + fraction;
    return negative && text != QStringLiteral("0") ? u'-' + text : text;
}

QString formatFixed(double number, int decimals) {
    assert(std::isfinite(number) && decimals >= 0);
    SignificantDigits value = significantDigits(number);
    std::string& digits = value.digits;
    if (value.integerDigits < 1) { // at least one integer digit, "0" below 1
        digits.insert(0, static_cast<std::size_t>(1 - value.integerDigits), '0');
        value.integerDigits = 1;
    }
    const auto kept =
        static_cast<std::size_t>(value.integerDigits) + static_cast<std::size_t>(decimals);
    if (digits.size() < kept)
        digits.append(kept - digits.size(), '0');
    const bool roundUp = digits.size() > kept && digits[kept] >= '5';
    digits.resize(kept);
    if (roundUp) {
        increment(digits);
        if (digits.size() > kept)
            ++value.integerDigits;
    }
    const auto integerDigits = static_cast<std::size_t>(value.integerDigits);
    std::string text = digits.substr(0, integerDigits);
    if (decimals > 0)
        text += '.' + digits.substr(integerDigits);
    const bool zero = digits.find_first_not_of('0') == std::string::npos;
    if (std::signbit(number) && !zero)
        text.insert(text.begin(), '-');
    return QString::fromStdString(text);
}

std::optional<double> parseNumber(const QString& text) {
    static const QRegularExpression plainNumber(
        QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?\s*$)"));
    if (!plainNumber.match(text).hasMatch())
        return std::nullopt;
    const std::string chars = charsOf(text);
    double number = 0;
    const auto read = std::from_chars(chars.data(), chars.data() + chars.size(), number);
    if (read.ec != std::errc() || read.ptr != chars.data() + chars.size())
        return std::nullopt;
    return number;
}

std::optional<std::int64_t> parseWholeNumber(const QString& text) {
    static const QRegularExpression plainWhole(QStringLiteral(R"(^\s*[+-]?\d+\s*$)"));
    if (!plainWhole.match(text).hasMatch())
        return std::nullopt;
    const std::string chars = charsOf(text);
    std::int64_t number = 0;
    const auto read = std::from_chars(chars.data(), chars.data() + chars.size(), number);
    if (read.ec != std::errc() || read.ptr != chars.data() + chars.size())
        return std::nullopt;
    return number;
}

} // namespace sql
