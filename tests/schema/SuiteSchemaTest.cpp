// The test harness itself: a fresh database on the test server, loaded from
// schema/suite.sql, holds every table the program touches with the columns
// and kinds it relies on, read back straight from the system catalogue. The
// bill tables' columns are the bill buffers' fields, which
// tests/forms/BillBuffersTest.cpp compares with the catalogue.

#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <map>

using testing_support::TestDatabase;

namespace {

// The tests here compare hand-written expectations with what the database's catalogue reports.
// expectedTables() gives each table's columns as one string; the first test splits it and looks
// each item up in a map filled from the catalogue, whose types catalogueKind() turns into the same
// notation. The check runs one way: a column the table has beyond the list goes unreported. The
// other tests cover an index, the cleanup after failed statements and the loading of the demo
// data.
struct ExpectedTable {
    const char* name;
    // "COLUMN kind" items separated by commas: T = VARCHAR of any length,
    // T20 = VARCHAR(20), D = DOUBLE PRECISION, I = INTEGER.
    const char* columns;
};

// Goes last in a column list, since it ends without a comma; the strings it is appended to end in
// a comma and a blank.
const char* const audit = "CHG_DATETIME T20, CHG_USER T10, CHG_HOST T20, CR_DATETIME T20, "
                          "CR_USER T10, CR_HOST T20, WUID T50";

// Built once, on the first call. The entries hold bare pointers into the joined strings, so those
// strings are static too and must not change after the table list is made.
const std::vector<ExpectedTable>& expectedTables() {
    static const std::string recColumns =
        std::string("MASTERBILLID T, BILL_DATE T, PAY_DATE T, EMPLOYEE_ID T, EMPLOYEE_NAME T, "
                    "DEPART_ID T, CUST_CORP_ID T, CUST_CORP_NAME T, MONTHCASH_DIS D, PRE_PAY D, "
                    "INI_DATE T, END_DATE T, TOT_NPAY D, TOTAL_PLUS D, CASH_AMT D, BANK_IO D, "
                    "PAGE_AMT D, TAKE_PRE D, TOT_DISCOUNT D, TOT_PATCH D, OVER_PAY D, REMARK T, "
                    "TOT_PATCHEDAMT D, PROJ_ID T, AGREE_YN T, ") +
        audit;
    static const std::string productColumns =
        std::string("PROD_ID T, PROD_BARCODE T, PROD_NAME T, PROD_SNAME T, PROD_SCALE T, "
                    "PROD_ID2 T, PD_ITEMID T, PD_ITEMNAME T, UNIT_ID T, TAX_KIND T, STK_QTY_YN T, "
                    "MS_YN T, WEBSHOW_YN T, STOP_IN_YN T, STOP_SALE_YN T, DEL_FLAG_YN T, "
                    "SALE_PRICE D, PROD_ENAME T, PD_CLASSID T, ") +
        audit;
    // Ends in a comma so that the two tables sharing these columns can each add their own
    // corporation columns and the change stamps.
    static const std::string story =
        "MASTERBILLID T20, KEYINTIME T20, TEMPPRODID T20, B_PRICE D, U_DIS D, V_PRICE D, "
        "MONEY_ID T10, MONEY_RATE D, TAX_FLAG T1, TAX_KIND T1, V_GIVE_QTY D, PD_SERNO T50, "
        "PH_NO T50, PROD_ID T20, PROD_BARCODE T20, UNIT_ID T10, SALE_PRICE D, PACK_QTY D, QTY D, "
        "GIVE_QTY D, BILL_DATE T10, STOCK_ID T10, FLAG T10, FLAG_ID T2, ";
    static const std::string storyPurchase =
        story +
        "SUPP_CORP_ID T20, SUPP_CORP_IDAC T20, CHG_DATETIME T20, CHG_USER T10, CHG_HOST T20";
    static const std::string storyCustSale =
        story +
        "CUST_CORP_ID T20, CUST_CORP_IDAC T20, CHG_DATETIME T20, CHG_USER T10, CHG_HOST T20";
    static const std::vector<ExpectedTable> tables = {
        {"CUSTOMER", "CORP_ID T, CORP_NAME T, PARANT_CORP T, TAX_FLAG T, HISTPRICE_YN T"},
        {"CUSTOMER_ACCOUNTS", "CORP_ID T, BEFORE_NOTPAY D, BEFORE_ADVPAY D"},
        {"REC_MASTER", recColumns.c_str()},
        {"PRODUCT", productColumns.c_str()},
        {"PRODUCT2", "PROD_ID T, STD_COST D, LAST_COST D"},
        {"PROD_PRICE", "PROD_ID T, PRICE_NO I, DEFINE_PRICE D"},
        {"CUSTQUOTE_DETAIL", "MASTERBILLID T, TEMPPRODID T, CUST_CORP_ID T, INI_DATE T, "
                             "END_DATE T, B_PRICE D, U_DIS D, V_PRICE D"},
        {"PROD_CHGDATA", "MASTERBILLID T, FLAG_ID T"},
        {"CUSTSALE_NUM", "BILL_DATE T, LAST_ID I, CHG_DATE T"},
        {"PARAM_DEFINE", "PARAM_ID T, PARAM_VALUE T"},
        {"ORG_POWER", "ORG_ID T, ITEM_NO I"},
        {"ORG_POWER_REPORT", "ORG_ID T, ITEM_NO I"},
        {"CUSTORDER_DETAIL", "MASTERBILLID T, PUT_ID T10"},
        {"CUSTSALEBK_DETAIL", "MASTERBILLID T, PUT_ID T10"},
        {"PRODUCT_PLACE", "PRODUCTION_PLACE T50, CHG_DATETIME T20, CHG_USER T10, CHG_HOST T20, "
                          "CR_DATETIME T20, CR_USER T10, CR_HOST T20, WUID T50"},
        {"PRINTLABELBAR",
         "OID I, PRN_YN T1, TEMPPRODID T20, PRN_COUNT I, V_NAME T100, V_SCALE T30, PROD_ID T20, "
         "PROD_BARCODE T20, SALE_PRICE D, PACK_QTY I, PD_ITEMID T10, REMARK T100, "
         "CR_DATETIME T20, CHG_DATETIME T20, PUT_ID T10, UPPER_QTY I, SUPP_CORP_ID T20, "
         "SOURCE_TYPE T20, SOURCE_ID T20, KEYINTIME T20"},
        {"STORY_PURCHASE", storyPurchase.c_str()},
        {"STORY_CUSTSALE", storyCustSale.c_str()},
    };
    return tables;
}

// The catalogue's kind of a column in the notation of the expectations.
QString catalogueKind(const QString& type, const std::optional<QString>& length) {
    // Firebird's type code for VARCHAR. With length 20 it gives T20; without a length it gives a
    // bare T, which meets an expected T but not T20.
    if (type == QLatin1String("37"))
        return QStringLiteral("T") + length.value_or(QString());
    if (type == QLatin1String("27"))
        return QStringLiteral("D");
    if (type == QLatin1String("8"))
        return QStringLiteral("I");
    // The lower-case t matters: an unlisted type must not pass the startsWith check for T, and its
    // code shows up in the failure message.
    return QStringLiteral("type ") + type;
}

class SuiteSchema : public ::testing::Test {
protected:
    // GoogleTest makes a new fixture for each test, so each gets its own TestDatabase object.
    TestDatabase db;
};

TEST_F(SuiteSchema, HoldsEveryTableWithItsColumnsAndKinds) {
    for (const ExpectedTable& table : expectedTables()) {
        SCOPED_TRACE(table.name);
        std::map<QString, QString> actual;
        for (const auto& row : db.columns(QLatin1String(table.name)))
            actual[*row[0]] = catalogueKind(*row[1], row[2]);
        // A table that yields no columns counts as missing. ASSERT leaves the whole test, so the
        // tables after it are not checked in that run.
        ASSERT_FALSE(actual.empty()) << "table missing";
        for (const QString& item : QString::fromLatin1(table.columns).split(u',')) {
            // Trimming drops the blank after the comma, so " CHG_USER T10" gives CHG_USER and T10.
            // Name and kind must be parted by exactly one blank, as parts[1] is read without a
            // check.
            const QStringList parts = item.trimmed().split(u' ');
            const QString& column = parts[0];
            const QString& kind = parts[1];
            // Has to come before actual[column], which would insert an empty kind for an absent
            // name.
            ASSERT_TRUE(actual.count(column)) << "column missing: " << column.toStdString();
            if (kind == QLatin1String("T"))
                EXPECT_TRUE(actual[column].startsWith(u'T')) << column.toStdString();
            else
                EXPECT_EQ(actual[column], kind) << column.toStdString();
        }
    }
}

TEST_F(SuiteSchema, ProductPlaceHasItsNonUniqueAscendingIndex) {
    // The catalogue may hold null for a flag that was not set, which COALESCE reads as 0: not
    // unique, ascending. The join gives one row per indexed column, so a single row also proves
    // that the index covers one column.
    const auto rows = db.query(
        QStringLiteral("SELECT TRIM(i.RDB$RELATION_NAME), COALESCE(i.RDB$UNIQUE_FLAG, 0), "
                       "COALESCE(i.RDB$INDEX_TYPE, 0), TRIM(s.RDB$FIELD_NAME) FROM RDB$INDICES i "
                       "JOIN RDB$INDEX_SEGMENTS s ON s.RDB$INDEX_NAME = i.RDB$INDEX_NAME "
                       "WHERE i.RDB$INDEX_NAME = 'IX_PROD_PLACE_0'"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(*rows[0][0], QStringLiteral("PRODUCT_PLACE"));
    EXPECT_EQ(*rows[0][1], QStringLiteral("0"));
    EXPECT_EQ(*rows[0][2], QStringLiteral("0"));
    EXPECT_EQ(*rows[0][3], QStringLiteral("PRODUCTION_PLACE"));
}

// A statement of the harness's own that fails, as it runs or as its rows are
// read, leaves no statement or transaction behind on the harness's
// connection, however often it fails.
TEST_F(SuiteSchema, FailedStatementsLeaveNothingOpenBehind) {
    // The counts include this query's own statement and transaction. They weigh equally before and
    // after, so only leftovers make the two results differ.
    const QString open =
        QStringLiteral("SELECT (SELECT COUNT(*) FROM MON$STATEMENTS s WHERE s.MON$ATTACHMENT_ID = "
                       "CURRENT_CONNECTION), (SELECT COUNT(*) FROM MON$TRANSACTIONS t WHERE "
                       "t.MON$ATTACHMENT_ID = CURRENT_CONNECTION) FROM RDB$DATABASE");
    const auto before = db.query(open);
    for (int i = 0; i < 3; ++i) {
        // Subtracting the column from itself gives zero, but only once a row is evaluated, so the
        // statement prepares well and fails later with a division by zero.
        EXPECT_THROW(db.query(QStringLiteral("SELECT 1 / (RDB$RELATION_ID - RDB$RELATION_ID) "
                                             "FROM RDB$RELATIONS")),
                     std::exception);
        EXPECT_THROW(db.execute(QStringLiteral("UPDATE RDB$DATABASE SET RDB$DESCRIPTION = "
                                               "1 / (RDB$RELATION_ID - RDB$RELATION_ID)")),
                     std::exception);
    }
    // One leftover per failure would have raised a count by three or more by now.
    EXPECT_EQ(db.query(open), before);
}

TEST_F(SuiteSchema, DemoDataLoadsIntoTheSchema) {
    db.runScriptFile(testing_support::schemaFolder() + QStringLiteral("/demo-data.sql"));
    // A lower bound, so customers can be added to the demo data without changing this test.
    EXPECT_GE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM CUSTOMER"))->toInt(), 30);
    // The column is text, so the rate is compared as written: 0.050 would fail.
    EXPECT_EQ(
        db.scalar(QStringLiteral("SELECT PARAM_VALUE FROM PARAM_DEFINE WHERE PARAM_ID = 'in_tax'")),
        QStringLiteral("0.05"));
}

} // namespace
