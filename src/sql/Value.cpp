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
