#include "sql/NumberText.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <string>

namespace sql {

namespace {

QString fromAscii(const char* begin, const char* end) {
    return QString::fromLatin1(begin, end - begin);
}

// The blanks that may stand around a number: space, tab, line feed,
// vertical tab, form feed and carriage return.
bool isBlank(QChar c) {
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// Reads a plain number's characters, ASCII all, as std::from_chars takes
// them: without the blanks around and without a leading "+".
class PlainNumber {
public:
    explicit PlainNumber(const QString& text)
        : text_(text)
        , end_(text.size()) {
        while (at_ < end_ && isBlank(text_[at_]))
            ++at_;
        while (end_ > at_ && isBlank(text_[end_ - 1]))
            --end_;
        chars_.reserve(static_cast<std::size_t>(end_ - at_));
    }

    // An optional sign; a "+" is dropped.
    void sign() {
        if (at_ < end_ && (text_[at_] == u'+' || text_[at_] == u'-'))
            take(text_[at_] == u'-');
    }
    qsizetype digits() {
        const qsizetype start = at_;
        while (at_ < end_ && isDigit(text_[at_]))
            take(true);
        return at_ - start;
    }
    bool skip(QChar c) {
        if (at_ >= end_ || text_[at_] != c)
            return false;
        take(true);
        return true;
    }
    // The characters read, when they were the whole text but its blanks.
    std::optional<std::string> whole() {
        return at_ == end_ ? std::optional(std::move(chars_)) : std::nullopt;
    }

private:
    void take(bool kept) {
        if (kept)
            chars_ += static_cast<char>(text_[at_].unicode());
        ++at_;
    }

    const QString& text_;
    qsizetype at_ = 0;
    qsizetype end_;
    std::string chars_;
};

// Digits with an optional fraction ("12", "1.", "1.5", ".5"), then an
// optional exponent.
std::optional<std::string> decimalChars(const QString& text) {
    PlainNumber number(text);
    number.sign();
    qsizetype digits = number.digits();
    if (number.skip(u'.'))
        digits += number.digits();
    if (digits == 0)
        return std::nullopt;
    if (number.skip(u'e') || number.skip(u'E')) {
        number.sign();
        if (number.digits() == 0)
            return std::nullopt;
    }
    return number.whole();
}

std::optional<std::string> wholeChars(const QString& text) {
    PlainNumber number(text);
    number.sign();
    if (number.digits() == 0)
        return std::nullopt;
    return number.whole();
}

// A double as C writes it in general format with 15 significant digits.
char* writeGeneral(char* buffer, char* end, double number) {
    return std::to_chars(buffer, end, number, std::chars_format::general, 15).ptr;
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

} // namespace

QString formatGeneral(double number) {
    char buffer[40];
    char* end = writeGeneral(buffer, buffer + sizeof buffer, number);
    std::transform(buffer, end, buffer, [](char c) {
        return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    });
    // C writes exponents as E+20 / E-05; the program's texts use E20 / E-5.
    char* const e = std::find(buffer, end, 'E');
    if (e != end) {
        const bool negative = e[1] == '-';
        const char* digits = e + 2;
        while (end - digits > 1 && *digits == '0')
            ++digits;
        char* const exponent = negative ? e + 2 : e + 1;
        end = std::copy(digits, static_cast<const char*>(end), exponent);
    }
    return fromAscii(buffer, end);
}

// The exponent's form and the letters' case, which formatGeneral changes,
// change no number that the digits read as; "inf" and "nan" are no number
// that parseNumber reads.
std::optional<double> generalValue(double number) {
    if (!std::isfinite(number))
        return std::nullopt;
    // An amount in cents: when `number` × 100 comes out as a whole k of at
    // most 15 digits, `number` lies within 2^-53 of k / 100, a decimal of at
    // most 15 significant digits, which its text therefore is; the text reads
    // back as the double nearest to k / 100, and so does the division of the
    // two exact numbers, rounded once. No text is needed.
    if (const double cents = number * 100; std::abs(cents) < 1e15 && cents == std::nearbyint(cents))
        return cents / 100;
    char buffer[40];
    const char* end = writeGeneral(buffer, buffer + sizeof buffer, number);
    double value = 0;
    const auto read = std::from_chars(buffer, end, value);
    if (read.ec != std::errc() || read.ptr != end)
        return std::nullopt;
    return value;
}

QString formatAmount(double number) {
    if (!std::isfinite(number))
        return QStringLiteral("0");
    // Below 10^15 a double's 16th and 17th digits are noise of its binary
    // fraction (0.1 + 0.2); from there on it holds no fraction worth a cent,
    // and its shortest digits are the whole number it stands for.
    const double shown = std::abs(number) < 1e15 ? generalValue(number).value_or(number) : number;
    char buffer[400];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, shown == 0 ? 0.0 : shown,
                                       std::chars_format::fixed);
    return fromAscii(buffer, written.ptr);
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
    const std::optional<std::string> plain = decimalChars(text);
    if (!plain)
        return std::nullopt;
    const std::string& chars = *plain;
    double number = 0;
    const auto read = std::from_chars(chars.data(), chars.data() + chars.size(), number);
    if (read.ec != std::errc() || read.ptr != chars.data() + chars.size())
        return std::nullopt;
    return number;
}

std::optional<std::int64_t> parseWholeNumber(const QString& text) {
    const std::optional<std::string> plain = wholeChars(text);
    if (!plain)
        return std::nullopt;
    const std::string& chars = *plain;
    std::int64_t number = 0;
    const auto read = std::from_chars(chars.data(), chars.data() + chars.size(), number);
    if (read.ec != std::errc() || read.ptr != chars.data() + chars.size())
        return std::nullopt;
    return number;
}

} // namespace sql
