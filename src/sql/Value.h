#pragma once

#include "sql/NumberText.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <variant>

namespace sql {

/// A date and time of day as the database stores them: a wall-clock value
/// with no zone, valid whatever the workstation's zone skips or repeats.
QDateTime wallClock(QDate date, QTime time);

/// One value as a statement parameter, a result column or a dataset field holds
/// it. Readings "as text" and "as number" follow the program's conventions:
/// doubles become text in general format with at most 15 significant digits,
/// and numbers are read back through their text, with the caller's default for
/// null or unreadable text.
///
/// Times of day keep the database's 1/10000 of a second: QTime and QDateTime
/// hold milliseconds, and the tenth of a millisecond beyond travels beside
/// them. Bytes that are no text (an OCTETS column, a binary blob) stay bytes.
class Value {
public:
    enum class Kind {
        Null,
        Text,
        Integer,
        Double,
        Numeric,
        Boolean,
        Date,
        Time,
        Timestamp,
        Bytes,
        Decimal,
        ZonedTime,
        ZonedTimestamp
    };

    /// A time of day in a zone, to the 1/10000 s: Firebird 4's TIME WITH
    /// TIME ZONE. The zone is a region's name ("Asia/Taipei") or an offset
    /// ("+08:00"), as the server names it.
    struct ZonedTime {
        QTime time;
        int tenthsOfMs = 0;
        QString zone;
        bool operator==(const ZonedTime&) const = default;
    };
    /// A date and time of day in a zone, to the 1/10000 s: Firebird 4's
    /// TIMESTAMP WITH TIME ZONE. The date and time are the wall clock of
    /// the zone, kept as wallClock() keeps a time stamp.
    struct ZonedTimestamp {
        QDateTime stamp;
        int tenthsOfMs = 0;
        QString zone;
        bool operator==(const ZonedTimestamp&) const = default;
    };

    Value() = default;
    Value(const QString& text)
        : data_(text) {}
    Value(QString&& text)
        : data_(std::move(text)) {}
    Value(const char* utf8)
        : data_(QString::fromUtf8(utf8)) {}
    Value(int number)
        : data_(std::int64_t{number}) {}
    Value(std::int64_t number)
        : data_(number) {}
    Value(double number)
        : data_(number) {}
    Value(Numeric number)
        : data_(number) {}
    Value(bool flag)
        : data_(flag) {}
    /// Any pointer but UTF-8 text would otherwise become a boolean, TRUE
    /// unless null (a QString's QChar buffer, for one).
    template <class T> Value(T*) = delete;
    Value(QDate date)
        : data_(date) {}
    /// A time of day to the millisecond and `tenthsOfMs` (0 to 9) beyond it.
    Value(QTime time, int tenthsOfMs = 0)
        : data_(Time{time, checkedTenths(tenthsOfMs)}) {}
    /// Keeps the date and the time of day of `stamp` as a wall-clock value
    /// with no zone, as the database's TIMESTAMP holds it, and `tenthsOfMs`
    /// (0 to 9) beyond its millisecond.
    Value(const QDateTime& stamp, int tenthsOfMs = 0)
        : data_(Stamp{wallClock(stamp.date(), stamp.time()), checkedTenths(tenthsOfMs)}) {}
    Value(const QByteArray& bytes)
        : data_(bytes) {}
    Value(ZonedTime time)
        : data_(std::move(time)) {}
    Value(ZonedTimestamp stamp)
        : data_(std::move(stamp)) {}

    /// An exact decimal beyond NUMERIC(18) as the server writes it: INT128,
    /// NUMERIC / DECIMAL of 19 to 38 digits with their scale's decimals,
    /// DECFLOAT with its exponent or special value ("Infinity", "sNaN").
    static Value decimal(QString text) {
        Value value;
        value.data_ = Decimal{std::move(text)};
        return value;
    }

    static Value null() { return {}; }

    /// The kind is the index of the alternative the value holds: Kind's
    /// order is the variant's (checked below the class).
    Kind kind() const { return static_cast<Kind>(data_.index()); }
    bool isNull() const { return kind() == Kind::Null; }

    /// The value as text: empty for null; integers in decimal; doubles in
    /// general format (15 significant digits); dates "YYYY/MM/DD", times
    /// "hh:nn:ss", time stamps "YYYY/MM/DD hh:nn:ss", each with a blank and
    /// its zone when it has one; booleans "True"/"False"; bytes as two
    /// upper-case hexadecimal digits each; a decimal() as the server wrote it.
    QString asText() const;
    /// The text reading converted to a number; `fallback` when it is none
    /// (always for bytes, whose hexadecimal digits are no number).
    double asNumber(double fallback = 0) const;
    /// The text reading converted to a whole number; `fallback` when it is
    /// none (always for bytes).
    std::int64_t asWholeNumber(std::int64_t fallback = 0) const;

    const QString* text() const { return std::get_if<QString>(&data_); }
    const std::int64_t* integer() const { return std::get_if<std::int64_t>(&data_); }
    const double* floating() const { return std::get_if<double>(&data_); }
    const Numeric* numeric() const { return std::get_if<Numeric>(&data_); }
    const bool* boolean() const { return std::get_if<bool>(&data_); }
    const QDate* date() const { return std::get_if<QDate>(&data_); }
    /// A time of day to the millisecond; tenthsOfMs() has the rest.
    const QTime* time() const;
    /// A time stamp to the millisecond; tenthsOfMs() has the rest.
    const QDateTime* timestamp() const;
    /// The tenths of a millisecond of a time or time stamp beyond its
    /// millisecond (0 to 9); 0 for any other value.
    int tenthsOfMs() const;
    const QByteArray* bytes() const { return std::get_if<QByteArray>(&data_); }
    /// The text of a decimal().
    const QString* decimal() const;
    const ZonedTime* zonedTime() const { return std::get_if<ZonedTime>(&data_); }
    const ZonedTimestamp* zonedTimestamp() const { return std::get_if<ZonedTimestamp>(&data_); }

    bool operator==(const Value&) const = default;

private:
    struct Time {
        QTime time;
        int tenthsOfMs;
        bool operator==(const Time&) const = default;
    };
    struct Stamp {
        QDateTime stamp;
        int tenthsOfMs;
        bool operator==(const Stamp&) const = default;
    };
    struct Decimal {
        QString text;
        bool operator==(const Decimal&) const = default;
    };
    static int checkedTenths(int tenthsOfMs);

    using Data = std::variant<std::monostate, QString, std::int64_t, double, Numeric, bool, QDate,
                              Time, Stamp, QByteArray, Decimal, ZonedTime, ZonedTimestamp>;

    template <Kind kind, class T>
    static constexpr bool holds =
        std::is_same_v<std::variant_alternative_t<static_cast<std::size_t>(kind), Data>, T>;
    static_assert(std::variant_size_v<Data> == static_cast<std::size_t>(Kind::ZonedTimestamp) + 1 &&
                      holds<Kind::Null, std::monostate> && holds<Kind::Text, QString> &&
                      holds<Kind::Integer, std::int64_t> && holds<Kind::Double, double> &&
                      holds<Kind::Numeric, Numeric> && holds<Kind::Boolean, bool> &&
                      holds<Kind::Date, QDate> && holds<Kind::Time, Time> &&
                      holds<Kind::Timestamp, Stamp> && holds<Kind::Bytes, QByteArray> &&
                      holds<Kind::Decimal, Decimal> && holds<Kind::ZonedTime, ZonedTime> &&
                      holds<Kind::ZonedTimestamp, ZonedTimestamp>,
                  "Kind names the variant's alternatives in their order");

    Data data_;
};

} // namespace sql
