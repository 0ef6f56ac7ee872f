/*
 * Builds two lists of values that are hard to keep exactly, writes them into tables as SQL
 * literals and reads back what isql prints. A case's place in its list fixes its row: the inserts
 * number the IDs from 1 in list order, and the reading side sorts by ID and pairs row i with case
 * i. isqlText() gives a value's text in isql's form, and the literals of values other than bytes
 * are made from that same text.
 */
#include "StoredValues.h"

#include "sql/NewerTypes.h"

#include <gtest/gtest.h>

using sql::Value;

namespace testing_support {

namespace {

// The bytes count up from 0 and start over after 255: a length of 20000 makes 78 full rounds and
// ends on 19999 % 256 = 31.
QByteArray everyByte(int length) {
    QByteArray bytes(length, '\0');
    for (int i = 0; i < length; ++i)
        bytes[i] = static_cast<char>(i % 256);
    return bytes;
}

// fromHex() skips characters that are no hex digits, so a mistyped digit changes the value instead
// of failing.
Value hex(const char* digits) {
    return Value(QByteArray::fromHex(digits));
}

// QTime stops at milliseconds, so the fourth decimal travels beside it: 4567 becomes 456 ms and a
// remainder of 7. The range is 0 to 9999, as 10000 would give 1000 ms, an invalid QTime.
Value time(int hour, int minute, int second, int tenThousandths) {
    return Value(QTime(hour, minute, second, tenThousandths / 10), tenThousandths % 10);
}

Value stamp(QDate date, int hour, int minute, int second, int tenThousandths) {
    return Value(QDateTime(date, QTime(hour, minute, second, tenThousandths / 10)),
                 tenThousandths % 10);
}

Value zonedTime(int hour, int minute, int second, int tenThousandths, const char* zone) {
    return Value(Value::ZonedTime{QTime(hour, minute, second, tenThousandths / 10),
                                  tenThousandths % 10, QString::fromLatin1(zone)});
}

Value zonedStamp(QDate date, int hour, int minute, int second, int tenThousandths,
                 const char* zone) {
    return Value(Value::ZonedTimestamp{
        sql::wallClock(date, QTime(hour, minute, second, tenThousandths / 10)), tenThousandths % 10,
        QString::fromLatin1(zone)});
}

// Takes text because a double could neither hold 34 digits exactly nor keep the last 0 of 1.20.
Value decimal(const char* text) {
    return Value::decimal(QString::fromLatin1(text));
}

// Picks one cell per row, the one in the case's own column. `columns` must list the selected
// columns in the order of the SELECT, without ID, since a name's position there is the cell's
// index. When rows are missing the result is shorter than `cases`, so callers should compare the
// sizes too.
std::vector<std::optional<QString>> shownIn(const std::vector<TextRow>& rows,
                                            const std::vector<StoredValue>& cases,
                                            const QStringList& columns) {
    std::vector<std::optional<QString>> shown;
    for (std::size_t i = 0; i < cases.size() && i < rows.size(); ++i)
        shown.push_back(
            rows[i].at(static_cast<std::size_t>(columns.indexOf(QLatin1String(cases[i].column)))));
    return shown;
}

// A value as a statement's text writes it.
QString literal(const Value& value) {
    // Tests the pointer, not the length, so an empty byte array is still written, as x'', and not
    // taken for another kind.
    if (const QByteArray* bytes = value.bytes())
        return QStringLiteral("x'%1'").arg(QString::fromLatin1(bytes->toHex()));
    // Quotes numbers as well as times, leaving the server to convert the text to the column's
    // type. The value must not be NULL, and its text must hold no quote, as none is doubled.
    return u'\'' + *isqlText(value) + u'\'';
}

void insertByLiterals(TestDatabase& db, const char* table, const std::vector<StoredValue>& cases) {
    int id = 0;
    // Only the case's column is named, so the others stay NULL. The literal is filled in last, so
    // nothing in it can be mistaken for a place marker.
    for (const StoredValue& c : cases)
        db.execute(QStringLiteral("INSERT INTO %1 (ID, %2) VALUES (%3, %4)")
                       .arg(QLatin1String(table), QLatin1String(c.column))
                       .arg(++id)
                       .arg(literal(c.value)));
}

} // namespace

// The list is built at the first call and shared by later ones. Values for G must have exactly 16
// bytes: the server pads a shorter one to the column's length, and it would not come back as
// written.
const std::vector<StoredValue>& storedValues() {
    static const std::vector<StoredValue> cases = {
        // The GUID {3F2504E0-4F89-11D3-9A0C-0305E82C3301} as Windows lays it out.
        {"a GUID whose bytes are no UTF-8", "G", hex("E004253F894FD3119A0C0305E82C3301")},
        {"zero bytes inside and at the end", "G", hex("00410000422000000000000000200000")},
        {"bytes that are also text, line breaks and a final blank", "G",
         hex("0102030405090A0D6162630000000020")},
        {"every bit set", "G", hex("FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF")},
        {"overlong, surrogate and lone continuation bytes", "V", hex("FFFE0080C0AFEDA080BF")},
        {"zero bytes and blanks at the end", "V", hex("4100200020")},
        {"no byte at all, not NULL", "V", hex("")},
        {"every byte value 00 to FF", "BL", Value(everyByte(256))},
        {"every byte value, over and over, longer than a segment", "BL", Value(everyByte(20000))},
        {"an empty blob, not NULL", "BL", hex("")},
        {"the last 1/10000 s of a day", "TM", time(23, 59, 59, 9999)},
        {"the first 1/10000 s after midnight", "TM", time(0, 0, 0, 1)},
        {"a time with all four decimals", "TM", time(10, 20, 30, 4567)},
        {"a time whose fourth decimal is 0", "TM", time(13, 45, 12, 3450)},
        {"the last 1/10000 s of the year 9999", "TS", stamp(QDate(9999, 12, 31), 23, 59, 59, 9999)},
        {"the first 1/10000 s of the year 1", "TS", stamp(QDate(1, 1, 1), 0, 0, 0, 1)},
        {"a leap day's last 1/10000 s", "TS", stamp(QDate(2024, 2, 29), 23, 59, 59, 9999)},
    };
    return cases;
}

// The INT128 cases are the ends of the range, 2^127 - 1 and -2^127. The two New York cases are
// 1/10000 s apart in real time, although their clock readings jump from 01:59:59.9999 to 03:00:00.
const std::vector<StoredValue>& firebird4Values() {
    static const std::vector<StoredValue> cases = {
        {"the largest INT128", "I", decimal("170141183460469231731687303715884105727")},
        {"the smallest INT128", "I", decimal("-170141183460469231731687303715884105728")},
        {"the largest NUMERIC(38, 4)", "N", decimal("9999999999999999999999999999999999.9999")},
        {"the smallest NUMERIC(38, 4)", "N", decimal("-9999999999999999999999999999999999.9999")},
        {"a NUMERIC(38, 4) whose last decimals are 0", "N", decimal("1.5000")},
        {"the least NUMERIC(38, 4) above 0", "N", decimal("0.0001")},
        {"the largest DECFLOAT(34)", "D34", decimal("9.999999999999999999999999999999999E+6144")},
        {"the least DECFLOAT(34) above 0", "D34", decimal("1E-6176")},
        {"a DECFLOAT(34) of 34 digits", "D34", decimal("-1234567890.123456789012345678901234")},
        {"a DECFLOAT(34) that keeps its last 0", "D34", decimal("1.20")},
        {"a DECFLOAT(34) of a negative scale", "D34", decimal("1.23E+20")},
        {"a DECFLOAT(34) of minus infinity", "D34", decimal("-Infinity")},
        {"a DECFLOAT(34) that is no number", "D34", decimal("NaN")},
        {"a DECFLOAT(34) that is no number and signals", "D34", decimal("sNaN")},
        {"the largest DECFLOAT(16)", "D16", decimal("9.999999999999999E+384")},
        {"the least DECFLOAT(16) above 0", "D16", decimal("1E-398")},
        {"a DECFLOAT(16) of infinity", "D16", decimal("Infinity")},
        {"a time at an offset east", "TZ", zonedTime(23, 59, 59, 9999, "+05:30")},
        {"a time at an offset west", "TZ", zonedTime(0, 0, 0, 1, "-03:00")},
        {"a time in a region", "TZ", zonedTime(10, 20, 30, 4567, "Asia/Taipei")},
        {"the last 1/10000 s of the year 9999 at +14:00", "SZ",
         zonedStamp(QDate(9999, 12, 31), 23, 59, 59, 9999, "+14:00")},
        {"the first 1/10000 s of the year 1 at -14:00", "SZ",
         zonedStamp(QDate(1, 1, 1), 0, 0, 0, 1, "-14:00")},
        {"the last 1/10000 s before New York's clocks went forward", "SZ",
         zonedStamp(QDate(2026, 3, 8), 1, 59, 59, 9999, "America/New_York")},
        {"the first second after New York's clocks went forward", "SZ",
         zonedStamp(QDate(2026, 3, 8), 3, 0, 0, 0, "America/New_York")},
        {"a time stamp in Taipei", "SZ",
         zonedStamp(QDate(2024, 2, 29), 23, 59, 59, 9999, "Asia/Taipei")},
    };
    return cases;
}

// The order must match the SELECT in firebird4ShownByIsql().
QStringList firebird4Columns() {
    return {"I", "N", "D16", "D34", "TZ", "SZ"};
}

void createFirebird4Values(TestDatabase& db) {
    db.execute(QStringLiteral("CREATE TABLE FIREBIRD4_VALUES (ID INTEGER, I INT128, "
                              "N NUMERIC(38, 4), D16 DECFLOAT(16), D34 DECFLOAT(34), "
                              "TZ TIME WITH TIME ZONE, SZ TIMESTAMP WITH TIME ZONE)"));
}

std::optional<std::string> withoutFirebird4Types(TestDatabase& db) {
    if (db.hasFirebird4Types())
        return std::nullopt;
    std::string why =
        "a server of release 4 or later has these types, not " + db.serverVersion().toStdString();
    // The run on Firebird 4.0 is there for these tests: skipping them there
    // would let its types go untried.
    if (qEnvironmentVariableIsSet("FB_TEST_FIREBIRD4"))
        ADD_FAILURE() << "the run on Firebird 4.0 skips its types' tests: " << why;
    // ADD_FAILURE() records the failure without leaving the function, so the caller gets the
    // reason in both cases.
    return why;
}

std::vector<std::optional<QString>> storeFirebird4ValuesByLiterals(TestDatabase& db) {
    createFirebird4Values(db);
    insertByLiterals(db, "FIREBIRD4_VALUES", firebird4Values());
    return firebird4ShownByIsql(db);
}

std::vector<std::optional<QString>> firebird4ShownByIsql(TestDatabase& db) {
    return shownIn(db.isql(QStringLiteral("SELECT I, N, D16, D34, TZ, SZ FROM FIREBIRD4_VALUES "
                                          "ORDER BY ID")),
                   firebird4Values(), firebird4Columns());
}

void createStoredValues(TestDatabase& db) {
    // OCTETS and SUB_TYPE 0 mark the columns as binary, so the server does not convert their bytes
    // between character sets.
    db.execute(QStringLiteral("CREATE TABLE STORED_VALUES (ID INTEGER, "
                              "G CHAR(16) CHARACTER SET OCTETS, "
                              "V VARCHAR(40) CHARACTER SET OCTETS, BL BLOB SUB_TYPE 0, "
                              "TM TIME, TS TIMESTAMP)"));
}

void createStoredValuesByLiterals(TestDatabase& db) {
    createStoredValues(db);
    insertByLiterals(db, "STORED_VALUES", storedValues());
}

std::vector<std::optional<QString>> shownByIsql(TestDatabase& db) {
    // The cast limits a blob case to 32765 bytes; the longest now has 20000.
    return shownIn(
        db.isql(QStringLiteral("SELECT G, V, CAST(BL AS VARCHAR(32765) CHARACTER SET OCTETS), "
                               "TM, TS FROM STORED_VALUES ORDER BY ID")),
        storedValues(), {"G", "V", "BL", "TM", "TS"});
}

// The pattern's zzz pads to three digits, so appending the remainder gives four decimals: 1/10000
// s after midnight is 00:00:00.000 and 1, shown as 00:00:00.0001. An empty byte array gives an
// empty text, not nothing.
std::optional<QString> isqlText(const Value& value) {
    const QString tenths = QString::number(value.tenthsOfMs());
    if (const QByteArray* bytes = value.bytes())
        return QString::fromLatin1(bytes->toHex().toUpper());
    if (const QTime* time = value.time())
        return time->toString(QStringLiteral("HH:mm:ss.zzz")) + tenths;
    if (const QDateTime* stamp = value.timestamp())
        return stamp->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) + tenths;
    // Decimals and zoned values end up here, as does NULL.
    return sql::boundText(value);
}

} // namespace testing_support
