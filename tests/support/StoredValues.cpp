#include "StoredValues.h"

using sql::Value;

namespace testing_support {

namespace {

QByteArray everyByte(int length) {
    QByteArray bytes(length, '\0');
    for (int i = 0; i < length; ++i)
        bytes[i] = static_cast<char>(i % 256);
    return bytes;
}

Value hex(const char* digits) {
    return Value(QByteArray::fromHex(digits));
}

Value time(int hour, int minute, int second, int tenThousandths) {
    return Value(QTime(hour, minute, second, tenThousandths / 10), tenThousandths % 10);
}

Value stamp(QDate date, int hour, int minute, int second, int tenThousandths) {
    return Value(QDateTime(date, QTime(hour, minute, second, tenThousandths / 10)),
                 tenThousandths % 10);
}

// A value as a statement's text writes it.
QString literal(const Value& value) {
    if (const QByteArray* bytes = value.bytes())
        return QStringLiteral("x'%1'").arg(QString::fromLatin1(bytes->toHex()));
    return u'\'' + *isqlText(value) + u'\'';
}

} // namespace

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

void createStoredValues(TestDatabase& db) {
    db.execute(QStringLiteral("CREATE TABLE STORED_VALUES (ID INTEGER, "
                              "G CHAR(16) CHARACTER SET OCTETS, "
                              "V VARCHAR(40) CHARACTER SET OCTETS, BL BLOB SUB_TYPE 0, "
                              "TM TIME, TS TIMESTAMP)"));
}

void createStoredValuesByLiterals(TestDatabase& db) {
    createStoredValues(db);
    int id = 0;
    for (const StoredValue& c : storedValues())
        db.execute(QStringLiteral("INSERT INTO STORED_VALUES (ID, %1) VALUES (%2, %3)")
                       .arg(QLatin1String(c.column))
                       .arg(++id)
                       .arg(literal(c.value)));
}

std::vector<std::optional<QString>> shownByIsql(TestDatabase& db) {
    const std::vector<TextRow> rows =
        db.isql(QStringLiteral("SELECT G, V, CAST(BL AS VARCHAR(32765) CHARACTER SET OCTETS), "
                               "TM, TS FROM STORED_VALUES ORDER BY ID"));
    const QStringList columns = {"G", "V", "BL", "TM", "TS"};
    std::vector<std::optional<QString>> shown;
    for (std::size_t i = 0; i < storedValues().size() && i < rows.size(); ++i)
        shown.push_back(rows[i].at(
            static_cast<std::size_t>(columns.indexOf(QLatin1String(storedValues()[i].column)))));
    return shown;
}

std::optional<QString> isqlText(const Value& value) {
    const QString tenths = QString::number(value.tenthsOfMs());
    if (const QByteArray* bytes = value.bytes())
        return QString::fromLatin1(bytes->toHex().toUpper());
    if (const QTime* time = value.time())
        return time->toString(QStringLiteral("HH:mm:ss.zzz")) + tenths;
    if (const QDateTime* stamp = value.timestamp())
        return stamp->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) + tenths;
    return std::nullopt;
}

} // namespace testing_support
