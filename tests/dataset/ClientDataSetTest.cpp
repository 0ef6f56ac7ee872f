// In-memory datasets: opening on real results with and without a fixed field
// list, editing, bookmarks and the XML data packet.

#include "dataset/ClientDataSet.h"
#include "StoredValues.h"
#include "TestDatabase.h"
#include "ValuePrinter.h"
#include "dataset/DatasetError.h"
#include "sql/SQLConnection.h"

#include <QXmlStreamReader>
#include <algorithm>
#include <gtest/gtest.h>

using dataset::ClientDataSet;
using dataset::DatasetError;
using dataset::FieldDef;
using sql::FieldKind;
using sql::Value;
using testing_support::StoredValue;
using testing_support::storedValues;
using testing_support::TestDatabase;

namespace {

// Members are built in the order declared and destroyed in reverse, so the dataset goes before the
// connection it points to, and the connection before the database that supplied its parameters.
// Keep db first and cds last.
class DataSet : public ::testing::Test {
protected:
    DataSet() {
        connection.params().setLines(db.connectionLines());
        // The object name opens the dataset's error messages: the refused cases below expect texts
        // that begin with "CDS_Test: ", so a new name here means new texts there.
        cds.setObjectName(QStringLiteral("CDS_Test"));
        cds.setConnection(&connection);
    }

    // Closes first, so one test can open the same dataset on several commands in turn. An error
    // from open() passes through to the caller, which the refused cases rely on.
    void openOn(const QString& text) {
        cds.close();
        cds.setCommandText(text);
        cds.open();
    }

    // Loads `packet` into `copy`, expecting the fields of cds by name and kind.
    void loadWithTheSameFields(ClientDataSet& copy, const QString& packet) {
        // Only names and kinds are compared, so a test that cares about widths checks them itself.
        // The size check is an EXPECT and the loop stops at the shorter list, so a missing field
        // is reported without reading past the end. An ASSERT here would leave only this helper,
        // which is why callers repeat the size check with ASSERT.
        copy.loadXmlData(packet);
        EXPECT_EQ(copy.fields().size(), cds.fields().size());
        for (std::size_t i = 0; i < std::min(copy.fields().size(), cds.fields().size()); ++i) {
            EXPECT_EQ(copy.fields()[i].name, cds.fields()[i].name);
            EXPECT_EQ(copy.fields()[i].kind, cds.fields()[i].kind) << i;
        }
    }

    TestDatabase db;
    sql::SQLConnection connection;
    ClientDataSet cds;
};

// The last member set to true marks a field that the result need not supply. RECNO is absent from
// CUSTSALE_NUM's result, yet a dataset with this list opens; the field then reads null and refuses
// assignment.
const std::vector<FieldDef> numberingFields = {
    {QStringLiteral("BILL_DATE"), FieldKind::Text, 30, QStringLiteral("日期"), false},
    {QStringLiteral("LAST_ID"), FieldKind::Integer, 0, QString(), false},
    {QStringLiteral("RECNO"), FieldKind::Integer, 0, QStringLiteral("序"), true},
};

// With no field list set, names, kinds and widths come from the result itself. The rows go in as B
// then A, so finding A first shows that the order is the query's.
TEST_F(DataSet, OpensWithTheResultsFieldsWhenNoListIsFixed) {
    db.runScript(QStringLiteral("INSERT INTO CUSTOMER_ACCOUNTS VALUES ('B', 1.5, NULL);\n"
                                "INSERT INTO CUSTOMER_ACCOUNTS VALUES ('A', 2, 3);"));
    openOn(QStringLiteral("SELECT CORP_ID, BEFORE_NOTPAY FROM CUSTOMER_ACCOUNTS ORDER BY CORP_ID"));
    ASSERT_EQ(cds.fields().size(), 2u);
    EXPECT_EQ(cds.fields()[0].name, QStringLiteral("CORP_ID"));
    EXPECT_EQ(cds.fields()[0].width, 60);
    EXPECT_EQ(cds.fields()[1].kind, FieldKind::Double);
    EXPECT_EQ(cds.recordCount(), 2);
    EXPECT_EQ(cds.value(QStringLiteral("corp_id")).asText(), QStringLiteral("A"));
    cds.next();
    EXPECT_EQ(cds.value(QStringLiteral("BEFORE_NOTPAY")).asText(), QStringLiteral("1.5"));
    // Standing on the last row is not yet the end: eof turns true only when next() tries to go
    // beyond it. With two rows, the first next() reaches B and the second one sets eof.
    EXPECT_FALSE(cds.eof());
    cds.next();
    EXPECT_TRUE(cds.eof());
}

// The match runs one way. CHG_DATE is in the result but not in the list, and it is dropped without
// an error, while a listed field that is missing or of another kind stops the open.
TEST_F(DataSet, FixedFieldListMustMatchTheResult) {
    cds.setFieldDefs(numberingFields);
    db.execute(QStringLiteral("INSERT INTO CUSTSALE_NUM VALUES ('2011/02/19', 7, '2011/02/19')"));
    openOn(QStringLiteral("SELECT * FROM CUSTSALE_NUM"));
    EXPECT_EQ(cds.fields(), numberingFields);
    EXPECT_EQ(cds.value(QStringLiteral("LAST_ID")).asText(), QStringLiteral("7"));
    EXPECT_TRUE(cds.value(QStringLiteral("RECNO")).isNull());

    struct Case {
        const char* text;
        const char* message;
    };
    // The second and third commands alias their column to LAST_ID, so the lookup by name succeeds
    // and the kind check has to refuse. In the third the stored 7 would fit an integer, but the
    // column's kind decides and not its values.
    const std::vector<Case> refused = {
        {"SELECT BILL_DATE, CHG_DATE FROM CUSTSALE_NUM", "CDS_Test: Field 'LAST_ID' not found"},
        {"SELECT BILL_DATE, CHG_DATE AS LAST_ID FROM CUSTSALE_NUM",
         "CDS_Test: Type mismatch for field 'LAST_ID', expecting: integer actual: text"},
        {"SELECT BILL_DATE, CAST(LAST_ID AS DOUBLE PRECISION) AS LAST_ID FROM CUSTSALE_NUM",
         "CDS_Test: Type mismatch for field 'LAST_ID', expecting: integer actual: float"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.text);
        try {
            openOn(QString::fromLatin1(c.text));
            // Without this line a command that opens normally would skip the catch block, and the
            // missing error would go unnoticed.
            ADD_FAILURE() << "opened";
        } catch (const DatasetError& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
        EXPECT_FALSE(cds.active());
    }
}

// Walks one dataset through Browse, Insert and Edit. Values can be assigned only between append()
// or edit() and the post() or cancel() that ends it, so the order of the calls is itself under
// test.
TEST_F(DataSet, AppendPostAndCancelFollowTheStates) {
    cds.setFieldDefs(numberingFields);
    openOn(QStringLiteral("SELECT * FROM CUSTSALE_NUM"));
    EXPECT_TRUE(cds.eof());
    // The dataset is open but in Browse state, so even a valid value for an existing field is
    // refused.
    EXPECT_THROW(cds.setValue(QStringLiteral("LAST_ID"), 1), DatasetError);

    cds.append();
    EXPECT_EQ(cds.state(), ClientDataSet::State::Insert);
    cds.setValue(QStringLiteral("BILL_DATE"), QStringLiteral("2011/02/19"));
    cds.setValue(QStringLiteral("LAST_ID"), QStringLiteral("12"));
    // Three separate reasons to refuse: a text that is no number, a field marked as not supplied
    // by the result, and an unknown name. None of them may end the insert or disturb the 12
    // already assigned, which the checks after post() confirm.
    EXPECT_THROW(cds.setValue(QStringLiteral("LAST_ID"), QStringLiteral("x")), DatasetError);
    EXPECT_THROW(cds.setValue(QStringLiteral("RECNO"), 1), DatasetError);
    EXPECT_THROW(cds.setValue(QStringLiteral("NOPE"), 1), DatasetError);
    cds.post();
    EXPECT_EQ(cds.state(), ClientDataSet::State::Browse);
    EXPECT_EQ(cds.recordCount(), 1);
    EXPECT_EQ(*cds.value(QStringLiteral("LAST_ID")).integer(), 12);

    cds.edit();
    // A null text clears a number field instead of failing as "x" did. The null is visible at once
    // in the row being edited, and cancel() then brings back the posted 12.
    cds.setValue(QStringLiteral("LAST_ID"), QString());
    EXPECT_TRUE(cds.value(QStringLiteral("LAST_ID")).isNull());
    cds.cancel();
    EXPECT_EQ(*cds.value(QStringLiteral("LAST_ID")).integer(), 12);

    cds.append();
    cds.setValue(QStringLiteral("LAST_ID"), 3.0);
    cds.first(); // moving posts the pending row
    EXPECT_EQ(cds.recordCount(), 2);
}

// All cases share one dataset. After post() the cursor stays on the row just added, so value()
// reads back the case at hand and not an earlier row.
TEST(DataSetFields, DoubleFieldTakesNumbersAndTheirTexts) {
    ClientDataSet cds;
    cds.setFieldDefs({{QStringLiteral("D"), FieldKind::Double, 0, QString(), false}});
    cds.createDataSet();
    // An aggregate, built in place: moving Values into a std::pair makes GCC 12
    // with the sanitizers warn of an uninitialized QString that is never there.
    struct Case {
        Value assigned;
        Value held;
    };
    // The sum 0.1 + 0.2 is held as 0.30000000000000004; passing it through a text of 15 digits
    // would turn it into 0.3 and fail the comparison. Blanks around a number's text are ignored,
    // an integer is widened to a double, and a null text becomes a null value.
    const std::vector<Case> cases = {
        {Value(1.0 / 3), Value(1.0 / 3)}, // every digit, not the 15 of its text
        {Value(0.1 + 0.2), Value(0.1 + 0.2)},
        {Value(QStringLiteral(" 2.5 ")), Value(2.5)},
        {Value(4), Value(4.0)},
        {Value(QString()), Value()},
    };
    for (const auto& [assigned, held] : cases) {
        SCOPED_TRACE(assigned.asText().toStdString());
        cds.append();
        cds.setValue(QStringLiteral("D"), assigned);
        cds.post();
        EXPECT_EQ(cds.value(QStringLiteral("D")), held);
    }
}

TEST(DataSetFields, IntegerFieldsRoundDoublesHalfAwayFromZero) {
    struct Case {
        FieldKind kind;
        double assigned;
        std::int64_t held;
    };
    // The pairs rule out other ways of rounding. Half to even would make 2.5 into 2, and floor(x +
    // 0.5) would make -2.5 into -2. The last case is the largest double below 0.5: adding 0.5 to
    // it gives exactly 1.0 in double arithmetic, so floor(x + 0.5) would return 1 where 0 is
    // right.
    const std::vector<Case> cases = {
        {FieldKind::Integer, 2.5, 3},  {FieldKind::Integer, -2.5, -3},
        {FieldKind::Integer, 2.6, 3},  {FieldKind::Integer, 2.4, 2},
        {FieldKind::BigInt, 0.5, 1},   {FieldKind::BigInt, -0.5, -1},
        {FieldKind::BigInt, -2.6, -3}, {FieldKind::BigInt, 0.49999999999999994, 0},
    };
    for (const Case& c : cases) {
        // Seventeen significant digits tell any two doubles apart; with fewer, the last case would
        // be traced as 0.5.
        SCOPED_TRACE(QString::number(c.assigned, 'g', 17).toStdString());
        ClientDataSet cds;
        cds.setFieldDefs({{QStringLiteral("N"), c.kind, 0, QString(), false}});
        cds.createDataSet();
        cds.append();
        cds.setValue(QStringLiteral("N"), c.assigned);
        cds.post();
        EXPECT_EQ(cds.value(QStringLiteral("N")), Value(c.held));
    }
}

// A text has no bytes until a character set is chosen: byte fields take
// bytes only.
TEST(DataSetFields, ByteFieldsTakeBytesOnly) {
    for (const FieldKind kind : {FieldKind::Bytes, FieldKind::BinaryBlob}) {
        SCOPED_TRACE(sql::fieldKindName(kind).toStdString());
        ClientDataSet cds;
        cds.setFieldDefs({{QStringLiteral("B"), kind, 16, QString(), false}});
        cds.createDataSet();
        cds.append();
        // Bytes that text handling would damage: a zero that ends a C string, a line feed and a
        // blank that trimming might take, and a final c3, which opens a UTF-8 sequence that never
        // continues.
        const QByteArray bytes = QByteArray::fromHex("00ff0a20c3");
        cds.setValue(QStringLiteral("B"), bytes);
        // The text spells the same bytes in hex, yet it is refused rather than interpreted. The
        // comparison after post() shows that neither refused assignment replaced the bytes set
        // before.
        EXPECT_THROW(cds.setValue(QStringLiteral("B"), QStringLiteral("00FF0A20C3")), DatasetError);
        EXPECT_THROW(cds.setValue(QStringLiteral("B"), 1), DatasetError);
        cds.post();
        EXPECT_EQ(cds.value(QStringLiteral("B")), Value(bytes));
    }
}

TEST_F(DataSet, BookmarksReturnToTheRememberedRow) {
    cds.setFieldDefs(numberingFields);
    openOn(QStringLiteral("SELECT * FROM CUSTSALE_NUM"));
    // A bookmark may be taken while there is no row to remember, and going back to it must be
    // harmless, so callers can save and restore a position without testing for an empty dataset.
    const auto empty = cds.bookmark();
    EXPECT_NO_THROW(cds.gotoBookmark(empty));
    for (int i = 1; i <= 3; ++i) {
        cds.append();
        cds.setValue(QStringLiteral("LAST_ID"), i);
        cds.post();
    }
    cds.first();
    cds.next();
    const auto second = cds.bookmark();
    // From row 2 the first step reaches row 3 and the second passes the end. Returning to the
    // bookmark therefore has to clear eof as well as move the cursor.
    cds.next();
    cds.next();
    EXPECT_TRUE(cds.eof());
    cds.gotoBookmark(second);
    EXPECT_FALSE(cds.eof());
    EXPECT_EQ(*cds.value(QStringLiteral("LAST_ID")).integer(), 2);
    cds.freeBookmark(second);
    EXPECT_THROW(cds.gotoBookmark(second), DatasetError);
}

// Opening gives one contentReset. The append and post made while controls are disabled give none,
// and enableControls() makes up for both with a single signal, so the count goes from 1 to 2 and
// not to 3.
TEST_F(DataSet, ControlsHearNothingWhileSuspended) {
    int resets = 0;
    QObject::connect(&cds, &ClientDataSet::contentReset, [&] { ++resets; });
    openOn(QStringLiteral("SELECT * FROM CUSTSALE_NUM"));
    EXPECT_EQ(resets, 1);
    cds.disableControls();
    cds.append();
    cds.post();
    EXPECT_EQ(resets, 1);
    EXPECT_TRUE(cds.controlsDisabled());
    cds.enableControls();
    EXPECT_EQ(resets, 2);
}

TEST_F(DataSet, DataPacketCarriesFieldsAndRowsNullsIncluded) {
    db.execute(QStringLiteral(
        "CREATE TABLE PACKED (T VARCHAR(20), I INTEGER, B BIGINT, D DOUBLE PRECISION, "
        "N NUMERIC(12,3), DT DATE, TM TIME, TS TIMESTAMP, BO BOOLEAN, BL BLOB SUB_TYPE TEXT)"));
    // Each value would show a particular loss. 9007199254740993 is 2^53 + 1, which a double cannot
    // hold, the text contains the characters XML must escape, and the line feed in the blob would
    // be read back from an attribute as a blank if written raw. The second row is null in every
    // column.
    db.runScript(QStringLiteral(
        "INSERT INTO PACKED VALUES ('期初 \"<&>\" ''x''', -5, 9007199254740993, 0.1, -1.005, "
        "'2011-02-19', '13:45:12.345', '2024-02-29 23:59:58.5', FALSE, 'line1\nline2');\n"
        "INSERT INTO PACKED (T) VALUES (NULL);"));
    // NULLS LAST fixes the order, so the filled row is row 0 and the null row is row 1.
    openOn(QStringLiteral("SELECT * FROM PACKED ORDER BY T NULLS LAST"));

    const QString packet = cds.xmlData();
    EXPECT_TRUE(packet.contains(QLatin1String("<DATAPACKET Version=\"2.0\">")));
    // WIDTH is 60 for a VARCHAR(20), three per declared character, so it must not be read as a
    // number of characters.
    EXPECT_TRUE(packet.contains(
        QLatin1String("<FIELD attrname=\"T\" fieldtype=\"string\" WIDTH=\"60\"/>")));
    EXPECT_TRUE(packet.contains(QLatin1String("fieldtype=\"r8\"")));

    ClientDataSet copy;
    loadWithTheSameFields(copy, packet);
    ASSERT_EQ(copy.fields().size(), cds.fields().size());
    ASSERT_EQ(copy.recordCount(), 2);
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < static_cast<int>(cds.fields().size()); ++column)
            EXPECT_EQ(copy.valueAt(row, column), cds.valueAt(row, column))
                << row << "/" << column << " " << cds.valueAt(row, column).asText().toStdString();
    }
}

// Bytes that are no text and times to 1/10000 s, as isql-fb shows them
// stored, travel whole in a data packet: read back by the program, and by
// Qt's own XML reader with the bytes in base64.
TEST_F(DataSet, DataPacketCarriesBytesAndTenThousandthsAsStored) {
    testing_support::createStoredValuesByLiterals(db);
    const auto shown = testing_support::shownByIsql(db);
    openOn(QStringLiteral("SELECT ID, G, V, BL, TM, TS FROM STORED_VALUES ORDER BY ID"));
    const QString packet = cds.xmlData();
    // Both byte kinds share the fieldtype bin.hex and are told apart by the other attributes: a
    // byte field carries a WIDTH, a binary blob the SUBTYPE "Binary". Without that difference the
    // copy could not restore the right kind.
    EXPECT_TRUE(packet.contains(
        QLatin1String("<FIELD attrname=\"G\" fieldtype=\"bin.hex\" WIDTH=\"16\"/>")));
    EXPECT_TRUE(packet.contains(
        QLatin1String("<FIELD attrname=\"BL\" fieldtype=\"bin.hex\" SUBTYPE=\"Binary\"/>")));

    ClientDataSet copy;
    loadWithTheSameFields(copy, packet);
    ASSERT_EQ(copy.fields().size(), cds.fields().size());
    EXPECT_EQ(copy.field(QStringLiteral("G")).width, 16);
    EXPECT_EQ(copy.field(QStringLiteral("V")).width, 40);

    // Qt's reader sees the packet's ROW elements in their order.
    std::vector<QXmlStreamAttributes> rows;
    // The copy is read by the same program that wrote the packet, so a mistake made alike in
    // writing and reading would cancel out. A separate reader has no share in it.
    QXmlStreamReader xml(packet);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"ROW")
            rows.push_back(xml.attributes());
    }
    // atEnd() is also true after a parse error, so the loop can stop early without a sign. This
    // check tells a complete packet from a broken one.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();

    // The loop indexes three containers with one i, so their sizes have to be asserted, not merely
    // expected, before it starts.
    ASSERT_EQ(shown.size(), storedValues().size());
    ASSERT_EQ(static_cast<std::size_t>(copy.recordCount()), storedValues().size());
    ASSERT_EQ(rows.size(), storedValues().size());
    for (std::size_t i = 0; i < storedValues().size(); ++i) {
        const StoredValue& c = storedValues()[i];
        SCOPED_TRACE(c.what);
        const QString column = QLatin1String(c.column);
        const int row = static_cast<int>(i);
        EXPECT_EQ(shown[i], testing_support::isqlText(c.value));
        EXPECT_EQ(cds.valueAt(row, cds.fieldIndex(column)), c.value);
        EXPECT_EQ(copy.valueAt(row, copy.fieldIndex(column)), c.value);
        if (const QByteArray* bytes = c.value.bytes()) {
            // A missing attribute would read as an empty text and decode to empty bytes, hiding
            // the difference between null and empty. It is therefore asserted before decoding.
            ASSERT_TRUE(rows[i].hasAttribute(column));
            EXPECT_EQ(QByteArray::fromBase64(rows[i].value(column).toLatin1()), *bytes);
        }
    }
}

// Firebird 4's wide numbers and zoned times travel whole in a data packet,
// in the texts that the server's own isql shows for them.
TEST_F(DataSet, DataPacketCarriesFirebird4TypesAsStored) {
    // A server without these types makes the test skip with the reason given, so a pass always
    // means that the values were really stored and compared.
    if (const auto why = testing_support::withoutFirebird4Types(db))
        GTEST_SKIP() << *why;
    const auto shown = testing_support::storeFirebird4ValuesByLiterals(db);
    const auto& cases = testing_support::firebird4Values();
    openOn(QStringLiteral("SELECT ID, I, N, D16, D34, TZ, SZ FROM FIREBIRD4_VALUES ORDER BY ID"));
    const QString packet = cds.xmlData();
    ClientDataSet copy;
    loadWithTheSameFields(copy, packet);
    ASSERT_EQ(shown.size(), cases.size());
    ASSERT_EQ(static_cast<std::size_t>(copy.recordCount()), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        const QString column = QLatin1String(cases[i].column);
        const int row = static_cast<int>(i);
        EXPECT_EQ(shown[i], testing_support::isqlText(cases[i].value));
        EXPECT_EQ(cds.valueAt(row, cds.fieldIndex(column)), cases[i].value);
        EXPECT_EQ(copy.valueAt(row, copy.fieldIndex(column)), cases[i].value);
        // The quotes on both sides demand the whole attribute value. Without them a short number
        // would also be found inside a longer one, as 12 is in 3125.
        EXPECT_TRUE(packet.contains(u'"' + *shown[i] + u'"')) << shown[i]->toStdString();
    }
}

TEST_F(DataSet, DataPacketCarriesRepeatedAndUnusualNames) {
    // Each column's value is its position, so a value read back tells which column it came from.
    // The names are ones a ROW attribute cannot carry as they are, such as a repeated A, xmlns, or
    // one with a blank, a $ or a %. "_2" is there because substitute names have the same look: the
    // pinned packet below uses _11 for its eleventh field.
    openOn(QStringLiteral(
        "SELECT 1 AS A, 2 AS A, 3 AS \"a\", 4 AS \"_2\", 5 AS \"客戶 代號\", 6 AS RDB$X, "
        "7 AS \"xmlns\", 8 AS \"折扣%\", 9 AS \"<&\"\">\", 10 AS B FROM RDB$DATABASE"));
    const QString packet = cds.xmlData();
    // Plain names keep the standard form that other readers expect.
    EXPECT_TRUE(packet.contains(QLatin1String("<FIELD attrname=\"B\" fieldtype=\"i4\"/>")));

    ClientDataSet copy;
    copy.loadXmlData(packet);
    const QStringList names = {"A",     "A",     "a",     "_2",    "客戶 代號",
                               "RDB$X", "xmlns", "折扣%", "<&\">", "B"};
    ASSERT_EQ(copy.fields().size(), static_cast<std::size_t>(names.size()));
    ASSERT_EQ(copy.recordCount(), 1);
    // Fields are read by position because a lookup by name would return the first A for the second
    // and for "a" as well.
    for (int i = 0; i < names.size(); ++i) {
        EXPECT_EQ(copy.fields()[static_cast<std::size_t>(i)].name, names[i]);
        EXPECT_EQ(copy.valueAt(0, i), Value(std::int64_t{i + 1})) << i;
    }
}

// A name finds the first field of that name, whatever the case of either.
TEST_F(DataSet, ANameFindsTheFirstFieldOfThatNameInAnyCase) {
    openOn(QStringLiteral("SELECT 1 AS \"b\", 2 AS A, 3 AS \"a\", 4 AS B, 5 AS \"客戶 代號\", "
                          "6 AS \"Ab\" FROM RDB$DATABASE"));
    // Indexes count from 0 while the selected values count from 1, hence index + 1 below. "B"
    // finds the field "b" at 0 although a field spelled exactly B stands at 3: position wins over
    // an exact match. The start of a name, such as "客戶", is no match and gives -1.
    const std::vector<std::pair<const char*, int>> cases = {
        {"b", 0},  {"B", 0},  {"A", 1},  {"a", 1}, {"客戶 代號", 4}, {"AB", 5},
        {"ab", 5}, {"Ab", 5}, {"C", -1}, {"", -1}, {"客戶", -1}};
    for (const auto& [name, index] : cases) {
        EXPECT_EQ(cds.fieldIndex(QString::fromUtf8(name)), index) << name;
        if (index >= 0) {
            EXPECT_EQ(cds.value(QString::fromUtf8(name)), Value(std::int64_t{index + 1})) << name;
        }
    }
}

// Three field lists follow one another: the declared one, the packet's, and the result's.
// CUSTOMER's result has neither LAST_ID nor PACKED, so if either earlier list were still required,
// the last open would be refused for a missing field.
TEST_F(DataSet, PacketFieldsReplaceTheDeclaredListForLaterCommands) {
    ClientDataSet source;
    source.setFieldDefs({{QStringLiteral("PACKED"), FieldKind::Text, 10, QString(), false}});
    // The source has no rows, so its packet carries field definitions alone, and loading those is
    // enough to replace the list.
    source.createDataSet();
    cds.setFieldDefs(numberingFields);

    cds.loadXmlData(source.xmlData());
    ASSERT_EQ(cds.fields().size(), 1u);
    EXPECT_EQ(cds.fields()[0].name, QStringLiteral("PACKED"));

    db.execute(QStringLiteral("INSERT INTO CUSTOMER (CORP_ID) VALUES ('A')"));
    openOn(QStringLiteral("SELECT CORP_ID, CORP_NAME FROM CUSTOMER"));
    ASSERT_EQ(cds.fields().size(), 2u);
    EXPECT_EQ(cds.fields()[0].name, QStringLiteral("CORP_ID"));
    EXPECT_EQ(cds.fields()[1].name, QStringLiteral("CORP_NAME"));
    EXPECT_EQ(cds.value(QStringLiteral("CORP_ID")).asText(), QStringLiteral("A"));
}

TEST_F(DataSet, TextThatXmlCannotHoldIsRefusedNotDropped) {
    // XML 1.0 has no way to write the character 1, not even as a character reference. The packet
    // is refused as a whole, since leaving the character out would change the data unnoticed.
    openOn(QStringLiteral("SELECT 'a' || ASCII_CHAR(1) || 'b' AS T FROM RDB$DATABASE"));
    EXPECT_THROW(cds.xmlData(), DatasetError);
    // These three control characters are ones XML 1.0 does allow. The text ends in a line feed, so
    // a copy that trimmed or normalized line ends would show here.
    openOn(QStringLiteral("SELECT 'tab' || ASCII_CHAR(9) || 'cr' || ASCII_CHAR(13) || 'lf' || "
                          "ASCII_CHAR(10) AS T FROM RDB$DATABASE"));
    ClientDataSet copy;
    copy.copyFrom(cds);
    EXPECT_EQ(copy.value(QStringLiteral("T")).asText(), QStringLiteral("tab\tcr\rlf\n"));
}

TEST_F(DataSet, CommandWithoutAResultSetIsRefusedBeforeItRuns) {
    for (const char* text :
         {"INSERT INTO CUSTOMER (CORP_ID) VALUES ('X')",
          "UPDATE PARAM_DEFINE SET PARAM_VALUE = 'changed'", "CREATE TABLE NOT_MADE (A INTEGER)"}) {
        SCOPED_TRACE(text);
        cds.close();
        cds.setCommandText(QString::fromUtf8(text));
        EXPECT_THROW(cds.open(), DatasetError);
        EXPECT_FALSE(cds.active());
    }
    // An error from open() alone would not tell whether the statement ran first. The count of 0
    // and the absence of NOT_MADE from Firebird's own table of relations show that the refusal
    // came before execution.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM CUSTOMER")), QStringLiteral("0"));
    EXPECT_EQ(db.scalar(QStringLiteral(
                  "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'NOT_MADE'")),
              QStringLiteral("0"));
}

TEST_F(DataSet, CopyIsIndependentOfItsSource) {
    db.execute(QStringLiteral("INSERT INTO CUSTOMER (CORP_ID) VALUES ('A')"));
    openOn(QStringLiteral("SELECT CORP_ID FROM CUSTOMER"));
    ClientDataSet copy;
    copy.copyFrom(cds);
    // Reopening the source replaces both its fields and its rows. A copy that shared either would
    // now show PARAM_DEFINE or lose its row.
    openOn(QStringLiteral("SELECT * FROM PARAM_DEFINE"));
    EXPECT_EQ(copy.recordCount(), 1);
    EXPECT_EQ(copy.value(QStringLiteral("CORP_ID")).asText(), QStringLiteral("A"));
}

// The packet of a dataset without byte fields, pinned whole: what other
// programs read today stays as it is, character for character.
TEST(DataPacket, PacketOfEveryOtherKindIsPinned) {
    ClientDataSet cds;
    cds.setFieldDefs({
        {QStringLiteral("T"), FieldKind::Text, 60, QString(), false},
        {QStringLiteral("I"), FieldKind::Integer, 8, QString(), false},
        {QStringLiteral("B"), FieldKind::BigInt, 8, QString(), false},
        {QStringLiteral("D"), FieldKind::Double, 8, QString(), false},
        {QStringLiteral("N"), FieldKind::Numeric, 8, QString(), false},
        {QStringLiteral("DT"), FieldKind::Date, 4, QString(), false},
        {QStringLiteral("TM"), FieldKind::Time, 4, QString(), false},
        {QStringLiteral("TS"), FieldKind::Timestamp, 8, QString(), false},
        {QStringLiteral("BO"), FieldKind::Boolean, 1, QString(), false},
        {QStringLiteral("BL"), FieldKind::Blob, 8, QString(), false},
        {QStringLiteral("客戶 名"), FieldKind::Text, 12, QString(), false},
        {QStringLiteral("RECNO"), FieldKind::Integer, 0, QString(), true},
    });
    cds.createDataSet();
    cds.append();
    cds.setValue(QStringLiteral("T"), QStringLiteral("期初 \"<&>\" 'x'\tend"));
    cds.setValue(QStringLiteral("I"), -5);
    // 2^53 + 1 again: a packet writer that went through a double would print 9007199254740992.
    cds.setValue(QStringLiteral("B"), std::int64_t{9007199254740993});
    cds.setValue(QStringLiteral("D"), 0.1);
    // An unscaled integer and a power of ten: -1005 times 10^-3 is -1.005. The field list states
    // no decimals for N; the DECIMALS="3" in the packet agrees with this value's scale.
    cds.setValue(QStringLiteral("N"), sql::Numeric{-1005, -3});
    cds.setValue(QStringLiteral("DT"), QDate(2011, 2, 19));
    cds.setValue(QStringLiteral("TM"), QTime(13, 45, 12, 345));
    cds.setValue(QStringLiteral("TS"), QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58, 500)));
    cds.setValue(QStringLiteral("BO"), false);
    cds.setValue(QStringLiteral("BL"), QStringLiteral("line1\nline2"));
    cds.setValue(QStringLiteral("客戶 名"), QStringLiteral("大同"));
    cds.post();
    cds.append();
    cds.setValue(QStringLiteral("I"), 0);
    cds.post();
    // Details that other readers depend on: dates have no separators, milliseconds follow the
    // seconds without a point (12.345 s is written 12345), tab and line feed become character
    // references, and the apostrophe stays bare. The field with a blank in its name is stored as
    // _11, its position, with rowattr giving the link. RECNO, whose last member is true, does not
    // appear at all.
    const char* pinned =
        R"(<?xml version="1.0" standalone="yes"?><DATAPACKET Version="2.0"><METADATA><FIELDS>)"
        R"(<FIELD attrname="T" fieldtype="string" WIDTH="60"/><FIELD attrname="I" fieldtype="i4"/>)"
        R"(<FIELD attrname="B" fieldtype="i8"/><FIELD attrname="D" fieldtype="r8"/>)"
        R"(<FIELD attrname="N" fieldtype="fixed" WIDTH="8" DECIMALS="3"/>)"
        R"(<FIELD attrname="DT" fieldtype="date"/><FIELD attrname="TM" fieldtype="time"/>)"
        R"(<FIELD attrname="TS" fieldtype="dateTime"/><FIELD attrname="BO" fieldtype="boolean"/>)"
        R"(<FIELD attrname="BL" fieldtype="bin.hex" SUBTYPE="Text"/>)"
        R"(<FIELD attrname="客戶 名" rowattr="_11" fieldtype="string" WIDTH="12"/></FIELDS><PARAMS/>)"
        R"(</METADATA><ROWDATA><ROW T="期初 &quot;&lt;&amp;&gt;&quot; 'x'&#9;end" I="-5" )"
        R"(B="9007199254740993" D="0.1" N="-1.005" DT="20110219" TM="13:45:12345" )"
        R"(TS="20240229T23:59:58500" BO="FALSE" BL="line1&#10;line2" _11="大同"/><ROW I="0"/>)"
        R"(</ROWDATA></DATAPACKET>)"
        "\n";
    EXPECT_EQ(cds.xmlData(), QString::fromUtf8(pinned));
}

TEST(DataPacket, UnreadablePacketsAreRefused) {
    ClientDataSet cds;
    EXPECT_THROW(cds.loadXmlData(QStringLiteral("<DATAPACKET Version=\"2.0\"><METADATA>")),
                 DatasetError);
    EXPECT_THROW(cds.loadXmlData(QStringLiteral("<OTHER/>")), DatasetError);
    // The packet is well formed and its field is valid; only the value fails, as "x" is no number
    // for an r8 field.
    EXPECT_THROW(cds.loadXmlData(QStringLiteral(
                     "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"A\" "
                     "fieldtype=\"r8\"/></FIELDS></METADATA><ROWDATA><ROW A=\"x\"/></ROWDATA>"
                     "</DATAPACKET>")),
                 DatasetError);
    // The two ways of declaring bytes, by width and by subtype, have to be equally strict, so
    // every bad value is tried with both.
    for (const char* field : {R"(<FIELD attrname="A" fieldtype="bin.hex" WIDTH="2"/>)",
                              R"(<FIELD attrname="A" fieldtype="bin.hex" SUBTYPE="Binary"/>)"}) {
        SCOPED_TRACE(field);
        // Each breaks base64 in its own way: a character after the padding, one outside the
        // alphabet, an accented letter, a lone digit too short for a byte, a last digit whose
        // spare bits are not zero, and a blank inside. QByteArray::fromBase64 by default skips
        // characters it does not know, so plain use of it would accept several of these with
        // altered or shortened data.
        for (const char* value : {"AP8=x", "AP*=", "ÀP8=", "A", "AP9=", "AP 8="}) {
            SCOPED_TRACE(value);
            EXPECT_THROW(
                cds.loadXmlData(QStringLiteral("<DATAPACKET Version=\"2.0\"><METADATA>"
                                               "<FIELDS>%1</FIELDS></METADATA><ROWDATA>"
                                               "<ROW A=\"%2\"/></ROWDATA></DATAPACKET>")
                                    .arg(QString::fromUtf8(field), QString::fromUtf8(value))),
                DatasetError);
        }
    }
    // A subtype the program does not know is refused from the field definition alone, without any
    // row to read.
    EXPECT_THROW(cds.loadXmlData(QStringLiteral(
                     "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"A\" "
                     "fieldtype=\"bin.hex\" SUBTYPE=\"Graphics\"/></FIELDS></METADATA><ROWDATA>"
                     "</ROWDATA></DATAPACKET>")),
                 DatasetError);
    // After all the failed loads the dataset is still closed: none of them left a partly built one
    // open.
    EXPECT_FALSE(cds.active());
}

} // namespace
