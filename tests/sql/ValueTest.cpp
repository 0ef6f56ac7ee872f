// The text and number readings of values, without a server.

#include "sql/Value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <type_traits>

using sql::Numeric;
using sql::Value;

// A pointer other than UTF-8 text must not become a value: it would bind as
// the boolean TRUE.
static_assert(std::is_constructible_v<Value, const char*>);
static_assert(std::is_constructible_v<Value, bool>);
static_assert(!std::is_constructible_v<Value, const QChar*>);
static_assert(!std::is_constructible_v<Value, char*>);
static_assert(!std::is_constructible_v<Value, const int*>);
static_assert(!std::is_constructible_v<Value, void*>);
static_assert(!std::is_convertible_v<const QChar*, Value>);

TEST(Value, DoublesAsTextHaveAtMostFifteenSignificantDigits) {
    const std::vector<std::pair<double, const char*>> cases = {
        {1234.567890123456789, "1234.56789012346"},
        {0.1 + 0.2, "0.3"},
        {1000, "1000"},
        {-2.5, "-2.5"},
        {0.0001, "0.0001"},
        {0.00001, "1E-5"},
        {1e20, "1E20"},
        {123456789012345678.0, "1.23456789012346E17"},
        {0.0, "0"},
    };
    for (const auto& [number, text] : cases)
        EXPECT_EQ(Value(number).asText(), QString::fromLatin1(text)) << text;
}

TEST(Value, NumbersAreReadThroughTheTextWithTheCallersDefault) {
    struct Case {
        Value value;
        double number;
        std::int64_t whole;
    };
    const std::vector<Case> cases = {
        {Value(), -1, -1},
        {Value(QString()), -1, -1},
        {Value(QStringLiteral("abc")), -1, -1},
        {Value(QStringLiteral("5%")), -1, -1},
        {Value(QStringLiteral("2.5")), 2.5, -1},
        {Value(QStringLiteral(" 02 ")), 2, 2},
        {Value(QStringLiteral("-7")), -7, -7},
        {Value(QStringLiteral("1e3")), 1000, -1},
        {Value(3), 3, 3},
        {Value(0.001), 0.001, -1},
        {Value(Numeric{-1250, -2}), -12.5, -1},
        {Value(QStringLiteral("99999999999999999999")), 1e20, -1},
        {Value(1234.567890123456789), 1234.56789012346, -1}, // through its 15 digits
        {Value(123456789012345678.0), 1.23456789012346e17, -1},
        {Value(std::numeric_limits<double>::infinity()), -1, -1},
        {Value(std::numeric_limits<double>::quiet_NaN()), -1, -1},
        {Value(std::numeric_limits<std::int64_t>::min()), -9223372036854775808.0,
         std::numeric_limits<std::int64_t>::min()},
        {Value(QByteArray("12")), -1, -1}, // bytes, whatever they spell, are no number
        {Value(QByteArray::fromHex("0102")), -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.asText().toStdString());
        EXPECT_EQ(c.value.asNumber(-1), c.number);
        EXPECT_EQ(c.value.asWholeNumber(-1), c.whole);
    }
}

// A double's or a whole number's reading is that of its text, also where
// the 15 digits round it, reach beyond the range of doubles or are no number.
TEST(Value, NumbersReadAsTheirTextReads) {
    using limits = std::numeric_limits<double>;
    const std::vector<Value> cases = {
        Value(1234.567890123456789),
        Value(0.1 + 0.2),
        Value(999999999999999.9),
        Value(-0.0),
        Value(1e-5),
        Value(-123456789012345678.0),
        Value(limits::max()),
        Value(-limits::max()),
        Value(limits::min()),
        Value(limits::denorm_min()),
        Value(limits::infinity()),
        Value(-limits::infinity()),
        Value(limits::quiet_NaN()),
        Value(std::int64_t{9007199254740993}),
        Value(std::numeric_limits<std::int64_t>::max()),
        Value(std::numeric_limits<std::int64_t>::min()),
    };
    for (const Value& value : cases) {
        SCOPED_TRACE(value.asText().toStdString());
        const double read = sql::parseNumber(value.asText()).value_or(-1);
        EXPECT_EQ(value.asNumber(-1), read);
        EXPECT_EQ(std::signbit(value.asNumber(-1)), std::signbit(read));
    }
}

// Amounts of a list, with cents or without, and doubles just off them: each
// read as its text reads, without the text or through it. Their digits reach
// beyond the 15 that the text keeps: an amount of 16 or 17 significant
// digits reads as its text rounds it.
TEST(Value, AmountsReadAsTheirTextReads) {
    std::mt19937_64 random(20261216);
    std::uniform_int_distribution<std::int64_t> cents(-99999999999999999, 99999999999999999);
    std::uniform_int_distribution<int> digits(0, 17);
    for (int i = 0; i < 200000; ++i) {
        const std::int64_t k =
            cents(random) / static_cast<std::int64_t>(std::pow(10, digits(random)));
        double amount = static_cast<double>(k) / 100;
        if (i % 3 == 1)
            amount = std::nextafter(amount, 1e300);
        else if (i % 3 == 2)
            amount = static_cast<double>(k) * 0.01; // rounded twice, as sums come out
        const Value value(amount);
        ASSERT_EQ(value.asNumber(-1), sql::parseNumber(value.asText()).value_or(-1))
            << value.asText().toStdString() << " from " << k;
    }
}

// A plain number, blanks around it allowed; anything else is none.
TEST(Value, OnlyPlainNumbersAreRead) {
    struct Case {
        const char16_t* text;
        std::optional<double> number;
        std::optional<std::int64_t> whole;
    };
    const std::vector<Case> cases = {
        {u"0", 0, 0},
        {u"+12", 12, 12},
        {u"-12", -12, -12},
        {u" \t\n\v\f\r7\r\n ", 7, 7},
        {u"1.", 1, std::nullopt},
        {u".5", 0.5, std::nullopt},
        {u"-.5", -0.5, std::nullopt},
        {u"1.5e+2", 150, std::nullopt},
        {u"1E-2", 0.01, std::nullopt},
        {u"2e0", 2, std::nullopt},
        {u"9223372036854775807", 9223372036854775807.0, INT64_MAX},
        {u"9223372036854775808", 9223372036854775808.0, std::nullopt},
        {u"1e400", std::nullopt, std::nullopt},
        {u"", std::nullopt, std::nullopt},
        {u" ", std::nullopt, std::nullopt},
        {u".", std::nullopt, std::nullopt},
        {u"+", std::nullopt, std::nullopt},
        {u"+-1", std::nullopt, std::nullopt},
        {u"- 1", std::nullopt, std::nullopt},
        {u"1 2", std::nullopt, std::nullopt},
        {u"1..2", std::nullopt, std::nullopt},
        {u"1e", std::nullopt, std::nullopt},
        {u"1e+", std::nullopt, std::nullopt},
        {u"e5", std::nullopt, std::nullopt},
        {u"0x10", std::nullopt, std::nullopt},
        {u"inf", std::nullopt, std::nullopt},
        {u"nan", std::nullopt, std::nullopt},
        {u"1,000", std::nullopt, std::nullopt},
        {u"\u00a01", std::nullopt, std::nullopt}, // no-break space
        {u"\u30001", std::nullopt, std::nullopt}, // full-width space
        {u"\uff11", std::nullopt, std::nullopt},  // full-width digit
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(sql::parseNumber(text), c.number);
        EXPECT_EQ(sql::parseWholeNumber(text), c.whole);
    }
}

TEST(Value, ExactNumericsKeepTheirDigits) {
    EXPECT_EQ(Value(Numeric{5, -3}).asText(), QStringLiteral("0.005"));
    EXPECT_EQ(Value(Numeric{-5, -3}).asText(), QStringLiteral("-0.005"));
    EXPECT_EQ(Value(Numeric{1200, -2}).asText(), QStringLiteral("12"));
    EXPECT_EQ(Value(Numeric{std::numeric_limits<std::int64_t>::min(), -4}).asText(),
              QStringLiteral("-922337203685477.5808"));
}

// Bytes show as hexadecimal digits, times to the second as before; the tenth
// of a millisecond beyond a time's milliseconds is part of the value.
TEST(Value, BytesAndTimesAsTextAndAsValues) {
    struct Case {
        Value value;
        const char* text;
        int tenthsOfMs;
    };
    const QDate day(2024, 2, 29);
    const std::vector<Case> cases = {
        {Value(QByteArray::fromHex("00ff0a20c328")), "00FF0A20C328", 0},
        {Value(QByteArray()), "", 0},
        {Value(QTime(23, 59, 59, 999), 9), "23:59:59", 9},
        {Value(QTime(0, 0), 1), "00:00:00", 1},
        {Value(QDateTime(day, QTime(23, 59, 59, 999)), 9), "2024/02/29 23:59:59", 9},
        {Value(QTime(13, 45, 12, 345)), "13:45:12", 0},
        {Value(day), "2024/02/29", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.value.asText(), QString::fromLatin1(c.text));
        EXPECT_EQ(c.value.tenthsOfMs(), c.tenthsOfMs);
    }
    EXPECT_NE(Value(QTime(23, 59, 59, 999), 9), Value(QTime(23, 59, 59, 999)));
    EXPECT_EQ(Value(QTime(23, 59, 59, 999), 0), Value(QTime(23, 59, 59, 999)));
    EXPECT_NE(Value(QDateTime(day, QTime(0, 0)), 1), Value(QDateTime(day, QTime(0, 0))));
    EXPECT_NE(Value(QByteArray("text")), Value(QStringLiteral("text")));
    EXPECT_EQ(*Value(QTime(23, 59, 59, 999), 9).time(), QTime(23, 59, 59, 999));
}
