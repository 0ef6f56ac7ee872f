#include "sql/Value.h"

namespace sql {

namespace {

template <class... Ts> struct Overloaded : Ts... { using Ts::operator()...; };
// clang 14 (the fuzzing build) does not deduce an aggregate's arguments yet.
template <class... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

} // namespace

// UTC has no gaps and no repeated hours: every wall-clock value is one instant.
QDateTime wallClock(QDate date, QTime time) {
    return QDateTime(date, time, Qt::UTC);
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
            [](const Time& time) { return time.time.toString(QStringLiteral("HH:mm:ss")); },
            [](const Stamp& stamp) {
                return stamp.stamp.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
            },
            [](const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex().toUpper()); },
            [](const Decimal& number) { return number.text; },
            [](const ZonedTime& time) {
                return time.time.toString(QStringLiteral("HH:mm:ss ")) + time.zone;
            },
            [](const ZonedTimestamp& stamp) {
                return stamp.stamp.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss ")) + stamp.zone;
            },
        },
        data_);
}

// What the text of a double or a whole number reads back as is known
// without writing the text: a list's amounts are read in bulk. A whole
// number reads as the double nearest to it.
double Value::asNumber(double fallback) const {
    if (const double* number = floating())
        return generalValue(*number).value_or(fallback);
    if (const std::int64_t* number = integer())
        return static_cast<double>(*number);
    if (const QString* text = this->text())
        return parseNumber(*text).value_or(fallback);
    return bytes() ? fallback : parseNumber(asText()).value_or(fallback);
}

std::int64_t Value::asWholeNumber(std::int64_t fallback) const {
    if (const std::int64_t* number = integer())
        return *number;
    if (const QString* text = this->text())
        return parseWholeNumber(*text).value_or(fallback);
    return bytes() ? fallback : parseWholeNumber(asText()).value_or(fallback);
}

int Value::checkedTenths(int tenthsOfMs) {
    Q_ASSERT(tenthsOfMs >= 0 && tenthsOfMs <= 9);
    return tenthsOfMs;
}

const QString* Value::decimal() const {
    const Decimal* number = std::get_if<Decimal>(&data_);
    return number ? &number->text : nullptr;
}

const QTime* Value::time() const {
    const Time* time = std::get_if<Time>(&data_);
    return time ? &time->time : nullptr;
}

const QDateTime* Value::timestamp() const {
    const Stamp* stamp = std::get_if<Stamp>(&data_);
    return stamp ? &stamp->stamp : nullptr;
}

int Value::tenthsOfMs() const {
    if (const Time* time = std::get_if<Time>(&data_))
        return time->tenthsOfMs;
    if (const Stamp* stamp = std::get_if<Stamp>(&data_))
        return stamp->tenthsOfMs;
    if (const ZonedTime* time = zonedTime())
        return time->tenthsOfMs;
    if (const ZonedTimestamp* stamp = zonedTimestamp())
        return stamp->tenthsOfMs;
    return 0;
}

} // namespace sql
