// The data module's query services against the real server: a caller's copy
// of an ad-hoc query, and the access rights of organisations.

#include "ProgramFolder.h"
#include "ScopedTimeZone.h"
#include "ScriptedMessageBoxes.h"
#include "StoredValues.h"
#include "TestDatabase.h"
#include "ValuePrinter.h"
#include "datamod/TSimpleDataMod.h"
#include "dataset/DatasetError.h"
#include "sql/DatabaseError.h"

#include <gtest/gtest.h>

using dataset::ClientDataSet;
using sql::FieldKind;
using sql::Value;
using testing_support::ProgramFolder;
using testing_support::ScopedTimeZone;
using testing_support::ScriptedMessageBoxes;
using testing_support::StoredValue;
using testing_support::storedValues;
using testing_support::TestDatabase;

namespace {

// Calls a data module's query and access-right services on a real database and checks what they
// leave in the caller's dataset, in the database and in the message boxes. A test stores rows
// through db, calls a service on dataModule, then compares copy with expected values or with
// ClientDataSet1, which holds the result the copy was made from. Failures take two routes: an
// error while opening the query is thrown to the caller, while an error during copying appears in
// a box and the call returns. That is why many tests also check that no box was shown.
class QueryServices : public ::testing::Test {
protected:
    // A caller's dataset that already holds one row of its own.
    void fillWithOwnRow(ClientDataSet& target) {
        // No query in these tests returns a column called OWN, so its presence tells an untouched
        // dataset from one that was replaced.
        target.setFieldDefs({{QStringLiteral("OWN"), FieldKind::Text, 30, QString(), false}});
        target.createDataSet();
        target.append();
        target.setValue(QStringLiteral("OWN"), QStringLiteral("mine"));
        target.post();
    }

    // The ASSERT lines guard the indexing that follows them. A failed one returns from this helper
    // and not from the calling test, which goes on with its next statement.
    static void expectOwnRow(const ClientDataSet& target) {
        ASSERT_EQ(target.fields().size(), 1u);
        EXPECT_EQ(target.fields()[0].name, QStringLiteral("OWN"));
        ASSERT_EQ(target.recordCount(), 1);
        EXPECT_EQ(target.valueAt(0, 0), Value(QStringLiteral("mine")));
    }

    // Keeps the column order and repeated names, so comparing the list checks both.
    QStringList fieldNames(const ClientDataSet& target) {
        QStringList names;
        for (const dataset::FieldDef& field : target.fields())
            names.append(field.name);
        return names;
    }

    // The declaration order matters: the folder is built from db, and the data module takes the
    // folder's path and the boxes. Members are destroyed in reverse, so the module goes before the
    // objects it was given.
    TestDatabase db;
    ProgramFolder folder{db};
    ScriptedMessageBoxes boxes;
    TSimpleDataMod dataModule{folder.path(), boxes};
    ClientDataSet copy;
};

TEST_F(QueryServices, CopiesTheWholeResultOfTenThousandRows) {
    db.execute(
        QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 10000) DO BEGIN "
                       "INSERT INTO CUSTOMER_ACCOUNTS VALUES ('客' || LPAD(:I, 5, '0'), :I / 8.0, "
                       "IIF(MOD(:I, 3) = 0, NULL, -:I)); I = I + 1; END END"));
    // Starting from a filled dataset shows that the call replaces fields and rows instead of
    // adding to them.
    fillWithOwnRow(copy);
    dataModule.CDS_Query(copy, QStringLiteral("SELECT * FROM CUSTOMER_ACCOUNTS ORDER BY CORP_ID"));

    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(fieldNames(copy), QStringList({"CORP_ID", "BEFORE_NOTPAY", "BEFORE_ADVPAY"}));
    EXPECT_EQ(copy.fields()[1].kind, FieldKind::Double);
    ASSERT_EQ(copy.recordCount(), 10000);
    const ClientDataSet& source = dataModule.ClientDataSet1;
    ASSERT_EQ(source.recordCount(), 10000);
    // ASSERT ends the test at the first difference; EXPECT could print up to 30,000 failures here.
    for (int row = 0; row < 10000; ++row) {
        for (int column = 0; column < 3; ++column)
            ASSERT_EQ(copy.valueAt(row, column), source.valueAt(row, column)) << row;
    }
    // These fixed values catch an error that the copy and its source share. Row indexes start at
    // 0, so row 9999 is I = 10000 with 10000 / 8 = 1250, row 2 is I = 3 with NULL, and row 3 is I
    // = 4 with -4.
    EXPECT_EQ(copy.valueAt(9999, 0), Value(QStringLiteral("客10000")));
    EXPECT_EQ(copy.valueAt(9999, 1), Value(1250.0));
    EXPECT_EQ(copy.valueAt(2, 2), Value());
    EXPECT_EQ(copy.valueAt(3, 2), Value(-4.0));
}

// A result set may repeat a column name or use one with spaces, signs or Chinese characters. The
// names must arrive unchanged, without a suffix to make them unique.
TEST_F(QueryServices, CopiesRepeatedAndUnusualColumnNames) {
    db.runScript(QStringLiteral("INSERT INTO CUSTOMER (CORP_ID, CORP_NAME) VALUES ('A', '大同');\n"
                                "INSERT INTO CUSTOMER_ACCOUNTS VALUES ('A', 1.5, 2);"));
    dataModule.CDS_Query(copy, QStringLiteral("SELECT C.CORP_ID, A.CORP_ID, C.CORP_NAME AS "
                                              "\"客戶 名稱\", A.BEFORE_NOTPAY AS \"期初%\", "
                                              "1 AS X, 2 AS X FROM CUSTOMER C "
                                              "JOIN CUSTOMER_ACCOUNTS A ON A.CORP_ID = C.CORP_ID"));
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(fieldNames(copy),
              QStringList({"CORP_ID", "CORP_ID", "客戶 名稱", "期初%", "X", "X"}));
    ASSERT_EQ(copy.recordCount(), 1);
    // Values are read by position, because CORP_ID and X each occur twice and a lookup by name
    // could not tell the two apart. The integer literals 1 and 2 are expected as 64-bit integers.
    const std::vector<Value> expected = {Value("A"),
                                         Value("A"),
                                         Value("大同"),
                                         Value(1.5),
                                         Value(std::int64_t{1}),
                                         Value(std::int64_t{2})};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(copy.valueAt(0, static_cast<int>(i)), expected[i]) << i;
}

// An empty result is still a result: the dataset's own field and row give way to the two queried
// columns, and it is left open with no rows.
TEST_F(QueryServices, EmptyResultGivesTheFieldsAndNoRows) {
    fillWithOwnRow(copy);
    dataModule.CDS_Query(copy, QStringLiteral("SELECT CORP_ID, TAX_FLAG FROM CUSTOMER"));
    EXPECT_TRUE(copy.active());
    EXPECT_EQ(fieldNames(copy), QStringList({"CORP_ID", "TAX_FLAG"}));
    EXPECT_EQ(copy.recordCount(), 0);
    EXPECT_TRUE(boxes.shown().empty());
}

// Two kinds of failure are told apart by exception type: the server rejects the text, or the text
// is valid but yields no result set. In the second kind the statement must also have no effect,
// which the queries after the loop check.
TEST_F(QueryServices, OpeningErrorsReachTheCallerAndLeaveTheCopyAlone) {
    struct Case {
        const char* text;
        bool databaseError; // otherwise the dataset refuses a text without a result set
    };
    const std::vector<Case> cases = {
        {"SELEKT * FROM CUSTOMER", true},
        {"SELECT * FROM NO_SUCH_TABLE", true},
        {"", true},
        {"INSERT INTO CUSTOMER (CORP_ID) VALUES ('WRITTEN')", false},
        {"UPDATE PARAM_DEFINE SET PARAM_VALUE = 'changed'", false},
        {"DELETE FROM PARAM_DEFINE", false},
        {"CREATE TABLE NOT_MADE (A INTEGER)", false},
        {"EXECUTE BLOCK AS BEGIN INSERT INTO CUSTOMER (CORP_ID) VALUES ('BLOCK'); END", false},
    };
    // This row is the witness for the UPDATE and DELETE cases: either one, if it took effect,
    // would change or remove it.
    db.execute(QStringLiteral("INSERT INTO PARAM_DEFINE VALUES ('kept', 'as it was')"));
    // The dataset is filled once, before the loop, so it has to survive every case in turn.
    fillWithOwnRow(copy);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            dataModule.CDS_Query(copy, QString::fromUtf8(c.text));
            // Reached when the call returns normally. It records a failure without throwing, so
            // the remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const sql::DatabaseError&) {
            EXPECT_TRUE(c.databaseError);
        } catch (const dataset::DatasetError& error) {
            EXPECT_FALSE(c.databaseError);
            EXPECT_TRUE(error.message().contains(QLatin1String("no result set")));
        }
        expectOwnRow(copy);
    }
    EXPECT_TRUE(boxes.shown().empty());
    // Each write among the cases would leave a trace in one of these three places: PARAM_DEFINE
    // for the UPDATE and DELETE, CUSTOMER for the INSERT and the block, and the system table
    // RDB$RELATIONS for the CREATE TABLE.
    EXPECT_EQ(db.query(QStringLiteral("SELECT * FROM PARAM_DEFINE")),
              (std::vector<testing_support::TextRow>{
                  {QStringLiteral("kept"), QStringLiteral("as it was")}}));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM CUSTOMER")), QStringLiteral("0"));
    EXPECT_EQ(db.scalar(QStringLiteral(
                  "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'NOT_MADE'")),
              QStringLiteral("0"));
}

// Here the query opens without trouble and the failure comes afterwards, while the rows are
// copied. Such an error is not thrown: it goes to a box whose text starts with the error's type,
// and the caller's dataset keeps its content.
TEST_F(QueryServices, CopyErrorIsShownWithItsTypeAndTheCallReturns) {
    fillWithOwnRow(copy);
    // RDB$DATABASE has exactly one row, which makes it the usual Firebird table for selecting an
    // expression. ASCII_CHAR(1) is a control character, which XML 1.0 does not allow in a
    // document.
    dataModule.CDS_Query(copy,
                         QStringLiteral("SELECT 'a' || ASCII_CHAR(1) AS T FROM RDB$DATABASE"));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].kind, QStringLiteral("error"));
    EXPECT_EQ(boxes.shown()[0].text,
              QStringLiteral("DatasetError error raised, with message : Field 'T' holds a "
                             "character that a data packet cannot carry"));
    expectOwnRow(copy);
    // The module's own dataset stays open, so the failure did not undo the query itself.
    EXPECT_TRUE(dataModule.ClientDataSet1.active());
}

// The copy must own its rows and not refer to ClientDataSet1 or to an open cursor. The later calls
// reuse the module, and the DELETE removes the row from the server, so a copy that still depended
// on either would change.
TEST_F(QueryServices, CopyOutlivesLaterServiceCalls) {
    db.execute(QStringLiteral("INSERT INTO CUSTOMER (CORP_ID) VALUES ('A')"));
    dataModule.CDS_Query(copy, QStringLiteral("SELECT CORP_ID FROM CUSTOMER"));

    ClientDataSet other;
    dataModule.CDS_Query(other, QStringLiteral("SELECT PARAM_ID FROM PARAM_DEFINE"));
    dataModule.GetOrgPowerState(QStringLiteral("ORG"), QStringLiteral("1"),
                                QStringLiteral("POWER_ADD"));
    dataModule.GetSalePrice(QStringLiteral("A"), QStringLiteral("P"), 1,
                            QStringLiteral("2012/07/01"));
    db.execute(QStringLiteral("DELETE FROM CUSTOMER"));

    EXPECT_EQ(fieldNames(copy), QStringList({"CORP_ID"}));
    ASSERT_EQ(copy.recordCount(), 1);
    EXPECT_EQ(copy.valueAt(0, 0), Value("A"));
    // ClientDataSet1 holds the result of the last CDS_Query call, although GetOrgPowerState and
    // GetSalePrice ran after it; those two leave it alone.
    EXPECT_EQ(fieldNames(dataModule.ClientDataSet1), QStringList({"PARAM_ID"}));
}

TEST_F(QueryServices, ServerCharsetIsSetForTheNextConnectWithoutReopening) {
    QStringList lines = db.connectionLines();
    // The setting is taken out first, so that finding it at the end proves that the service call
    // added it.
    lines.removeIf(
        [](const QString& line) { return line.startsWith(QLatin1String("servercharset")); });
    dataModule.SQLConnection1.params().setLines(lines);
    // Opening a query connects the module before the service is called. CURRENT_CONNECTION is the
    // server's number for this connection; a reconnect would get a different one.
    dataModule.SQLQuery1.setSql(QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE"));
    dataModule.SQLQuery1.open();
    const Value before = dataModule.SQLQuery1.result().rows[0][0];

    dataModule.CDS_Query(copy, QStringLiteral("SELECT CURRENT_CONNECTION AS ID FROM RDB$DATABASE"));
    EXPECT_EQ(copy.value(QStringLiteral("ID")), before);
    // The charset is added as the last parameter line while the connection stays as it was, so the
    // line first counts when the module connects again.
    EXPECT_EQ(dataModule.SQLConnection1.params().lines().last(),
              QStringLiteral("servercharset=UTF8"));
}

// A caller's statement runs as given: a selectable procedure that writes as
// it reads writes, and what it wrote is committed.
TEST_F(QueryServices, ACallersStatementThatWritesAsItReadsIsCommitted) {
    // SUSPEND makes the procedure selectable: it hands one row to the reader. The INSERT before it
    // runs when that row is fetched, so a plain SELECT from P_W writes to CUSTOMER and would fail
    // in a read-only transaction.
    db.execute(QStringLiteral(
        "CREATE PROCEDURE P_W RETURNS (X VARCHAR(10)) AS BEGIN "
        "INSERT INTO CUSTOMER (CORP_ID) VALUES ('WRITTEN'); X = 'read'; SUSPEND; END"));
    dataModule.CDS_Query(copy, QStringLiteral("SELECT X FROM P_W"));
    EXPECT_TRUE(boxes.shown().empty());
    ASSERT_EQ(copy.recordCount(), 1);
    EXPECT_EQ(copy.valueAt(0, 0), Value("read"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT CORP_ID FROM CUSTOMER")), QStringLiteral("WRITTEN"));

    // The data module's own reads still share the read-only transaction; on
    // Firebird 4 each read's own read-only one has ended with the read.
    const QString readOnly = QStringLiteral("SELECT MON$READ_ONLY FROM MON$TRANSACTIONS "
                                            "WHERE MON$TRANSACTION_ID = %1");
    // CURRENT_TRANSACTION gives the number of the transaction that this read runs in, which the
    // query in readOnly then looks up from outside.
    dataModule.SQLQuery1.setSql(QStringLiteral("SELECT CURRENT_TRANSACTION FROM RDB$DATABASE"));
    dataModule.SQLQuery1.open();
    // MON$TRANSACTIONS lists transactions that are still active. A shared one is found with
    // MON$READ_ONLY = 1; one that ended with its read has no row, so the lookup gives no value.
    const std::optional<QString> kept =
        db.hasFirebird4Types() ? std::nullopt : std::optional(QStringLiteral("1"));
    EXPECT_EQ(db.scalar(readOnly.arg(dataModule.SQLQuery1.result().rows[0][0].asText())), kept);
}

// With isolationlevel=RepeatableRead, where every statement outside a
// transaction has one of its own, a caller's statement still runs as given
// and what it wrote as it read is committed, while the data module's own
// reads stay read-only.
TEST_F(QueryServices, AtRepeatableReadACallersStatementStillWritesAndTheModulesReadsDoNot) {
    db.execute(QStringLiteral(
        "CREATE PROCEDURE P_W RETURNS (X VARCHAR(10)) AS BEGIN "
        "INSERT INTO CUSTOMER (CORP_ID) VALUES ('WRITTEN'); X = 'read'; SUSPEND; END"));
    // A second program folder repeats the connection settings of the test database and adds the
    // isolation level, so the module below differs from the fixture's in that one setting.
    const ProgramFolder repeatableRead(db.connectionLines()
                                       << QStringLiteral("isolationlevel=RepeatableRead"));
    // This module shares the fixture's boxes, so the check for shown boxes covers it too.
    TSimpleDataMod repeatableModule(repeatableRead.path(), boxes);
    repeatableModule.CDS_Query(copy, QStringLiteral("SELECT X FROM P_W"));
    EXPECT_TRUE(boxes.shown().empty());
    ASSERT_EQ(copy.recordCount(), 1);
    EXPECT_EQ(copy.valueAt(0, 0), Value("read"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT CORP_ID FROM CUSTOMER")), QStringLiteral("WRITTEN"));

    // Isolation mode 1 is concurrency (repeatable read).
    sql::SQLQuery& ownRead = repeatableModule.SQLQuery1;
    // The query describes the very transaction it runs in. This works even if that transaction
    // ends with the read, because the answer has been fetched by then.
    ownRead.setSql(QStringLiteral("SELECT MON$ISOLATION_MODE, MON$READ_ONLY FROM MON$TRANSACTIONS "
                                  "WHERE MON$TRANSACTION_ID = CURRENT_TRANSACTION"));
    ownRead.open();
    EXPECT_EQ(ownRead.fieldByName(QStringLiteral("MON$ISOLATION_MODE")).asText(),
              QStringLiteral("1"));
    EXPECT_EQ(ownRead.fieldByName(QStringLiteral("MON$READ_ONLY")).asText(), QStringLiteral("1"));
}

// A birthday in an hour that the workstation's zone skips is copied, put in
// a data packet and read back as the value stored.
TEST_F(QueryServices, CopiesDateTimesAsStoredWhateverTheWorkstationsZone) {
    db.execute(QStringLiteral("CREATE TABLE BIRTHDAYS (ID INTEGER, TS TIMESTAMP)"));
    // Midnight of 1974-04-01 was skipped in Taipei. In Berlin 02:30 was skipped on 2024-03-31 and
    // occurred twice on 2024-10-27. Going through local time could shift such values by an hour.
    db.execute(QStringLiteral("INSERT INTO BIRTHDAYS VALUES (1, '1974-04-01 00:00:00')"));
    db.execute(QStringLiteral("INSERT INTO BIRTHDAYS VALUES (2, '2024-03-31 02:30:00')"));
    db.execute(QStringLiteral("INSERT INTO BIRTHDAYS VALUES (3, '2024-10-27 02:30:00')"));
    const QStringList expected = {QStringLiteral("1974/04/01 00:00:00"),
                                  QStringLiteral("2024/03/31 02:30:00"),
                                  QStringLiteral("2024/10/27 02:30:00")};
    for (const char* name : {"Asia/Taipei", "Europe/Berlin"}) {
        SCOPED_TRACE(name);
        // The zone is set before the query, so that fetching, copying and packing all take place
        // under it. Every row is tested in both zones.
        const ScopedTimeZone zone(name);
        dataModule.CDS_Query(copy, QStringLiteral("SELECT TS FROM BIRTHDAYS ORDER BY ID"));
        EXPECT_TRUE(boxes.shown().empty());
        // A round trip through the XML packet covers the second place where a date and time is
        // turned into text and back.
        ClientDataSet packed;
        packed.loadXmlData(copy.xmlData());
        for (const ClientDataSet* target : {&copy, &packed}) {
            ASSERT_EQ(target->recordCount(), expected.size());
            for (int row = 0; row < target->recordCount(); ++row) {
                EXPECT_EQ(target->valueAt(row, 0).asText(), expected[row]) << row;
                // The text check shows seconds; comparing the values themselves also covers what
                // the text leaves out.
                EXPECT_EQ(target->valueAt(row, 0), dataModule.ClientDataSet1.valueAt(row, 0))
                    << row;
            }
        }
    }
}

// A table of GUIDs, photos and times to 1/10000 s is copied whole: each
// value as isql-fb shows it stored, with no box shown.
TEST_F(QueryServices, CopiesBytesAndTenThousandthsAsStored) {
    testing_support::createStoredValuesByLiterals(db);
    // The text shown by isql is a second witness that does not pass through the data module.
    const auto shown = testing_support::shownByIsql(db);
    fillWithOwnRow(copy);
    dataModule.CDS_Query(copy, QStringLiteral("SELECT * FROM STORED_VALUES ORDER BY ID"));
    EXPECT_TRUE(boxes.shown().empty());

    const ClientDataSet& source = dataModule.ClientDataSet1;
    EXPECT_EQ(fieldNames(copy), QStringList({"ID", "G", "V", "BL", "TM", "TS"}));
    // The copy must keep the kinds of its source. The three lines after the loop then fix the kind
    // of G and BL and the width of G, since two equal but wrong kinds would pass here.
    for (const char* name : {"G", "V", "BL", "TM", "TS"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(copy.field(QLatin1String(name)).kind, source.field(QLatin1String(name)).kind);
    }
    EXPECT_EQ(copy.field(QStringLiteral("G")).kind, FieldKind::Bytes);
    EXPECT_EQ(copy.field(QStringLiteral("G")).width, 16);
    EXPECT_EQ(copy.field(QStringLiteral("BL")).kind, FieldKind::BinaryBlob);
    // The loop reads shown, the stored values and the rows by one index, which ORDER BY ID makes
    // possible. Both sizes are asserted first to keep that index in range.
    ASSERT_EQ(shown.size(), storedValues().size());
    ASSERT_EQ(static_cast<std::size_t>(copy.recordCount()), storedValues().size());
    for (std::size_t i = 0; i < storedValues().size(); ++i) {
        const StoredValue& c = storedValues()[i];
        SCOPED_TRACE(c.what);
        const int row = static_cast<int>(i);
        const int column = copy.fieldIndex(QLatin1String(c.column));
        // First the expected value is checked against what the server holds, then the copy and the
        // module's dataset against the expected value. A failure therefore shows whether storing
        // or reading went wrong.
        EXPECT_EQ(shown[i], testing_support::isqlText(c.value));
        EXPECT_EQ(copy.valueAt(row, column), c.value);
        EXPECT_EQ(source.valueAt(row, column), c.value);
    }
}

// Firebird 4's wide numbers and zoned times are copied with their kinds,
// each value as the server's own isql shows it stored.
TEST_F(QueryServices, CopiesFirebird4TypesAsStored) {
    // The helper gives a reason when the server lacks these types; the test is then reported as
    // skipped, not failed.
    if (const auto why = testing_support::withoutFirebird4Types(db))
        GTEST_SKIP() << *why;
    const auto shown = testing_support::storeFirebird4ValuesByLiterals(db);
    const auto& cases = testing_support::firebird4Values();
    dataModule.CDS_Query(copy, QStringLiteral("SELECT * FROM FIREBIRD4_VALUES ORDER BY ID"));
    EXPECT_TRUE(boxes.shown().empty());
    const ClientDataSet& source = dataModule.ClientDataSet1;
    // Equal kinds on both sides could still both be wrong, so N and SZ are also checked against
    // fixed kinds below.
    for (const QString& name : testing_support::firebird4Columns())
        EXPECT_EQ(copy.field(name).kind, source.field(name).kind) << name.toStdString();
    EXPECT_EQ(copy.field(QStringLiteral("N")).kind, FieldKind::Decimal);
    EXPECT_EQ(copy.field(QStringLiteral("SZ")).kind, FieldKind::ZonedTimestamp);
    ASSERT_EQ(shown.size(), cases.size());
    ASSERT_EQ(static_cast<std::size_t>(copy.recordCount()), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        const int column = copy.fieldIndex(QLatin1String(cases[i].column));
        EXPECT_EQ(shown[i], testing_support::isqlText(cases[i].value));
        EXPECT_EQ(copy.valueAt(static_cast<int>(i), column), cases[i].value);
    }
}

// Adds stored rights to the fixture. The rows cover each sort of content a right can have: 1, 0,
// NULL, another number (2 and 7) and text, which needs the extra column POWER_NOTE.
class OrgPower : public QueryServices {
protected:
    OrgPower() {
        // A new column goes to the end of the table, so its value is the last one in each
        // ORG_POWER row below. The column has to exist before those rows are inserted, as they
        // name no columns.
        db.execute(QStringLiteral("ALTER TABLE ORG_POWER ADD POWER_NOTE VARCHAR(10)"));
        db.runScript(
            QStringLiteral("INSERT INTO ORG_POWER VALUES ('ORG1', 5, 1, 0, NULL, 2, 'abc');\n"
                           "INSERT INTO ORG_POWER VALUES ('ORG1', 2, 1, 1, 1, 1, '1');\n"
                           "INSERT INTO ORG_POWER VALUES ('O''1', 5, 1, 1, 1, 1, ' 1 ');\n"
                           "INSERT INTO ORG_POWER_REPORT VALUES ('ORG1', 5, 1, 0, 7);"));
    }
};

// A right is granted when the stored value is 1, also as the text '1' or ' 1 '. Zero, NULL and a
// missing row mean no, without a box; another number means no with a box. The item may carry
// spaces and a plus sign, so " +5 " finds item 5, and an organisation id containing quotes is
// matched as a whole.
TEST_F(OrgPower, StoredRightsGiveYesOrNo) {
    struct Case {
        bool report;
        const char* org;
        const char* item;
        const char* column;
        bool granted;
        bool anomaly; // the stored value is neither 0 nor 1
    };
    const std::vector<Case> cases = {
        {false, "ORG1", "5", "POWER_ADD", true, false},
        {false, "ORG1", "5", "power_add", true, false},
        {false, "ORG1", " +5 ", "POWER_ADD", true, false},
        {false, "ORG1", "5", "POWER_EDIT", false, false},
        {false, "ORG1", "5", "POWER_DEL", false, false},
        {false, "ORG1", "5", "POWER_PRINT", false, true},
        {false, "ORG1", "6", "POWER_ADD", false, false},
        {false, "ORG2", "5", "POWER_ADD", false, false},
        {false, "ORG1", "2", "POWER_NOTE", true, false},
        {false, "O'1", "5", "POWER_EDIT", true, false},
        {false, "O'1", "5", "POWER_NOTE", true, false},
        {false, "ORG1' OR '1'='1", "6", "POWER_ADD", false, false},
        {true, "ORG1", "5", "POWER_VIEW", true, false},
        {true, "ORG1", "5", "POWER_PRINT", false, false},
        {true, "ORG1", "5", "POWER_EXPORT", false, true},
        {true, "ORG1", "2", "POWER_VIEW", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.org) + " " + c.item + " " + c.column);
        // Boxes from an earlier case would otherwise be counted in this one.
        boxes.clear();
        const QString org = QString::fromUtf8(c.org), item = QString::fromUtf8(c.item),
                      column = QString::fromUtf8(c.column);
        const bool granted = c.report ? dataModule.GetOrgPowerReportState(org, item, column)
                                      : dataModule.GetOrgPowerState(org, item, column);
        EXPECT_EQ(granted, c.granted);
        if (c.anomaly) {
            ASSERT_EQ(boxes.shown().size(), 1u);
            EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("輸入異常..!"));
        } else {
            EXPECT_TRUE(boxes.shown().empty());
        }
    }
}

// SQL cannot bind a column name as a parameter, so the name is checked before a query is made. A
// name with a space, a leading digit, quotes, trailing text or Chinese characters, or an empty
// one, gives a plain no instead of an exception.
TEST_F(OrgPower, ColumnThatIsNoPlainIdentifierIsRefusedWithoutAQuery) {
    for (const char* column :
         {"POWER ADD", "", "1POWER", "POWER_ADD FROM ORG_POWER --", "\"POWER_ADD\"", "權限"}) {
        SCOPED_TRACE(column);
        EXPECT_FALSE(dataModule.GetOrgPowerState(QStringLiteral("ORG1"), QStringLiteral("5"),
                                                 QString::fromUtf8(column)));
        EXPECT_FALSE(dataModule.GetOrgPowerReportState(QStringLiteral("ORG1"), QStringLiteral("5"),
                                                       QString::fromUtf8(column)));
    }
    // Nothing before this line opens the connection, so finding it closed proves that no query was
    // sent.
    EXPECT_FALSE(dataModule.SQLConnection1.connected());
    EXPECT_TRUE(boxes.shown().empty());
}

// Unlike a missing right, a faulty request throws. An item that is no whole number ("1.5", "five"
// or empty) is an argument error. A column absent from the table asked, or the text 'abc' where a
// number is needed, is a database error.
TEST_F(OrgPower, FaultsReachTheCaller) {
    struct Case {
        bool report;
        const char* item;
        const char* column;
        bool argumentError; // refused before the query; otherwise a database error
    };
    const std::vector<Case> cases = {
        {false, "5", "POWER_VIEW", false},  {true, "5", "POWER_ADD", false},
        {false, "5", "POWER_NOTE", false},  {false, "1.5", "POWER_ADD", true},
        {false, "five", "POWER_ADD", true}, {true, "", "POWER_VIEW", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " " + c.column);
        const QString org = QStringLiteral("ORG1"), item = QString::fromUtf8(c.item),
                      column = QString::fromUtf8(c.column);
        try {
            if (c.report)
                dataModule.GetOrgPowerReportState(org, item, column);
            else
                dataModule.GetOrgPowerState(org, item, column);
            ADD_FAILURE() << "no error";
        } catch (const ArgumentError&) {
            EXPECT_TRUE(c.argumentError);
        } catch (const sql::DatabaseError&) {
            EXPECT_FALSE(c.argumentError);
        }
    }
    EXPECT_TRUE(boxes.shown().empty());
}

// The flag check by itself: 0 is no, 1 is yes, and another value is no with a warning. The
// negative and the largest 64-bit value show that a value other than 0 does not simply count as
// yes.
TEST_F(QueryServices, CheckPowerFlagAcceptsOnlyZeroAndOne) {
    const std::vector<std::pair<std::int64_t, bool>> cases = {
        {0, false}, {1, true}, {2, false}, {-1, false}, {INT64_MAX, false}};
    for (const auto& [value, granted] : cases) {
        SCOPED_TRACE(value);
        boxes.clear();
        EXPECT_EQ(dataModule.CheckPowerFlag(value), granted);
        const bool anomaly = value != 0 && value != 1;
        // ASSERT is needed because boxes.shown()[0] is read below whenever the value is an
        // anomaly.
        ASSERT_EQ(boxes.shown().size(), anomaly ? 1u : 0u);
        if (anomaly) {
            EXPECT_EQ(boxes.shown()[0].kind, QStringLiteral("warning"));
            EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("輸入異常..!"));
        }
    }
    EXPECT_FALSE(dataModule.SQLConnection1.connected());
}

} // namespace
