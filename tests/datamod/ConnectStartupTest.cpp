// Work at every connect against the real server: the table upgrade, then the
// system parameters and display formats.

#include "ClerkAccount.h"
#include "ProgramFolder.h"
#include "ScriptedMessageBoxes.h"
#include "TestDatabase.h"
#include "datamod/TSimpleDataMod.h"
#include "datamod/TableUpgrade.h"
#include "sql/DatabaseError.h"
#include "sql/SQLConnection.h"
#include "sql/SQLQuery.h"

#include <chrono>
#include <future>
#include <thread>

#include <gtest/gtest.h>

using testing_support::ClerkAccount;
using testing_support::ProgramFolder;
using testing_support::ScriptedMessageBoxes;
using testing_support::TestDatabase;
using testing_support::TextRow;

namespace {

// The upgrade's step that adds a column, with the data module's query object.
bool addColumn(TSimpleDataMod& dataModule, const QString& table, const QString& field,
               const QString& size) {
    // Works on SQLQuery1 itself, so a test can tell from that query's text whether the step got as
    // far as a statement.
    return datamod::TableUpgrade(dataModule.SQLQuery1).addColumn(table, field, size);
}

// The data module is built but not yet connected when a test body starts. A test therefore first
// alters the schema or the parameters through `db`, then calls connect() and looks at what the
// startup work made of them.
class ConnectStartup : public ::testing::Test {
protected:
    // Opens the connection, which runs the after-connect work.
    void connect() { dataModule.SQLConnection1.open(); }

    // Lists columns as TABLE.COLUMN and indexes by bare name, system ones left out, in one sorted
    // list, so that two snapshots compare with ==. Only names are taken: a changed type or column
    // order would not show, which is what columnsOf is for.
    QStringList catalogue() {
        QStringList items;
        for (const auto& row : db.query(QStringLiteral(
                 "SELECT TRIM(RDB$RELATION_NAME) || '.' || TRIM(RDB$FIELD_NAME) "
                 "FROM RDB$RELATION_FIELDS WHERE RDB$SYSTEM_FLAG = 0 UNION ALL "
                 "SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES WHERE RDB$SYSTEM_FLAG = 0 "
                 "ORDER BY 1")))
            items.append(*row[0]);
        return items;
    }

    // A table's columns in their order, as the catalogue of `database`
    // describes them: name, type, sub-type, length in characters and in
    // bytes, scale, precision, character set, and whether NULL is refused.
    static std::vector<TextRow> columnsOf(TestDatabase& database, const char* table) {
        // RDB$RELATION_FIELDS only places a column in its table; its type stands in RDB$FIELDS,
        // hence the join. A column that allows NULL may have no flag at all, which COALESCE turns
        // into 0. The name is compared exactly, so `table` must be in upper case as the catalogue
        // stores it; an unknown name gives no rows.
        return database.query(
            QStringLiteral(
                "SELECT TRIM(rf.RDB$FIELD_NAME), f.RDB$FIELD_TYPE, f.RDB$FIELD_SUB_TYPE, "
                "f.RDB$CHARACTER_LENGTH, f.RDB$FIELD_LENGTH, f.RDB$FIELD_SCALE, "
                "f.RDB$FIELD_PRECISION, f.RDB$CHARACTER_SET_ID, COALESCE(rf.RDB$NULL_FLAG, 0) "
                "FROM RDB$RELATION_FIELDS rf JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = "
                "rf.RDB$FIELD_SOURCE WHERE rf.RDB$RELATION_NAME = '%1' "
                "ORDER BY rf.RDB$FIELD_POSITION")
                .arg(QLatin1String(table)));
    }

    // RDB$RELATIONS lists views as well as tables, so a view of this name also gives true.
    bool tableExists(const char* table) {
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE "
                                        "RDB$RELATION_NAME = '%1'")
                             .arg(QLatin1String(table))) == QStringLiteral("1");
    }

    // Looks for the index by name alone, whichever table it belongs to.
    bool indexExists() {
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE "
                                        "RDB$INDEX_NAME = 'IX_PROD_PLACE_0'")) ==
               QStringLiteral("1");
    }

    // Connects while another workstation, started at the same moment, makes
    // a table with `statements` in a transaction that it commits a moment
    // later: the other's CREATE is still uncommitted when this one finds the
    // table missing, so this one's CREATE waits for it and then fails on the
    // table the other has just made.
    void connectWhileAnotherWorkstationMakes(const QStringList& statements) {
        // Holds this workstation back until the other one's statements have run; without it
        // connect() might look first and simply create the table itself.
        std::promise<void> made;
        std::thread otherWorkstation([&] {
            sql::SQLConnection other;
            other.params().setLines(db.connectionLines());
            other.startTransaction();
            sql::SQLQuery create(&other);
            for (const QString& statement : statements) {
                create.setSql(statement);
                create.execSql();
            }
            // Signalled after the statements but before the commit: from here on the table exists
            // only inside the other's transaction.
            made.set_value();
            // The pause keeps that transaction open long enough for connect() to find the table
            // missing and run into the other's CREATE. A shorter one could let the commit come
            // first, and the collision would not be tested.
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            other.commit();
        });
        made.get_future().wait();
        // EXPECT rather than ASSERT, so that a failure still goes on to the join: destroying a
        // std::thread that was not joined ends the whole test process. The thread also uses `made`
        // and `statements` by reference, so it must finish before this method returns.
        EXPECT_NO_THROW(connect());
        otherWorkstation.join();
    }

    // The order matters: `folder` is built from `db`, and `dataModule` from the folder's path and
    // `boxes`. Destruction runs the other way, so the data module goes first and the database
    // last.
    TestDatabase db;
    ProgramFolder folder{db};
    ScriptedMessageBoxes boxes;
    TSimpleDataMod dataModule{folder.path(), boxes};
};

// The test database already has everything the upgrade would add, so a connect must leave the list
// of names unchanged.
TEST_F(ConnectStartup, FullDatabaseIsLeftAsItIs) {
    const QStringList before = catalogue();
    connect();
    EXPECT_EQ(catalogue(), before);
}

// Each round damages a database of its own and keeps the fixture's `db` whole, as the reference
// for column counts and descriptions.
TEST_F(ConnectStartup, EachMissingTableIsCreatedAndTheIndexOnlyWithProductPlace) {
    for (const char* table :
         {"PRODUCT_PLACE", "PRINTLABELBAR", "STORY_PURCHASE", "STORY_CUSTSALE"}) {
        SCOPED_TRACE(table);
        TestDatabase fresh;
        fresh.execute(QStringLiteral("DROP TABLE %1").arg(QLatin1String(table)));
        // Dropping PRODUCT_PLACE takes its index along. For the other tables the index is dropped
        // by hand, so that finding it after the connect would mean the upgrade had made it without
        // making PRODUCT_PLACE.
        if (std::string(table) != "PRODUCT_PLACE")
            fresh.execute(QStringLiteral("DROP INDEX IX_PROD_PLACE_0"));
        ProgramFolder freshFolder(fresh);
        TSimpleDataMod freshModule(freshFolder.path(), boxes);
        freshModule.SQLConnection1.open();

        EXPECT_EQ(fresh.scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE "
                                              "RDB$RELATION_NAME = '%1'")
                                   .arg(QLatin1String(table))),
                  db.scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE "
                                           "RDB$RELATION_NAME = '%1'")
                                .arg(QLatin1String(table))));
        // The upgrade's DDL and schema/suite.sql agree column by column.
        const std::vector<TextRow> suiteColumns = columnsOf(db, table);
        // Two empty lists would compare equal, so a mistyped table name has to fail here.
        ASSERT_FALSE(suiteColumns.empty());
        EXPECT_EQ(columnsOf(fresh, table), suiteColumns);
        EXPECT_EQ(fresh.scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE "
                                              "RDB$INDEX_NAME = 'IX_PROD_PLACE_0'")),
                  std::string(table) == "PRODUCT_PLACE" ? QStringLiteral("1")
                                                        : QStringLiteral("0"));
    }
}

// Covers the three detail tables at once: the column must come back with the right type, and rows
// stored before the upgrade must survive it.
TEST_F(ConnectStartup, MissingPutIdColumnsAreAddedEmpty) {
    for (const char* table : {"CUSTORDER_DETAIL", "CUSTSALE_DETAIL", "CUSTSALEBK_DETAIL"}) {
        // The row goes in before the column is dropped, so the upgrade meets a table that already
        // holds data.
        db.execute(
            QStringLiteral("INSERT INTO %1 (MASTERBILLID) VALUES ('X')").arg(QLatin1String(table)));
        db.execute(QStringLiteral("ALTER TABLE %1 DROP PUT_ID").arg(QLatin1String(table)));
    }
    connect();
    for (const char* table : {"CUSTORDER_DETAIL", "CUSTSALE_DETAIL", "CUSTSALEBK_DETAIL"}) {
        SCOPED_TRACE(table);
        // 37 is the catalogue's code for VARCHAR and the second number is the length in
        // characters, so "37/10" stands for VARCHAR(10).
        EXPECT_EQ(
            db.scalar(QStringLiteral(
                          "SELECT f.RDB$FIELD_TYPE || '/' || f.RDB$CHARACTER_LENGTH "
                          "FROM RDB$RELATION_FIELDS rf JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = "
                          "rf.RDB$FIELD_SOURCE WHERE rf.RDB$RELATION_NAME = '%1' AND "
                          "rf.RDB$FIELD_NAME = 'PUT_ID'")
                          .arg(QLatin1String(table))),
            QStringLiteral("37/10"));
        // The row from before the upgrade reads NULL, not an empty text or some default.
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT PUT_ID FROM %1").arg(QLatin1String(table))),
                  std::nullopt);
    }
}

// Tables and views share one set of names in Firebird, so a CREATE TABLE would fail on the view.
// The upgrade has to take the name as present.
TEST_F(ConnectStartup, AViewWithTheTablesNameCountsAsTheTable) {
    db.execute(QStringLiteral("DROP TABLE STORY_CUSTSALE"));
    db.execute(QStringLiteral("CREATE VIEW STORY_CUSTSALE (MASTERBILLID) AS "
                              "SELECT MASTERBILLID FROM CUSTSALE_DETAIL"));
    connect();
    // RDB$VIEW_BLR is filled only for views, so a count of 1 shows that the view is still there
    // and was not replaced by a table.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE "
                                       "RDB$RELATION_NAME = 'STORY_CUSTSALE' AND "
                                       "RDB$VIEW_BLR IS NOT NULL")),
              QStringLiteral("1"));
}

// The index is made only together with its table. PRODUCT_PLACE is still there, so its lost index
// stays lost.
TEST_F(ConnectStartup, IndexLostEarlierIsNotCreatedAgain) {
    db.execute(QStringLiteral("DROP INDEX IX_PROD_PLACE_0"));
    connect();
    EXPECT_FALSE(indexExists());
}

// Two of the three detail tables are gone and the third lacks only its column. That column and the
// value 3 for price_dot show that both the upgrade and the parameter read went on past the missing
// tables.
TEST_F(ConnectStartup, MissingDetailTableDoesNotStopTheUpgrade) {
    db.execute(QStringLiteral("DROP TABLE CUSTSALEBK_DETAIL"));
    db.execute(QStringLiteral("DROP TABLE CUSTORDER_DETAIL"));
    db.execute(QStringLiteral("ALTER TABLE CUSTSALE_DETAIL DROP PUT_ID"));
    db.execute(QStringLiteral("INSERT INTO PARAM_DEFINE VALUES ('price_dot', '3')"));
    EXPECT_NO_THROW(connect());
    EXPECT_EQ(dataModule.SysParams.price_dot, 3);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE "
                                       "RDB$RELATION_NAME = 'CUSTSALE_DETAIL' AND "
                                       "RDB$FIELD_NAME = 'PUT_ID'")),
              QStringLiteral("1"));
}

// Connecting first gets the startup work out of the way, so that afterwards only addColumn can
// change the text of SQLQuery1.
TEST_F(ConnectStartup, RefusedNamesAndSizesTouchNoDatabase) {
    connect();
    dataModule.SQLQuery1.clearSql();
    // A marker, not a statement: it is still there after a refusal only if addColumn left the
    // query alone.
    dataModule.SQLQuery1.addSql(QStringLiteral("untouched"));
    // In turn: a space, a quote, a leading digit, an empty name, a size of zero, a negative size,
    // a size that carries more SQL, and a name outside ASCII. Each row has one bad part, so a
    // refusal can be put down to it.
    const std::vector<std::array<const char*, 3>> refused = {
        {"CUSTSALE DETAIL", "PUT_ID", "10"},
        {"CUSTSALE_DETAIL", "PUT'ID", "10"},
        {"1TABLE", "PUT_ID", "10"},
        {"CUSTSALE_DETAIL", "", "10"},
        {"CUSTSALE_DETAIL", "X", "0"},
        {"CUSTSALE_DETAIL", "X", "-1"},
        {"CUSTSALE_DETAIL", "X", "10) NOT NULL"},
        {"表格", "X", "10"},
    };
    for (const auto& [table, field, size] : refused) {
        SCOPED_TRACE(std::string(table) + "/" + field + "/" + size);
        EXPECT_FALSE(addColumn(dataModule, QString::fromUtf8(table), QString::fromUtf8(field),
                               QString::fromUtf8(size)));
        EXPECT_EQ(dataModule.SQLQuery1.sql(), QStringList({"untouched"}));
    }
    // The counterpart to the refusals: a valid name in lower or mixed case is accepted, and the
    // column is then found in upper case, as Firebird stores names written without quotes.
    EXPECT_TRUE(addColumn(dataModule, QStringLiteral("prod_chgdata"), QStringLiteral("Extra_1"),
                          QStringLiteral("5")));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE "
                                       "RDB$RELATION_NAME = 'PROD_CHGDATA' AND "
                                       "RDB$FIELD_NAME = 'EXTRA_1'")),
              QStringLiteral("1"));
}

// Table and column names that callers hand to the services are written into
// statement texts: every name that is not a plain identifier within Firebird
// 3's 31 characters is refused before a statement runs, so the connection,
// which the first statement would open, stays closed.
TEST_F(ConnectStartup, HostileNamesAreRefusedByEveryServiceBeforeAnyStatement) {
    // Besides spaces, quotes, comments and a second statement, the list holds letters that only
    // look like ASCII or become it by case conversion. The name with a NUL goes on after it, which
    // a check that stops at the terminator would miss. 32 letters are one more than the 31
    // allowed.
    const std::vector<QString> names = {
        QStringLiteral(" CUSTSALE_NUM"),
        QStringLiteral("CUSTSALE_NUM "),
        QStringLiteral("CUSTSALE\tNUM"),
        QStringLiteral("CUSTSALE_NUM'"),
        QStringLiteral("\"CUSTSALE_NUM\""),
        QStringLiteral("CUSTSALE_NUM--"),
        QStringLiteral("CUSTSALE_NUM/**/"),
        QStringLiteral("/**/CUSTSALE_NUM"),
        QStringLiteral("CUSTSALE_NUM;DROP TABLE CUSTOMER"),
        QStringLiteral("客戶"),
        QStringLiteral("CUSTSALE_NUMÉ"),
        QStringLiteral("ＣＵＳＴＳＡＬＥ_ＮＵＭ"),
        QStringLiteral("ı"), // dotless i, which Unicode upper-cases to I
        QStringLiteral("CUSTSALE_NUM") + QChar(u'\0') + u'X',
        QString(32, u'A'),
        QString(10000, u'A'),
    };
    for (const QString& name : names) {
        // Cut to 40 characters because the last name has 10000.
        SCOPED_TRACE(name.left(40).toStdString());
        // GetMaxBillID refuses by throwing, while the services below return false, so callers have
        // to handle the two differently.
        EXPECT_THROW(
            dataModule.GetMaxBillID(name, QStringLiteral("2011/02/19"), QStringLiteral("0")),
            ArgumentError);
        // The name is tried first as the table and then as the column, each time beside a valid
        // partner.
        EXPECT_FALSE(addColumn(dataModule, name, QStringLiteral("X"), QStringLiteral("10")));
        EXPECT_FALSE(
            addColumn(dataModule, QStringLiteral("CUSTSALE_DETAIL"), name, QStringLiteral("10")));
        EXPECT_FALSE(
            dataModule.GetOrgPowerState(QStringLiteral("ORG1"), QStringLiteral("5"), name));
        EXPECT_FALSE(
            dataModule.GetOrgPowerReportState(QStringLiteral("ORG1"), QStringLiteral("5"), name));
    }
    // Asked after the whole list: a single statement run for one of the names would have opened
    // the connection. connect() is not called in this test for that reason.
    EXPECT_FALSE(dataModule.SQLConnection1.connected());
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(ConnectStartup, SearchTableIgnoresTheCaseOfTheName) {
    EXPECT_TRUE(dataModule.Search_Table(QStringLiteral("custsale_master")));
    EXPECT_TRUE(dataModule.Search_Table(QStringLiteral("CUSTSALE_MASTER")));
    EXPECT_FALSE(dataModule.Search_Table(QStringLiteral("NO_SUCH")));
}

// One row of the parameter test: what PARAM_DEFINE holds before the connect and what SysParams
// must hold after it.
struct ParamCase {
    // Becomes the end of the test's name, so it must be unique and made of letters, digits and
    // underscores only.
    const char* name;
    // Rows are separated by semicolons, so a value cannot contain one.
    const char* rows; // SQL values for PARAM_DEFINE, "" for none
    std::function<void(const TSysParams&)> check;
};

// GoogleTest finds this overload through the namespace of ParamCase and prints the case's name in
// its messages; without it the struct would appear as raw bytes.
void PrintTo(const ParamCase& c, std::ostream* out) {
    *out << c.name;
}

// ConnectStartup already derives from Test, so only WithParamInterface is added; TestWithParam
// would bring in a second Test base.
class SystemParameters : public ConnectStartup, public ::testing::WithParamInterface<ParamCase> {};

TEST_P(SystemParameters, ConvertEachKindWithItsDefault) {
    const ParamCase& c = GetParam();
    // For example, "'price_dot', NULL;'in_tax', NULL" becomes two INSERTs, and an empty text
    // becomes none because empty parts are skipped. The rows must be stored before connect(),
    // which reads them.
    for (const QString& row : QString::fromUtf8(c.rows).split(u';', Qt::SkipEmptyParts))
        db.execute(QStringLiteral("INSERT INTO PARAM_DEFINE VALUES (%1)").arg(row));
    connect();
    c.check(dataModule.SysParams);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SystemParameters,
    ::testing::Values(ParamCase{"missing_key", "",
                                [](const TSysParams& p) {
                                    // Without a row the number of decimals is 0, which still gives
                                    // a format, and both tax rates fall back to 0.05.
                                    EXPECT_EQ(p.price_dot, 0);
                                    EXPECT_EQ(p.price_fmt, QStringLiteral("#,##0"));
                                    EXPECT_EQ(p.tax_rate[0], 0.05);
                                    EXPECT_EQ(p.tax_rate[1], 0.05);
                                    EXPECT_EQ(p.in_money_id, QString());
                                }},
                      ParamCase{"null_value", "'price_dot', NULL;'in_tax', NULL",
                                [](const TSysParams& p) {
                                    // A key stored with NULL gives the same values as a missing
                                    // key.
                                    EXPECT_EQ(p.price_dot, 0);
                                    EXPECT_EQ(p.tax_rate[0], 0.05);
                                }},
                      ParamCase{"two", "'price_dot', '2';'cost_dot', '1';'account_amtdot', '5'",
                                [](const TSysParams& p) {
                                    // The number sets the decimals of the format: 2 gives
                                    // "#,##0.00", 1 gives "#,##0.0". The amount format takes its
                                    // number from account_amtdot.
                                    EXPECT_EQ(p.price_dot, 2);
                                    EXPECT_EQ(p.price_fmt, QStringLiteral("#,##0.00"));
                                    EXPECT_EQ(p.cost_fmt, QStringLiteral("#,##0.0"));
                                    EXPECT_EQ(p.amt_fmt, QStringLiteral("#,##0.00000"));
                                }},
                      ParamCase{"seven", "'price_dot', '7'",
                                [](const TSysParams& p) {
                                    // The number is kept as stored, but there is no format for 7
                                    // decimals, so the format stays empty. -1 below behaves alike.
                                    EXPECT_EQ(p.price_dot, 7);
                                    EXPECT_EQ(p.price_fmt, QString());
                                }},
                      ParamCase{"minus_one", "'price_dot', '-1'",
                                [](const TSysParams& p) {
                                    EXPECT_EQ(p.price_dot, -1);
                                    EXPECT_EQ(p.price_fmt, QString());
                                }},
                      ParamCase{"fraction", "'price_dot', '2.5'",
                                [](const TSysParams& p) {
                                    // 2.5 is not a whole number and counts as 0; it is not cut
                                    // down to 2.
                                    EXPECT_EQ(p.price_dot, 0);
                                    EXPECT_EQ(p.price_fmt, QStringLiteral("#,##0"));
                                }},
                      ParamCase{"tax_zero", "'in_tax', '0'",
                                [](const TSysParams& p) {
                                    // A stored zero is a rate of its own and is not replaced by
                                    // the default 0.05.
                                    EXPECT_EQ(p.tax_rate[0], 0.0);
                                    EXPECT_EQ(p.tax_rate[1], 0.0);
                                }},
                      ParamCase{"tax_percent", "'in_tax', '5%'",
                                [](const TSysParams& p) {
                                    // 0.05 is both five percent and the rate used when the key is
                                    // missing.
                                    EXPECT_EQ(p.tax_rate[0], 0.05);
                                    EXPECT_EQ(p.tax_rate[1], 0.05);
                                }},
                      ParamCase{"tax_point_one", "'in_tax', '0.1'",
                                [](const TSysParams& p) { EXPECT_EQ(p.tax_rate[0], 0.1); }},
                      ParamCase{"duplicate_key", "'in_money_id', 'NTD';'in_money_id', 'USD'",
                                [](const TSysParams& p) {
                                    // Of two rows with the same key, the value inserted first is
                                    // the one found here.
                                    EXPECT_EQ(p.in_money_id, QStringLiteral("NTD"));
                                }},
                      ParamCase{"texts_unchanged", "'main_stockid', ' A01 ';'corp_email', 'a@b.tw'",
                                [](const TSysParams& p) {
                                    // Texts keep their leading and trailing spaces.
                                    EXPECT_EQ(p.main_stockid, QStringLiteral(" A01 "));
                                    EXPECT_EQ(p.corp_email, QStringLiteral("a@b.tw"));
                                }}),
    [](const ::testing::TestParamInfo<ParamCase>& info) { return std::string(info.param.name); });

// Reads a fuller set of parameters from the demo script, numbers as well as texts, where the cases
// above set only a few keys.
TEST_F(ConnectStartup, DemoDataFillsEveryEntry) {
    db.runScriptFile(testing_support::schemaFolder() + QStringLiteral("/demo-data.sql"));
    connect();
    const TSysParams& p = dataModule.SysParams;
    EXPECT_EQ(p.cost_rule, 1);
    EXPECT_EQ(p.in_money_id, QStringLiteral("NTD"));
    EXPECT_EQ(p.main_stockid, QStringLiteral("A01"));
    EXPECT_EQ(p.bank_loan, QStringLiteral("2111"));
    EXPECT_EQ(p.acc_subject_auto, 1);
    EXPECT_EQ(p.corp_title, QStringLiteral("範例商行股份有限公司"));
    EXPECT_EQ(p.account_id_cash, QStringLiteral("1111"));
    EXPECT_EQ(p.amt_fmt, QStringLiteral("#,##0"));
}

// The upgrade runs before the parameters are read. Dropping a table from each step shows both
// halves: PRINTLABELBAR is made again although the connect then fails on PARAM_DEFINE.
TEST_F(ConnectStartup, MissingParameterTableLeavesEveryEntryAndReachesTheOpener) {
    db.execute(QStringLiteral("DROP TABLE PARAM_DEFINE"));
    db.execute(QStringLiteral("DROP TABLE PRINTLABELBAR"));
    try {
        connect();
        ADD_FAILURE() << "no error";
    } catch (const sql::DatabaseError& error) {
        EXPECT_TRUE(error.message().contains(QLatin1String("PARAM_DEFINE")));
    }
    // The error comes from the work after connecting, so the connection itself stays open.
    EXPECT_TRUE(dataModule.SQLConnection1.connected());
    EXPECT_TRUE(tableExists("PRINTLABELBAR"));
    const TSysParams& p = dataModule.SysParams;
    // These are the values from before any read. A read that found no rows would have left 0.05
    // and "#,##0", as in the missing_key case, so 0.0 and an empty format show that no entry was
    // converted.
    EXPECT_EQ(p.cost_rule, 0);
    EXPECT_EQ(p.tax_rate[0], 0.0);
    EXPECT_EQ(p.tax_rate[1], 0.0);
    EXPECT_EQ(p.price_fmt, QString());
    EXPECT_EQ(p.corp_email, QString());
}

// Two workstations started together on a database that needs the upgrade:
// the table that the other has just made counts as made and the start goes
// on.
TEST_F(ConnectStartup, ATableAnotherWorkstationMakesMeanwhileCountsAsMade) {
    // The demo data supplies in_money_id, whose value below shows that the parameters were still
    // read after the collision.
    db.runScriptFile(testing_support::schemaFolder() + QStringLiteral("/demo-data.sql"));
    db.execute(QStringLiteral("DROP TABLE PRINTLABELBAR"));
    connectWhileAnotherWorkstationMakes(
        {QStringLiteral("CREATE TABLE PRINTLABELBAR (OID INTEGER NOT NULL)")});
    EXPECT_EQ(dataModule.SysParams.in_money_id, QStringLiteral("NTD"));
    // The other workstation's table has a single column. A count of 1 shows that its version
    // stands and that this workstation added nothing to it.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS "
                                       "WHERE RDB$RELATION_NAME = 'PRINTLABELBAR'")),
              QStringLiteral("1"));
}

// The index of PRODUCT_PLACE comes with the table: when another workstation
// made the table meanwhile, it made the index too, and this one makes none.
TEST_F(ConnectStartup, ProductPlaceMadeMeanwhileKeepsTheOneIndexItCameWith) {
    db.execute(QStringLiteral("DROP TABLE PRODUCT_PLACE"));
    // Table and index are made in the same transaction, so both are still uncommitted when this
    // workstation looks and both appear with the one commit.
    connectWhileAnotherWorkstationMakes(
        {QStringLiteral("CREATE TABLE PRODUCT_PLACE (PRODUCTION_PLACE VARCHAR(50) NOT NULL)"),
         QStringLiteral("CREATE ASC INDEX IX_PROD_PLACE_0 ON PRODUCT_PLACE (PRODUCTION_PLACE)")});
    // Compares the whole list rather than a count, so a second index under another name would fail
    // the test too.
    EXPECT_EQ(db.query(QStringLiteral("SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES "
                                      "WHERE RDB$RELATION_NAME = 'PRODUCT_PLACE'")),
              (std::vector<TextRow>{{QStringLiteral("IX_PROD_PLACE_0")}}));
}

// A clerk's account may not create tables. A CREATE that fails for that
// reason leaves the table missing: the connect ends with the server's own
// words, and nothing counts the table as made by another workstation.
TEST_F(ConnectStartup, AClerksConnectToADatabaseLackingATableEndsWithTheServersWords) {
    db.execute(QStringLiteral("DROP TABLE PRINTLABELBAR"));
    ClerkAccount clerk(db);
    // Built from the clerk's connection lines instead of from `db`, so the module below logs in
    // with the clerk's rights.
    const ProgramFolder clerksFolder(clerk.connectionLines());
    TSimpleDataMod clerksModule(clerksFolder.path(), boxes);
    try {
        clerksModule.SQLConnection1.open();
        ADD_FAILURE() << "no error";
    } catch (const sql::DatabaseError& error) {
        // Firebird 4 refuses with a code of its own, for which a Firebird 3
        // client has no text: the gloss says what it means.
        const QString refusal = db.hasFirebird4Types()
                                    ? QStringLiteral("說明：這個帳號沒有建立或更改資料表的權限")
                                    : QStringLiteral("There is no privilege for this operation");
        // Both parts must be in the message: the table concerned and the reason for the refusal.
        for (const QString& words : {QStringLiteral("PRINTLABELBAR"), refusal})
            EXPECT_TRUE(error.message().contains(words)) << error.message().toStdString();
    }
    // Asked through `db`, not through the clerk's connection, to confirm that the refused CREATE
    // left no table behind.
    EXPECT_FALSE(tableExists("PRINTLABELBAR"));
}

} // namespace
