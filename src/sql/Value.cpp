#include "sql/Value.h"

#include <QRegularExpression>
#include <charconv>
#include <cstdio>

namespace sql {

namespace {

template <class... Ts> struct Overloaded : Ts... { using Ts::operator()...; };
// clang 14 (the fuzzing build) does not deduce an aggregate's arguments yet.
template <class... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

} // namespace

QString formatGeneral(double number) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.15G", number);
    QString text = QString::fromLatin1(buffer);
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

QString formatRoundTrip(double number) {
    char buffer[40];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    return QString::fromLatin1(buffer, result.ptr - buffer);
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

std::optional<double> parseNumber(const QString& text) {
    static const QRegularExpression plainNumber(
        QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?\s*$)"));
    if (!plainNumber.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double number = text.trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return number;
}

std::optional<std::int64_t> parseWholeNumber(const QString& text) {
    static const QRegularExpression plainWhole(QStringLiteral(R"(^\s*[+-]?\d+\s*$)"));
    if (!plainWhole.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qlonglong number = text.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return number;
}

QString Value::asText() const {
    return std::visit(
        Overloaded{
            [](std::monostate) { return QString(); },
            [](const QString& text) { return text; },
            [](std::int64_t number) { return QString::number(number); },
            [](double number) { return formatGeneral(number); },
            [](Numeric number) { return formatNumeric(number); },
            [](bool flag) { return flag ? QStringLiteral("True") : QStringLiteral("False"); },
            [](QDate date) { return date.toString(QStringLiteral("yyyy/MM/dd")); },
            [](QTime time) { return time.toString(QStringLiteral("HH:mm:ss")); },
            [](const QDateTime& stamp) {
                return stamp.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
            },
        },
        data_);
}

double Value::asNumber(double fallback) const {
    return parseNumber(asText()).value_or(fallback);
}

std::int64_t Value::asWholeNumber(std::int64_t fallback) const {
    return parseWholeNumber(asText()).value_or(fallback);
}

} // namespace sql
