#include "sql/NewerTypes.h"

#include <QRegularExpression>
#include <array>

namespace sql {

namespace {

constexpr unsigned asciiId = 2;

// Each form's length is the one the server gives the type's text by itself:
// 47 characters for INT128 and NUMERIC(38), 42 for DECFLOAT(34) (and so for
// DECFLOAT(16)), 46 for a zoned time and 58 for a zoned time stamp, the
// longest region name included.
struct Form {
    FieldKind kind;
    unsigned length;
};
constexpr std::array<Form, 4> forms = {{
    {FieldKind::Decimal, 47},
    {FieldKind::DecFloat, 42},
    {FieldKind::ZonedTime, 46},
    {FieldKind::ZonedTimestamp, 58},
}};

constexpr std::array<const char*, 5> bindings = {
    "SET BIND OF INT128 TO VARCHAR(47) CHARACTER SET ASCII",
    "SET BIND OF DECFLOAT(16) TO VARCHAR(42) CHARACTER SET ASCII",
    "SET BIND OF DECFLOAT(34) TO VARCHAR(42) CHARACTER SET ASCII",
    "SET BIND OF TIME WITH TIME ZONE TO VARCHAR(46) CHARACTER SET ASCII",
    "SET BIND OF TIMESTAMP WITH TIME ZONE TO VARCHAR(58) CHARACTER SET ASCII",
};

// The server writes a second's fraction with four digits, in 1/10000 s.
constexpr int tenthsPerMs = 10;

struct TimeText {
    QTime time;
    int tenthsOfMs;
};

// "hh:mm:ss.ffff".
std::optional<TimeText> readTime(const QString& text) {
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d\\d):(\\d\\d):(\\d\\d)\\.(\\d{4})$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const int fraction = match.captured(4).toInt();
    const QTime time(match.captured(1).toInt(), match.captured(2).toInt(),
                     match.captured(3).toInt(), fraction / tenthsPerMs);
    if (!time.isValid())
        return std::nullopt;
    return TimeText{time, fraction % tenthsPerMs};
}

QString timeText(QTime time, int tenthsOfMs) {
    return time.toString(QStringLiteral("HH:mm:ss.zzz")) + QString::number(tenthsOfMs);
}

std::optional<Value> readZonedTime(const QString& text) {
    const QStringList parts = text.split(u' ');
    if (parts.size() != 2 || parts[1].isEmpty())
        return std::nullopt;
    const std::optional<TimeText> time = readTime(parts[0]);
    if (!time)
        return std::nullopt;
    return Value(Value::ZonedTime{time->time, time->tenthsOfMs, parts[1]});
}

std::optional<Value> readZonedTimestamp(const QString& text) {
    const QStringList parts = text.split(u' ');
    if (parts.size() != 3 || parts[2].isEmpty())
        return std::nullopt;
    const QDate date = QDate::fromString(parts[0], QStringLiteral("yyyy-MM-dd"));
    const std::optional<TimeText> time = readTime(parts[1]);
    if (!date.isValid() || !time)
        return std::nullopt;
    return Value(Value::ZonedTimestamp{wallClock(date, time->time), time->tenthsOfMs, parts[2]});
}

// Digits with an optional point and exponent, or a special value, as the
// server writes INT128, NUMERIC and DECFLOAT.
bool isDecimalText(const QString& text) {
    static const QRegularExpression pattern(
        QStringLiteral("^(-?(\\d+(\\.\\d+)?(E[+-]?\\d+)?|Infinity|NaN|sNaN))$"));
    return pattern.match(text).hasMatch();
}

} // namespace

int majorVersion(const QString& serverVersion) {
    static const QRegularExpression pattern(QStringLiteral("^[A-Z0-9]+-[A-Z](\\d+)\\."));
    const QRegularExpressionMatch match = pattern.match(serverVersion);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

std::span<const char* const> newerTypeBindings() {
    return bindings;
}

std::optional<FieldKind> boundKind(unsigned charSet, unsigned length) {
    if (charSet != asciiId)
        return std::nullopt;
    for (const Form& form : forms) {
        if (form.length == length)
            return form.kind;
    }
    return std::nullopt;
}

std::optional<Value> readBound(FieldKind kind, const QString& text) {
    switch (kind) {
    case FieldKind::Decimal:
    case FieldKind::DecFloat:
        if (isDecimalText(text))
            return Value::decimal(text);
        return std::nullopt;
    case FieldKind::ZonedTime:
        return readZonedTime(text);
    case FieldKind::ZonedTimestamp:
        return readZonedTimestamp(text);
    default:
        return std::nullopt;
    }
}

std::optional<QString> boundText(const Value& value) {
    if (const QString* number = value.decimal())
        return *number;
    if (const Value::ZonedTime* time = value.zonedTime())
        return timeText(time->time, time->tenthsOfMs) + u' ' + time->zone;
    if (const Value::ZonedTimestamp* stamp = value.zonedTimestamp())
        return stamp->stamp.date().toString(QStringLiteral("yyyy-MM-dd")) + u' ' +
               timeText(stamp->stamp.time(), stamp->tenthsOfMs) + u' ' + stamp->zone;
    return std::nullopt;
}

} // namespace sql
