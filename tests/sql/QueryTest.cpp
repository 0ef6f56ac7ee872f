// Query objects against the real server: named parameters, every kind of
// result column, the text and number readings, and statement reuse.

#include "ScopedTimeZone.h"
#include "StoredValues.h"
#include "TestDatabase.h"
#include "ValuePrinter.h"
#include "sql/DatabaseError.h"
#include "sql/SQLConnection.h"
#include "sql/SQLQuery.h"
#include "sql/UsageError.h"

#include <functional>

#include <gtest/gtest.h>

using sql::DatabaseError;
using sql::FieldKind;
using sql::SQLConnection;
using sql::SQLQuery;
using sql::UsageError;
using sql::Value;
using testing_support::ScopedTimeZone;
using testing_support::StoredValue;
using testing_support::storedValues;
using testing_support::TestDatabase;

namespace {

// The query's statement is refused before it is sent, naming `parameter`.
void expectRefusedBeforeSending(SQLQuery& query, const char* parameter) {
    // Only ArgumentError counts as the refusal; an error of another type leaves this helper and
    // fails the calling test. A statement that goes through is recorded and the test continues, so
    // later checks still show what it stored.
    try {
        query.execSql();
        ADD_FAILURE() << "no error";
    } catch (const ArgumentError& error) {
        EXPECT_TRUE(error.message().contains(QLatin1String(parameter)))
            << error.message().toStdString();
    }
}

// Gives each test a query on a connection that is still closed; the first statement opens it. The
// query holds a pointer to the connection, and members are destroyed in reverse order, so the
// query goes first, then the connection, then the database object.
class Query : public ::testing::Test {
protected:
    Query() { connection.params().setLines(db.connectionLines()); }

    TestDatabase db;
    SQLConnection connection;
    SQLQuery query{&connection};
};

TEST_F(Query, RepeatedNameBindsEveryPlace) {
    // :ID and :id are one parameter, since names are compared without regard to case. It is listed
    // once, in capitals and in order of first appearance, and setting it under either spelling
    // fills both places.
    query.addSql(QStringLiteral("INSERT INTO CUSTOMER (CORP_ID, CORP_NAME, PARANT_CORP)"));
    query.addSql(QStringLiteral(" VALUES (:ID, :NAME, :id)"));
    EXPECT_EQ(query.paramNames(), QStringList({"ID", "NAME"}));
    query.setParam(QStringLiteral("id"), QStringLiteral("C01"));
    query.setParam(QStringLiteral("NAME"), QStringLiteral("大同文具行"));
    // The count is that of the rows changed, which for this INSERT is one.
    EXPECT_EQ(query.execSqlCountingRows(), 1u);

    const auto rows =
        db.query(QStringLiteral("SELECT CORP_ID, CORP_NAME, PARANT_CORP FROM CUSTOMER"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], QStringLiteral("C01"));
    EXPECT_EQ(rows[0][1], QStringLiteral("大同文具行"));
    EXPECT_EQ(rows[0][2], QStringLiteral("C01"));
}

TEST_F(Query, ColonsInsideLiteralsAndCommentsAreNoParameters) {
    // The first piece ends in a line comment, so the pieces must be joined by a line break; on one
    // line, VALUES would be part of the comment.
    query.addSql(QStringLiteral("INSERT INTO CUSTOMER (CORP_ID, CORP_NAME) -- :NOTE here"));
    // The doubled apostrophe does not end the literal, so :ID stays text. :ALSO lies in a block
    // comment, which leaves NAME as the only parameter.
    query.addSql(QStringLiteral("VALUES ('it''s :ID', /* :ALSO */ :NAME)"));
    EXPECT_EQ(query.paramNames(), QStringList({"NAME"}));
    // A value is sent apart from the statement, so its colon and apostrophes need no quoting and
    // are not searched for parameters.
    query.setParam(QStringLiteral("NAME"), QStringLiteral("a:b 'quoted'"));
    query.execSql();
    const auto rows = db.query(QStringLiteral("SELECT CORP_ID, CORP_NAME FROM CUSTOMER"));
    EXPECT_EQ(rows[0][0], QStringLiteral("it's :ID"));
    EXPECT_EQ(rows[0][1], QStringLiteral("a:b 'quoted'"));
}

// Both faults are found by the query object: a name the text does not have, when it is set, and a
// parameter without a value, when the statement is run. An unset parameter is not taken as NULL.
TEST_F(Query, UnknownOrUnboundParametersAreRefused) {
    query.addSql(QStringLiteral("SELECT * FROM CUSTOMER WHERE CORP_ID = :ID"));
    EXPECT_THROW(query.setParam(QStringLiteral("OTHER"), 1), UsageError);
    EXPECT_THROW(query.open(), UsageError);
}

// A parameter or field name that the statement does not have is the calling
// code's fault, not the database's: a handler that deals with what the
// database refused does not take it for one of those, and the error's text,
// which the error box shows, names what was asked for as it was written.
TEST_F(Query, UnknownNamesAreTheCallersFaultsWithTheirOwnTexts) {
    query.addSql(QStringLiteral("SELECT CORP_ID FROM CUSTOMER WHERE CORP_ID = :ID"));
    // Runs `use` and returns the text of the error it throws. DatabaseError is caught first, so it
    // is reported even if it should also be a ProgramError; with no error the empty result fails
    // the caller's comparison.
    const auto fault = [](const std::function<void()>& use) -> QString {
        try {
            use();
        } catch (const DatabaseError& error) {
            ADD_FAILURE() << "taken for the database's: " << error.what();
        } catch (const ProgramError& error) {
            EXPECT_EQ(error.typeName(), QStringLiteral("UsageError"));
            return QString::fromUtf8(error.what());
        }
        return {};
    };
    EXPECT_EQ(fault([&] { query.setParam(QStringLiteral("Other_Id"), 1); }),
              QStringLiteral("Parameter 'Other_Id' not found"));
    query.setParam(QStringLiteral("id"), QStringLiteral("C01"));
    query.open();
    EXPECT_EQ(fault([&] { query.fieldByName(QStringLiteral("Corp_Name")); }),
              QStringLiteral("Field 'Corp_Name' not found"));
    // CUSTOMER has no rows here. A column the statement does have is still found, in any letter
    // case, and reads as null.
    EXPECT_TRUE(query.fieldByName(QStringLiteral("corp_id")).isNull());
}

// The kind of a value need not match its column: a text goes to the numeric PRICE_NO and the
// server converts it, so a text that is no number is refused by the server as well.
TEST_F(Query, TypedParametersAreConvertedByTheServer) {
    query.addSql(QStringLiteral("INSERT INTO PROD_PRICE (PROD_ID, PRICE_NO, DEFINE_PRICE)"));
    query.addSql(QStringLiteral(" VALUES (:PROD_ID, :PRICE_NO, :DEFINE_PRICE)"));
    // An empty Value is sent as NULL, which differs from setting no value at all.
    query.setParam(QStringLiteral("PROD_ID"), Value());
    query.setParam(QStringLiteral("PRICE_NO"), QStringLiteral("12"));
    query.setParam(QStringLiteral("DEFINE_PRICE"), 2);
    query.execSql();
    const auto rows =
        db.query(QStringLiteral("SELECT PROD_ID, PRICE_NO, DEFINE_PRICE FROM PROD_PRICE"));
    EXPECT_EQ(rows[0][0], std::nullopt);
    EXPECT_EQ(rows[0][1], QStringLiteral("12"));
    EXPECT_EQ(rows[0][2], QStringLiteral("2"));

    // Only this value changes; the other two parameters keep theirs from the run before, so the
    // statement can run again without setting them.
    query.setParam(QStringLiteral("PRICE_NO"), QStringLiteral("12a"));
    try {
        query.execSql();
        ADD_FAILURE() << "no error";
    } catch (const DatabaseError& error) {
        EXPECT_TRUE(error.message().contains(QLatin1String("conversion error")))
            << error.message().toStdString();
    }
}

TEST_F(Query, EveryColumnKindReadsBack) {
    db.execute(QStringLiteral(
        "CREATE TABLE KINDS (T VARCHAR(20), C CHAR(3), S SMALLINT, I INTEGER, B BIGINT, "
        "F FLOAT, D DOUBLE PRECISION, N NUMERIC(12,2), DT DATE, TM TIME, TS TIMESTAMP, "
        "BO BOOLEAN, BL BLOB SUB_TYPE TEXT, OC CHAR(4) CHARACTER SET OCTETS, BB BLOB SUB_TYPE 0)"));
    // The values sit at edges: 9007199254740993 is 2^53 + 1, which a double cannot hold, so it
    // would come back changed if BIGINT went through one. x'C328' is not valid UTF-8 and has to
    // stay bytes, and x'00FF0A' is one byte short of its CHAR(4).
    db.execute(QStringLiteral(
        "INSERT INTO KINDS VALUES ('期初帳款', 'ab', -7, 2147483647, 9007199254740993, 1.5, "
        "1234.567890123456789, -12.50, '2011-02-19', '13:45:12.345', '2024-02-29 23:59:58', "
        "TRUE, '長文字 text', x'00FF0A', x'C328')"));
    // A row of nulls, sorted last below, so the filled row is read first.
    db.execute(QStringLiteral("INSERT INTO KINDS (T) VALUES (NULL)"));

    query.addSql(QStringLiteral("SELECT * FROM KINDS ORDER BY T NULLS LAST"));
    query.open();
    ASSERT_EQ(query.recordCount(), 2);

    // `length` counts characters for text and bytes for OCTETS. The other kinds have a fixed size
    // by kind and not by declaration: SMALLINT and INTEGER both report 8.
    struct Expected {
        const char* column;
        FieldKind kind;
        int length;
        QString text;
    };
    // The texts are for display: doubles keep 15 significant digits, NUMERIC drops trailing zeros
    // (-12.50 gives -12.5), times drop their milliseconds, and bytes appear as hexadecimal digits.
    const std::vector<Expected> expected = {
        {"T", FieldKind::Text, 20, QStringLiteral("期初帳款")},
        {"C", FieldKind::Text, 3, QStringLiteral("ab ")},
        {"S", FieldKind::Integer, 8, QStringLiteral("-7")},
        {"I", FieldKind::Integer, 8, QStringLiteral("2147483647")},
        {"B", FieldKind::BigInt, 8, QStringLiteral("9007199254740993")},
        {"F", FieldKind::Double, 8, QStringLiteral("1.5")},
        {"D", FieldKind::Double, 8, QStringLiteral("1234.56789012346")},
        {"N", FieldKind::Numeric, 8, QStringLiteral("-12.5")},
        {"DT", FieldKind::Date, 4, QStringLiteral("2011/02/19")},
        {"TM", FieldKind::Time, 4, QStringLiteral("13:45:12")},
        {"TS", FieldKind::Timestamp, 8, QStringLiteral("2024/02/29 23:59:58")},
        {"BO", FieldKind::Boolean, 1, QStringLiteral("True")},
        {"BL", FieldKind::Blob, 8, QStringLiteral("長文字 text")},
        {"OC", FieldKind::Bytes, 4, QStringLiteral("00FF0A00")},
        {"BB", FieldKind::BinaryBlob, 8, QStringLiteral("C328")},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.column);
        const int index = query.result().columnIndex(QLatin1String(e.column));
        ASSERT_GE(index, 0);
        EXPECT_EQ(query.columns()[index].kind, e.kind);
        EXPECT_EQ(query.columns()[index].length, e.length);
        EXPECT_EQ(query.fieldByName(QLatin1String(e.column)).asText(), e.text);
    }
    // A scale of -2 means that the stored whole number counts hundredths: -12.50 is -1250.
    EXPECT_EQ(query.columns()[query.result().columnIndex("N")].scale, -2);
    EXPECT_EQ(query.columns()[0].relation, QStringLiteral("KINDS"));
    // The milliseconds that the text 13:45:12 leaves out are still in the value.
    EXPECT_EQ(query.fieldByName("TM").time()->msec(), 345);

    // On the row of nulls each kind must read as null and not as zero or an empty text.
    query.next();
    for (const Expected& e : expected)
        EXPECT_TRUE(query.fieldByName(QLatin1String(e.column)).isNull()) << e.column;
    query.next();
    EXPECT_TRUE(query.eof());
    // An unknown name is the caller's fault even when the query stands behind its last row.
    EXPECT_THROW(query.fieldByName(QStringLiteral("NOPE")), UsageError);
}

TEST_F(Query, ChineseTextAndDoublesRoundTripThroughParameters) {
    query.addSql(
        QStringLiteral("INSERT INTO CUSTOMER_ACCOUNTS (CORP_ID, BEFORE_NOTPAY) VALUES (:A, :B)"));
    query.setParam(QStringLiteral("A"), QStringLiteral("客戶期初帳款開帳作業"));
    // More digits than a double holds; the compiler rounds the literal to the nearest double, and
    // that is the value to be kept.
    query.setParam(QStringLiteral("B"), 1234.567890123456789);
    query.execSql();

    SQLQuery reader(&connection);
    reader.addSql(QStringLiteral("SELECT CORP_ID, BEFORE_NOTPAY FROM CUSTOMER_ACCOUNTS"));
    reader.open();
    EXPECT_EQ(reader.fieldByName("CORP_ID").asText(), QStringLiteral("客戶期初帳款開帳作業"));
    // Compared exactly, because the number travels as a double in both directions. Only asText()
    // shortens it to 15 digits.
    EXPECT_EQ(*reader.fieldByName("BEFORE_NOTPAY").floating(), 1234.567890123456789);
    EXPECT_EQ(reader.fieldByName("BEFORE_NOTPAY").asText(), QStringLiteral("1234.56789012346"));
}

// A statement that returns at most one row can answer with nulls when it changed nothing, so the
// program has to tell "no row" from "a row of nulls".
TEST_F(Query, SingleRowStatementsGiveARowOnlyWhenTheyChangedOne) {
    db.execute(QStringLiteral("INSERT INTO CUSTSALE_NUM (BILL_DATE) VALUES ('20261215')"));
    // The procedure returns a NULL and still counts as one row. The values alone therefore cannot
    // decide; an UPDATE or DELETE has to be judged by whether it changed a row.
    db.execute(QStringLiteral(
        "CREATE PROCEDURE CHANGES_NOTHING RETURNS (N INTEGER) AS BEGIN N = NULL; END"));
    const std::vector<std::pair<const char*, int>> cases = {
        {"UPDATE CUSTSALE_NUM SET LAST_ID = 1 WHERE BILL_DATE = 'none' RETURNING LAST_ID", 0},
        {"DELETE FROM CUSTSALE_NUM WHERE BILL_DATE = 'none' RETURNING LAST_ID", 0},
        {"UPDATE CUSTSALE_NUM SET CHG_DATE = 'x' WHERE BILL_DATE = '20261215' RETURNING LAST_ID",
         1},
        {"EXECUTE PROCEDURE CHANGES_NOTHING", 1},
    };
    for (const auto& [text, rows] : cases) {
        SCOPED_TRACE(text);
        query.setSql(QString::fromLatin1(text));
        query.open();
        EXPECT_EQ(query.recordCount(), rows);
    }
}

// One prepared statement, run again with values of other kinds and lengths:
// each run sends its own values.
TEST_F(Query, ARepeatedStatementSendsEachRunsValuesWhateverTheirKinds) {
    const QString longText(200, u'長');       // the column's whole length
    const QString overLong(201, QChar(u'x')); // one more than it holds
    // The second part is the text stored, or, for the over-long value, part of the error expected.
    // The order matters: nulls, short texts and numbers follow longer values of other kinds, so
    // leftovers of an earlier run would show. The case after the error proves that the statement
    // can still be used.
    const std::vector<std::pair<Value, std::optional<QString>>> cases = {
        {QStringLiteral("short"), QStringLiteral("short")},
        {QByteArray("bytes that are text"), QStringLiteral("bytes that are text")},
        {Value(), std::nullopt},
        {12, QStringLiteral("12")},
        {1.5, QStringLiteral("1.500000000000000")},
        {longText, longText},
        {QStringLiteral("x"), QStringLiteral("x")},
        {Value(), std::nullopt},
        {Value(), std::nullopt},
        {Value(sql::Numeric{-12345, -3}), QStringLiteral("-12.345")},
        {Value(sql::Numeric{125, -1}), QStringLiteral("12.5")},
        {overLong, QStringLiteral("string right truncation")},
        {QStringLiteral("after"), QStringLiteral("after")},
    };
    query.addSql(
        QStringLiteral("INSERT INTO PARAM_DEFINE (PARAM_ID, PARAM_VALUE) VALUES (:ID, :V)"));
    // Collects only the values whose insert succeeded, so the refused one has no place in the
    // comparison: thirteen runs leave twelve rows.
    std::vector<std::optional<QString>> expected;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        query.setParam(QStringLiteral("ID"), QString::number(i));
        query.setParam(QStringLiteral("V"), cases[i].first);
        try {
            query.execSql();
            expected.push_back(cases[i].second);
        } catch (const DatabaseError& error) {
            EXPECT_TRUE(error.message().contains(*cases[i].second)) << i;
        }
    }
    // PARAM_ID is text, in which "10" sorts before "2"; the cast restores the order in which the
    // cases ran.
    const auto rows = db.query(
        QStringLiteral("SELECT PARAM_VALUE FROM PARAM_DEFINE ORDER BY CAST(PARAM_ID AS INTEGER)"));
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(rows[i][0], expected[i]) << i;
}

// A full statement cache gives up its least recently used statement: one in
// constant use stays prepared, as the same statement, however many other
// texts pass through.
TEST_F(Query, AStatementInConstantUseStaysPreparedWhileOthersComeAndGo) {
    const QString hot = QStringLiteral("SELECT 'hot' FROM RDB$DATABASE");
    const QString cold = QStringLiteral("SELECT 'cold' FROM RDB$DATABASE");
    // Sets the text again on each call, so the prepared statement can only be found again by its
    // text.
    const auto run = [this](const QString& text) {
        query.setSql(text);
        query.open();
        return query.result().rows[0][0].asText();
    };
    // The number of the program's attachment, by which `db` can look from outside at the
    // statements that attachment keeps on the server.
    const QString attachment = run(QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE"));
    // Finds the statements with exactly this text. Apostrophes are doubled because the text stands
    // in a literal, and both values go to a single arg() call, so nothing in the text is taken for
    // a place marker.
    const auto statements = [&](const QString& text) {
        return db.query(QStringLiteral("SELECT MON$STATEMENT_ID FROM MON$STATEMENTS WHERE "
                                       "MON$ATTACHMENT_ID = %1 AND MON$SQL_TEXT = '%2'")
                            .arg(attachment, QString(text).replace(u'\'', QLatin1String("''"))));
    };
    // Both are prepared before the flood; only `hot` is run again in it.
    run(cold);
    run(hot);
    const auto hotStatement = statements(hot);
    ASSERT_EQ(hotStatement.size(), 1u);
    // Each round uses `hot` and then a text not seen before, so `hot` stays among the most
    // recently used however many texts go by.
    for (int i = 0; i < 300; ++i) {
        run(hot);
        run(QStringLiteral("SELECT %1 FROM RDB$DATABASE").arg(i));
    }
    // The same statement id as before means that it was kept and not prepared anew.
    EXPECT_EQ(statements(hot), hotStatement);
    EXPECT_TRUE(statements(cold).empty());
    // More than 300 texts were run, so this bound shows that statements dropped from the cache are
    // freed on the server too.
    EXPECT_LE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM MON$STATEMENTS WHERE "
                                       "MON$ATTACHMENT_ID = %1")
                            .arg(attachment))
                  ->toInt(),
              130);
}

TEST_F(Query, TooLongTextGivesTheServersTruncationError) {
    // TAX_FLAG is shorter than the three characters sent.
    query.addSql(QStringLiteral("INSERT INTO CUSTOMER (TAX_FLAG) VALUES (:T)"));
    query.setParam(QStringLiteral("T"), QStringLiteral("123"));
    try {
        query.execSql();
        ADD_FAILURE() << "no error";
    } catch (const DatabaseError& error) {
        // 22001 is the SQLSTATE for text cut off on the right; callers can go by it without
        // reading the message.
        EXPECT_EQ(error.sqlState(), QStringLiteral("22001"));
        EXPECT_TRUE(error.message().contains(QLatin1String("string right truncation")));
    }
}

TEST_F(Query, ReusedTextSeesColumnsAddedByLaterDdl) {
    query.addSql(QStringLiteral("SELECT * FROM PROD_CHGDATA"));
    // This leaves a prepared statement that knows two columns. Run again as it is after the ALTER,
    // it would not show the third.
    query.open();
    EXPECT_EQ(query.columns().size(), 2u);

    SQLQuery ddl(&connection);
    ddl.addSql(QStringLiteral("ALTER TABLE PROD_CHGDATA ADD EXTRA VARCHAR(5)"));
    ddl.execSql();

    // The text stays the same across close() and open(), so only a fresh preparation can bring the
    // new column.
    query.close();
    query.open();
    EXPECT_EQ(query.columns().size(), 3u);

    ddl.clearSql();
    ddl.addSql(QStringLiteral("DROP TABLE PROD_CHGDATA"));
    // `query` still has its result and its text here, and neither may keep the table in use on the
    // server.
    EXPECT_NO_THROW(ddl.execSql());
}

// Changing the text drops the result at once, and the values with it, even though the new text has
// a parameter of the same name.
TEST_F(Query, ChangingTheTextForgetsTheResultAndTheValues) {
    query.addSql(QStringLiteral("SELECT 1 AS ONE FROM RDB$DATABASE WHERE 1 = :X"));
    query.setParam(QStringLiteral("X"), 1);
    query.open();
    EXPECT_TRUE(query.active());
    EXPECT_EQ(query.fieldByName("ONE").asText(), QStringLiteral("1"));
    query.clearSql();
    EXPECT_FALSE(query.active());
    query.addSql(QStringLiteral("SELECT 1 FROM RDB$DATABASE WHERE 1 = :X"));
    // X had a value for the old text. Needing a new one keeps a value from slipping unnoticed into
    // another statement.
    EXPECT_THROW(query.open(), UsageError);
}

// A statement run once per row sets its text anew for each: the same text
// forgets the result and every value as another text would, and each run
// sends its own values.
TEST_F(Query, SettingTheSameTextAgainForgetsTheResultAndTheValues) {
    // Two parameters in three places: X is written in both cases and read twice, which shows that
    // each place gets the value of its own name.
    const QString text = QStringLiteral("SELECT CAST(:X AS VARCHAR(1)) || CAST(:y AS VARCHAR(1)) "
                                        "AS XY, CAST(:x AS VARCHAR(1)) AS X FROM RDB$DATABASE");
    // The second round sets the same text as the first, so a shortcut for unchanged text would
    // show here as "ab" or an open result.
    for (const auto& [x, y] : {std::pair{"a", "b"}, std::pair{"c", "d"}}) {
        query.setSql(text);
        EXPECT_FALSE(query.active());
        EXPECT_EQ(query.paramNames(), QStringList({"X", "Y"}));
        query.setParam(QStringLiteral("x"), x);
        // Only X is set. In the second round this throws only if the Y of the first was really
        // forgotten.
        EXPECT_THROW(query.open(), UsageError);
        query.setParam(QStringLiteral("Y"), y);
        query.open();
        EXPECT_EQ(query.fieldByName("XY").asText(), QString::fromLatin1(x) + QLatin1String(y));
        EXPECT_EQ(query.fieldByName("X").asText(), QLatin1String(x));
    }
}

// Query objects that take turns with the same texts each bind their own
// values, and a text runs as its writer says: the program's plain read in a
// read-only transaction, a caller's as given, even where the other wrote
// the same text before.
TEST_F(Query, EachQueryRunsItsTextAsItsWriterSays) {
    // A SELECT from this procedure inserts a row, so the text looks like a plain read but fails in
    // a read-only transaction.
    db.execute(QStringLiteral(
        "CREATE PROCEDURE WRITE_PARAM (ID VARCHAR(30)) RETURNS (DONE INTEGER) AS BEGIN "
        "INSERT INTO PARAM_DEFINE (PARAM_ID, PARAM_VALUE) VALUES (:ID, 'w'); DONE = 1; SUSPEND; "
        "END"));
    const QString write = QStringLiteral("SELECT DONE FROM WRITE_PARAM(:ID)");
    const QString read =
        QStringLiteral("SELECT COUNT(*) AS N FROM PARAM_DEFINE WHERE PARAM_ID = :ID");
    SQLQuery caller(&connection);
    // Marks the text as a caller's, so it is not run read-only as the program's own SELECT is.
    caller.setOrigin(sql::Origin::Caller);
    // In the second round both query objects have used the text before, so a statement prepared
    // for one must not bring its kind of transaction to the other.
    for (const QString& id : {QStringLiteral("A"), QStringLiteral("B")}) {
        SCOPED_TRACE(id.toStdString());
        query.setSql(write);
        query.setParam(QStringLiteral("ID"), QStringLiteral("program ") + id);
        EXPECT_THROW(query.open(), DatabaseError);
        caller.setSql(write);
        caller.setParam(QStringLiteral("ID"), QStringLiteral("caller ") + id);
        caller.open();
        EXPECT_EQ(caller.fieldByName("DONE").asText(), QStringLiteral("1"));
        // The ids tell the writers apart: "program A" must have no row and "caller A" exactly one.
        for (const auto& [writer, count] :
             {std::pair{"program ", "0"}, std::pair{"caller ", "1"}}) {
            query.setSql(read);
            query.setParam(QStringLiteral("ID"), QLatin1String(writer) + id);
            query.open();
            EXPECT_EQ(query.fieldByName("N").asText(), QLatin1String(count)) << writer;
        }
    }
}

// The database's date-times have no zone: each is read, written back and
// shown as the wall-clock value stored, also where the workstation's zone
// skips that hour (Taiwan's daylight-saving days of the 1970s, Berlin's
// spring change) or passes it twice (Berlin's autumn change).
TEST_F(Query, DateTimesAreTheStoredWallClockInEveryZone) {
    // One wall-clock time, together with the zone the workstation is put in while it is read and
    // written.
    struct Case {
        const char* zone;
        QDate date;
        QTime time;
        bool skipped; // the zone skips this hour on this day
    };
    const std::vector<Case> cases = {
        {"Asia/Taipei", QDate(1974, 4, 1), QTime(0, 0), true},
        {"Asia/Taipei", QDate(1975, 4, 1), QTime(0, 30, 15), true},
        {"Asia/Taipei", QDate(1979, 7, 1), QTime(0, 59, 59, 999), true},
        {"Europe/Berlin", QDate(2024, 3, 31), QTime(2, 30), true},
        {"Europe/Berlin", QDate(2024, 10, 27), QTime(2, 30), false},
        {"Europe/Berlin", QDate(2024, 7, 1), QTime(12, 0), false},
    };
    db.execute(QStringLiteral("CREATE TABLE STAMPS (ID INTEGER, TS TIMESTAMP, COPIED TIMESTAMP)"));
    int id = 0;
    for (const Case& c : cases) {
        const QString shown = c.date.toString(QStringLiteral("yyyy/MM/dd ")) +
                              c.time.toString(QStringLiteral("HH:mm:ss"));
        SCOPED_TRACE(std::string(c.zone) + " " + shown.toStdString());
        // Holds for this round only and ends with the block, before the next case sets its own
        // zone.
        const ScopedTimeZone zone(c.zone);
        // In a zone that skips this hour, a local date-time made from it is invalid. The check
        // proves that the zone took effect; without it the round could succeed in a zone where the
        // hour is an ordinary one.
        ASSERT_EQ(QDateTime(c.date, c.time).isValid(), !c.skipped) << "the zone is not in effect";
        // Stored through a literal, so the reference value passes through no date-time of the
        // program.
        db.execute(QStringLiteral("INSERT INTO STAMPS (ID, TS) VALUES (%1, '%2')")
                       .arg(++id)
                       .arg(c.date.toString(Qt::ISODate) + u' ' +
                            c.time.toString(QStringLiteral("HH:mm:ss.zzz"))));

        query.setSql(QStringLiteral("SELECT TS FROM STAMPS WHERE ID = :ID"));
        query.setParam(QStringLiteral("ID"), id);
        query.open();
        const Value stamp = query.fieldByName(QStringLiteral("TS"));
        ASSERT_TRUE(stamp.timestamp());
        // Valid even in a skipped hour, where a date-time of the local zone is not.
        EXPECT_TRUE(stamp.timestamp()->isValid());
        EXPECT_EQ(stamp.timestamp()->date(), c.date);
        EXPECT_EQ(stamp.timestamp()->time(), c.time);
        // The text leaves the milliseconds out and does not round: 00:59:59.999 is shown as
        // 00:59:59.
        EXPECT_EQ(stamp.asText(), shown);

        SQLQuery writer(&connection);
        // Writes the value just read back beside the original, so the server itself can compare
        // the two.
        writer.setSql(QStringLiteral("UPDATE STAMPS SET COPIED = :TS WHERE ID = :ID"));
        writer.setParam(QStringLiteral("TS"), stamp);
        writer.setParam(QStringLiteral("ID"), id);
        writer.execSql();
        // A date-time of the workstation's zone, as a caller makes one.
        writer.setSql(QStringLiteral("INSERT INTO STAMPS (ID, COPIED) VALUES (-:ID, :TS)"));
        // In a skipped hour this date-time is invalid, yet its date and time are still what must
        // be stored. The row gets the negative id, which keeps it apart from the original.
        writer.setParam(QStringLiteral("TS"), Value(QDateTime(c.date, c.time)));
        writer.setParam(QStringLiteral("ID"), id);
        writer.execSql();
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM STAMPS WHERE ID = %1 "
                                           "AND COPIED = TS")
                                .arg(id)),
                  QStringLiteral("1"));
        // Joins the row with the negative id to its original; the count is 1 only if the local
        // date-time was stored as the same wall-clock time.
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM STAMPS A JOIN STAMPS B "
                                           "ON B.ID = -A.ID AND B.COPIED = A.TS WHERE A.ID = %1")
                                .arg(id)),
                  QStringLiteral("1"));
    }
}

TEST_F(Query, TimeParametersKeepTheirMilliseconds) {
    db.execute(QStringLiteral("CREATE TABLE TIMES (TM TIME, TS TIMESTAMP)"));
    // The server keeps ten-thousandths of a second, so 450 milliseconds appear below as .4500.
    const QTime time(10, 20, 30, 450);
    query.setSql(QStringLiteral("INSERT INTO TIMES VALUES (:TM, :TS)"));
    query.setParam(QStringLiteral("TM"), time);
    query.setParam(QStringLiteral("TS"), QDateTime(QDate(2026, 12, 15), time));
    query.execSql();
    // Cast by the server to text, so the fraction is seen as stored and not as the program reads
    // it.
    EXPECT_EQ(db.query(QStringLiteral("SELECT CAST(TM AS VARCHAR(20)), CAST(TS AS VARCHAR(30)) "
                                      "FROM TIMES")),
              (std::vector<testing_support::TextRow>{
                  {QStringLiteral("10:20:30.4500"), QStringLiteral("2026-12-15 10:20:30.4500")}}));

    query.setSql(QStringLiteral("SELECT TM, TS FROM TIMES"));
    query.open();
    EXPECT_EQ(*query.fieldByName(QStringLiteral("TM")).time(), time);
    EXPECT_EQ(query.fieldByName(QStringLiteral("TS")).timestamp()->time(), time);
}

// A VARCHAR parameter takes at most 32,765 bytes; a longer text is refused,
// naming its parameter, before anything is sent. A BLOB parameter takes any
// length.
// A text longer than its column is refused before it is sent, in the
// server's words with the column and the lengths; a blob takes any length.
TEST_F(Query, TextsLongerThanAParameterTakesAreRefusedUnlessItIsABlob) {
    // 8191 characters of up to four bytes make 32,764 bytes, just within what a VARCHAR parameter
    // can carry.
    db.execute(
        QStringLiteral("CREATE TABLE NOTES (ID INTEGER, V VARCHAR(8191), B BLOB SUB_TYPE TEXT)"));
    const QString limit(32765, u'x');
    // The flag tells whether the text fits the parameter in bytes. It says nothing of the column:
    // 32,765 times "x" fits the parameter but is far beyond 8191 characters.
    const std::vector<std::pair<QString, bool>> cases = {
        {QString(8191, u'長'), true},   // 24,573 bytes
        {limit, true},                  // refused by the column, not the slot
        {limit + u'x', false},          // 32,766 bytes
        {QString(65537, u'x'), false},  // a two-byte length would read 1
        {QString(21846, u'長'), false}, // 65,538 bytes
        {QString(100000, u'長'), false},
    };
    int id = 0;
    for (const auto& [text, fitsTheSlot] : cases) {
        SCOPED_TRACE(text.size());
        ++id;
        query.setSql(QStringLiteral("INSERT INTO NOTES (ID, V) VALUES (:ID, :LONG_TEXT)"));
        query.setParam(QStringLiteral("ID"), id);
        query.setParam(QStringLiteral("LONG_TEXT"), text);
        if (fitsTheSlot) {
            try {
                query.execSql();
                // Of the texts that fit the parameter, only the one that fills the column exactly
                // may be stored.
                EXPECT_EQ(text.size(), 8191);
            } catch (const DatabaseError& error) {
                EXPECT_EQ(error.sqlState(), QStringLiteral("22001"));
            }
        } else {
            try {
                query.execSql();
                ADD_FAILURE() << "no error";
            } catch (const DatabaseError& error) {
                EXPECT_EQ(error.sqlState(), QStringLiteral("22001"));
                // The length is given in characters, not bytes: the text of 21,846 characters is
                // reported with that number, though it takes 65,538 bytes.
                EXPECT_TRUE(error.message().endsWith(
                    QStringLiteral(
                        "說明：資料太長：欄位 LONG_TEXT 最多可存 8191 個字，這筆資料有 %1 個字。")
                        .arg(text.size())))
                    << error.message().toStdString();
            }
        }
        // The same text goes to the blob under the negative id, so the counts of positive ids at
        // the end see only what V accepted.
        query.setSql(QStringLiteral("INSERT INTO NOTES (ID, B) VALUES (-:ID, :LONG_TEXT)"));
        query.setParam(QStringLiteral("ID"), id);
        query.setParam(QStringLiteral("LONG_TEXT"), text);
        query.execSql();
        query.setSql(QStringLiteral("SELECT V, B FROM NOTES WHERE ID = :ID"));
        query.setParam(QStringLiteral("ID"), -id);
        query.open();
        // Compared in full, since a blob must keep even the 300,000 bytes of the longest text.
        EXPECT_EQ(query.fieldByName(QStringLiteral("B")).asText(), text);
    }
    // A text for a parameter of no text type has no column's length to
    // meet: beyond what a parameter can carry, it is the caller's fault.
    query.setSql(QStringLiteral("INSERT INTO NOTES (ID) VALUES (:LONG_TEXT)"));
    query.setParam(QStringLiteral("LONG_TEXT"), QString(65537, u'1'));
    expectRefusedBeforeSending(query, "LONG_TEXT");
    // Of all the attempts on V only the first text was stored, and the next check finds it at its
    // full length.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM NOTES WHERE ID > 0")),
              QStringLiteral("1"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT CHAR_LENGTH(V) FROM NOTES WHERE ID > 0")),
              QStringLiteral("8191"));
}

// An over-long text is refused and stores nothing, in any script.
TEST_F(Query, OverLongTextIsRefusedAndStoresNothing) {
    // VARCHAR(2) in UTF8 has room for eight bytes. "123" needs only three and would pass a check
    // by bytes; the others need nine and twelve. An empty state means that any DatabaseError will
    // do.
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("123"), QStringLiteral("22001")},
        {QStringLiteral("大同中"), QString()},
        {QStringLiteral("𠀋𠀋𠀋"), QStringLiteral("22001")},
    };
    db.execute(QStringLiteral("CREATE TABLE SHORT_TEXTS (V VARCHAR(2))"));
    query.setSql(QStringLiteral("INSERT INTO SHORT_TEXTS VALUES (:V)"));
    // The text is set once and only the value changes, so each run also follows a refused one.
    for (const auto& [text, sqlState] : cases) {
        SCOPED_TRACE(text.toStdString());
        query.setParam(QStringLiteral("V"), text);
        try {
            query.execSql();
            ADD_FAILURE() << "no error";
        } catch (const DatabaseError& error) {
            if (!sqlState.isEmpty()) {
                EXPECT_EQ(error.sqlState(), sqlState) << error.message().toStdString();
            }
        }
    }
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM SHORT_TEXTS")), QStringLiteral("0"));
}

// Bytes that are no text and times to 1/10000 s, written by literals, read
// as the values that isql-fb shows stored.
TEST_F(Query, BytesAndTenThousandthsReadAsStored) {
    testing_support::createStoredValuesByLiterals(db);
    // What isql shows is a second witness, independent of how the program reads.
    const auto shown = testing_support::shownByIsql(db);
    query.setSql(QStringLiteral("SELECT * FROM STORED_VALUES ORDER BY ID"));
    query.open();
    ASSERT_EQ(static_cast<std::size_t>(query.recordCount()), storedValues().size());
    ASSERT_EQ(shown.size(), storedValues().size());
    for (std::size_t i = 0; i < storedValues().size(); ++i) {
        const StoredValue& c = storedValues()[i];
        SCOPED_TRACE(c.what);
        // First makes sure that the literal was stored as meant; a difference in the next check
        // then lies in the program's reading.
        EXPECT_EQ(shown[i], testing_support::isqlText(c.value));
        const int column = query.result().columnIndex(QLatin1String(c.column));
        EXPECT_EQ(query.result().rows[i][static_cast<std::size_t>(column)], c.value);
    }

    struct Expected {
        const char* column;
        FieldKind kind;
        int length;
    };
    // The byte columns report their declared length in bytes, and the blob and the times their
    // fixed sizes.
    for (const Expected& e : std::vector<Expected>{{"G", FieldKind::Bytes, 16},
                                                   {"V", FieldKind::Bytes, 40},
                                                   {"BL", FieldKind::BinaryBlob, 8},
                                                   {"TM", FieldKind::Time, 4},
                                                   {"TS", FieldKind::Timestamp, 8}}) {
        SCOPED_TRACE(e.column);
        const int index = query.result().columnIndex(QLatin1String(e.column));
        ASSERT_GE(index, 0);
        EXPECT_EQ(query.columns()[index].kind, e.kind);
        EXPECT_EQ(query.columns()[index].length, e.length);
    }
}

// The same values written through one statement's parameters, whatever the
// kinds of the run before, are stored as isql-fb shows them.
TEST_F(Query, BytesAndTenThousandthsAreWrittenAsGiven) {
    testing_support::createStoredValues(db);
    // The text is set once for all the runs, so each value is bound to a statement that has
    // carried other kinds before.
    query.setSql(QStringLiteral("INSERT INTO STORED_VALUES (ID, G, V, BL, TM, TS) "
                                "VALUES (:ID, :G, :V, :BL, :TM, :TS)"));
    int id = 0;
    for (const StoredValue& c : storedValues()) {
        SCOPED_TRACE(c.what);
        // The ids follow the order of the list, by which the rows shown are matched with the
        // values below.
        query.setParam(QStringLiteral("ID"), ++id);
        // Only the column the case is about gets its value and the others get null, so a parameter
        // changes between null and a value from run to run.
        for (const char* column : {"G", "V", "BL", "TM", "TS"})
            query.setParam(QLatin1String(column),
                           qstrcmp(column, c.column) == 0 ? c.value : Value());
        EXPECT_NO_THROW(query.execSql());
    }
    const auto shown = testing_support::shownByIsql(db);
    // Checked before the loop, which uses one index for both lists.
    ASSERT_EQ(shown.size(), storedValues().size());
    for (std::size_t i = 0; i < storedValues().size(); ++i) {
        SCOPED_TRACE(storedValues()[i].what);
        EXPECT_EQ(shown[i], testing_support::isqlText(storedValues()[i].value));
    }
}

// Firebird 4's wide numbers and zoned times, written by literals, read as the
// values that the server's own isql shows stored, each column of its kind;
// written back through parameters, they are stored as they were.
TEST_F(Query, Firebird4TypesReadAndWrittenAsStored) {
    // A server without these types cannot hold the table, so the test is skipped with the reason
    // given and not failed.
    if (const auto why = testing_support::withoutFirebird4Types(db))
        GTEST_SKIP() << *why;
    // Kept to the end: it is compared with the values first, and later with what the rows look
    // like once written through parameters.
    const auto shown = testing_support::storeFirebird4ValuesByLiterals(db);
    const auto& cases = testing_support::firebird4Values();
    query.setSql(QStringLiteral("SELECT * FROM FIREBIRD4_VALUES ORDER BY ID"));
    query.open();
    ASSERT_EQ(static_cast<std::size_t>(query.recordCount()), cases.size());
    ASSERT_EQ(shown.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(shown[i], testing_support::isqlText(cases[i].value));
        const int column = query.result().columnIndex(QLatin1String(cases[i].column));
        EXPECT_EQ(query.result().rows[i][static_cast<std::size_t>(column)], cases[i].value);
    }
    // In the order of the table's columns after ID, which is why the loop below looks at column i
    // + 1.
    const std::vector<FieldKind> kinds = {FieldKind::Decimal,   FieldKind::Decimal,
                                          FieldKind::DecFloat,  FieldKind::DecFloat,
                                          FieldKind::ZonedTime, FieldKind::ZonedTimestamp};
    for (std::size_t i = 0; i < kinds.size(); ++i)
        EXPECT_EQ(query.columns()[i + 1].kind, kinds[i]) << i;

    // Emptied so that what is shown at the end can only come from the parameters.
    db.execute(QStringLiteral("DELETE FROM FIREBIRD4_VALUES"));
    query.setSql(QStringLiteral("INSERT INTO FIREBIRD4_VALUES (ID, I, N, D16, D34, TZ, SZ) "
                                "VALUES (:ID, :I, :N, :D16, :D34, :TZ, :SZ)"));
    int id = 0;
    for (const StoredValue& c : cases) {
        SCOPED_TRACE(c.what);
        query.setParam(QStringLiteral("ID"), ++id);
        for (const QString& column : testing_support::firebird4Columns())
            query.setParam(column, column == QLatin1String(c.column) ? c.value : Value());
        EXPECT_NO_THROW(query.execSql());
    }
    // The same display for rows written by literals and by parameters means that digits, exponents
    // and zones took no harm on the way.
    EXPECT_EQ(testing_support::firebird4ShownByIsql(db), shown);
}

// On Firebird 4 the server's clock is a time stamp with its zone; on
// Firebird 3 one without.
TEST_F(Query, TheServersClockReadsWithItsZoneWhereItHasOne) {
    // Neither value can be known beforehand, so the test looks at their kind alone.
    query.setSql(QStringLiteral("SELECT CURRENT_TIMESTAMP, CURRENT_TIME FROM RDB$DATABASE"));
    query.open();
    const sql::Row& row = query.result().rows.at(0);
    if (db.hasFirebird4Types()) {
        // Ends the test here if the kind is wrong, since the next line uses the pointer.
        ASSERT_NE(row[0].zonedTimestamp(), nullptr) << testing::PrintToString(row[0]);
        EXPECT_FALSE(row[0].zonedTimestamp()->zone.isEmpty());
        EXPECT_NE(row[1].zonedTime(), nullptr) << testing::PrintToString(row[1]);
    } else {
        EXPECT_NE(row[0].timestamp(), nullptr) << testing::PrintToString(row[0]);
        EXPECT_NE(row[1].time(), nullptr) << testing::PrintToString(row[1]);
    }
}

// A fixed length of OCTETS is filled up with zero bytes, which are part of
// the value read back, as isql-fb shows them.
TEST_F(Query, ShortBytesInAFixedLengthAreFilledWithZeroBytes) {
    testing_support::createStoredValues(db);
    query.setSql(QStringLiteral("INSERT INTO STORED_VALUES (ID, G) VALUES (1, :G)"));
    query.setParam(QStringLiteral("G"), QByteArray::fromHex("0102"));
    query.execSql();
    // Two bytes given and fourteen zeros added make up the 16 of the column.
    const QByteArray filled = QByteArray::fromHex("01020000000000000000000000000000");
    EXPECT_EQ(
        db.isql(QStringLiteral("SELECT G FROM STORED_VALUES")),
        (std::vector<testing_support::TextRow>{{QString::fromLatin1(filled.toHex().toUpper())}}));
    query.setSql(QStringLiteral("SELECT G FROM STORED_VALUES"));
    query.open();
    // The zeros are not trimmed on reading, as bytes have no padding that could be told from data.
    EXPECT_EQ(query.fieldByName(QStringLiteral("G")), Value(filled));
}

// Bytes for a VARCHAR parameter take at most 32,765 bytes, and more are
// refused before anything is sent, naming the parameter; bytes for a BLOB
// parameter take any length.
TEST_F(Query, BytesLongerThanAParameterTakesAreRefusedUnlessForABlob) {
    testing_support::createStoredValues(db);
    // The bytes run down from 255 to 0 and start again, so each byte value occurs, zero included,
    // and a piece from the wrong place would be noticed.
    QByteArray bytes(100000, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(255 - i % 256);
    query.setSql(QStringLiteral("INSERT INTO STORED_VALUES (ID, V) VALUES (1, :LONG_BYTES)"));
    // One byte more than a VARCHAR parameter can carry.
    query.setParam(QStringLiteral("LONG_BYTES"), bytes.left(32766));
    expectRefusedBeforeSending(query, "LONG_BYTES");
    query.setSql(QStringLiteral("INSERT INTO STORED_VALUES (ID, BL) VALUES (2, :LONG_BYTES)"));
    query.setParam(QStringLiteral("LONG_BYTES"), bytes);
    query.execSql();
    // Only row 2 exists, so nothing of the refused statement reached the table.
    EXPECT_EQ(
        db.query(QStringLiteral("SELECT ID, OCTET_LENGTH(BL) FROM STORED_VALUES")),
        (std::vector<testing_support::TextRow>{{QStringLiteral("2"), QStringLiteral("100000")}}));
    // SUBSTRING counts from 1, so 99999 is index 99998. 99998 % 256 is 158, and 255 - 158 is 97,
    // or 61 in hexadecimal; the last byte is one less, 60. The end of the blob is therefore in its
    // place.
    EXPECT_EQ(db.isql(QStringLiteral("SELECT CAST(SUBSTRING(BL FROM 99999) AS VARCHAR(2) "
                                     "CHARACTER SET OCTETS) FROM STORED_VALUES")),
              (std::vector<testing_support::TextRow>{{QStringLiteral("6160")}}));
    query.setSql(QStringLiteral("SELECT BL FROM STORED_VALUES"));
    query.open();
    EXPECT_EQ(query.fieldByName(QStringLiteral("BL")), Value(bytes));
}

} // namespace
