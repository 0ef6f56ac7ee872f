// "確定開帳" on the real window: opening sales bills, advance receipts, the
// placeholder product and a second run, read back from the database.

#include "ProgramFolder.h"
#include "ProgramWindow.h"
#include "RunWatcher.h"
#include "TestDatabase.h"
#include "datamod/TSimpleDataMod.h"
#include "forms/TFormVantrel.h"
#include "forms/TotalsLine.h"
#include "sql/SQLConnection.h"
#include "sql/SQLQuery.h"

#include <QFrame>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <set>

using testing_support::Program;
using testing_support::ProgramFolder;
using testing_support::RunWatcher;
using testing_support::TestDatabase;
using testing_support::TextRow;

namespace {

using Rows = std::vector<TextRow>;

const QString& done = testing_support::postingDoneText;

// A column's expected text; the markers stand for values of the moment.
struct Expected {
    const char* column;
    QString text;
};
const QString stampMarker = QStringLiteral("<time stamp>");
const QString entryTimeMarker = QStringLiteral("<entry time>");
const QString hostMarker = QStringLiteral("<host>");

class Posting : public ::testing::Test {
protected:
    Rows rows(const char* statement) { return db.query(QLatin1String(statement)); }

    // Every listed column of the one row that `where` selects.
    void expectRow(const char* table, const char* where, const std::vector<Expected>& expected,
                   const QString& host) {
        QStringList columns;
        for (const Expected& e : expected)
            columns.append(QLatin1String(e.column));
        const Rows found =
            db.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                         .arg(columns.join(u','), QLatin1String(table), QLatin1String(where)));
        ASSERT_EQ(found.size(), 1u) << table;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(expected[i].column);
            const std::optional<QString>& actual = found[0][i];
            ASSERT_TRUE(actual.has_value()) << "NULL";
            if (expected[i].text == stampMarker)
                expectMoment(*actual, QStringLiteral("yyyy/MM/dd HH:mm:ss"));
            else if (expected[i].text == entryTimeMarker)
                expectMoment(*actual, QStringLiteral("yyMMdd-HHmmss zzz"));
            else
                EXPECT_EQ(*actual, expected[i].text == hostMarker ? host : expected[i].text);
        }
    }

    void expectMoment(const QString& text, const QString& format) {
        QDateTime moment = QDateTime::fromString(text, format);
        if (format.startsWith(QLatin1String("yyMMdd")))
            moment = moment.addYears(100); // two-digit years read as 19xx
        ASSERT_TRUE(moment.isValid()) << text.toStdString();
        EXPECT_EQ(moment.toString(format), text);
        EXPECT_GE(moment, started.addSecs(-1));
        EXPECT_LE(moment, QDateTime::currentDateTime());
    }

    TestDatabase db;
    ProgramFolder folder{db};
    QDateTime started = QDateTime::currentDateTime();
};

TEST_F(Posting, EveryKindOfAmountGivesItsBillsAndReceipts) {
    db.runScript(QStringLiteral(
        "INSERT INTO CUSTOMER VALUES ('C01', 'code 0', 'P1', '0', 'N');\n"
        "INSERT INTO CUSTOMER VALUES ('C02', 'code 1', '', '1', 'N');\n"
        "INSERT INTO CUSTOMER VALUES ('C03', 'code 2', '', '2', 'N');\n"
        "INSERT INTO CUSTOMER VALUES ('C04', 'code 3', '', '3', 'N');\n"
        "INSERT INTO CUSTOMER VALUES ('C05', 'code 02', '', '02', 'N');\n"
        "INSERT INTO CUSTOMER VALUES ('C06', 'no code', '', '', 'N');\n"
        "INSERT INTO CUSTOMER VALUES ('C07', 'text code', '', 'x', 'N');\n"
        "INSERT INTO CUSTOMER VALUES ('C08', 'no accounts', '', '0', 'N');\n"
        "INSERT INTO CUSTOMER VALUES ('C09', 'zeros', '', '0', 'N');\n"
        "INSERT INTO CUSTOMER VALUES ('C10', 'negatives', '', '0', 'N');\n"
        "INSERT INTO CUSTOMER VALUES ('C11', 'a tenth of a cent', '', '0', 'N');\n"
        "INSERT INTO CUSTOMER VALUES ('C12', 'both', '', '0', 'N');\n"
        "INSERT INTO CUSTOMER VALUES ('C13', 'advance only', '', '1', 'N');\n"
        "INSERT INTO CUSTOMER VALUES ('C14', 'O''Brien; --x \"q\" 大同', '', '0', 'N');\n"
        "INSERT INTO CUSTOMER_ACCOUNTS VALUES ('C01', 1000, NULL);\n"
        "INSERT INTO CUSTOMER_ACCOUNTS VALUES ('C02', 1000, 0);\n"
        "INSERT INTO CUSTOMER_ACCOUNTS VALUES ('C03', 1000, -1);\n"
        "INSERT INTO CUSTOMER_ACCOUNTS VALUES ('C04', 1000, NULL);\n"
        "INSERT INTO CUSTOMER_ACCOUNTS VALUES ('C05', 1000, NULL);\n"
        "INSERT INTO CUSTOMER_ACCOUNTS VALUES ('C06', 1000, NULL);\n"
        "INSERT INTO CUSTOMER_ACCOUNTS VALUES ('C07', 1000, NULL);\n"
        "INSERT INTO CUSTOMER_ACCOUNTS VALUES ('C09', 0, 0);\n"
        "INSERT INTO CUSTOMER_ACCOUNTS VALUES ('C10', -5, -5);\n"
        "INSERT INTO CUSTOMER_ACCOUNTS VALUES ('C11', 0.001, NULL);\n"
        "INSERT INTO CUSTOMER_ACCOUNTS VALUES ('C12', 1234.5, 300.25);\n"
        "INSERT INTO CUSTOMER_ACCOUNTS VALUES ('C13', NULL, 500);\n"
        "INSERT INTO CUSTOMER_ACCOUNTS VALUES ('C14', 10, 20);\n"));
    Program program(folder);
    // The line under the grid tells beforehand what the posting writes.
    EXPECT_EQ(program.form.Panel3->findChild<TotalsLine*>()->text(),
              QStringLiteral("客戶 14　期初未收 8244.501　期初預收 820.25　銷貨單 10　預收單 3"));
    program.post();
    EXPECT_EQ(rows("SELECT COUNT(*), CAST(SUM(AMT) AS DECIMAL(18, 3)) FROM CUSTSALE_DETAIL"),
              (Rows{{QStringLiteral("10"), QStringLiteral("8244.501")}}));
    EXPECT_EQ(rows("SELECT COUNT(*), CAST(SUM(CASH_AMT) AS DECIMAL(18, 2)) FROM REC_MASTER"),
              (Rows{{QStringLiteral("3"), QStringLiteral("820.25")}}));

    EXPECT_EQ(program.shown(), std::vector<QString>{QStringLiteral("information:") + done});
    // C13 got a receipt only: it is no customer without documents.
    EXPECT_EQ(program.boxes.shown().at(0).informative,
              QStringLiteral("銷貨單：10 張\n預收單：3 張\n未開立單據的客戶：3 位\n"
                             "無法存檔的銷貨單：0 張"));
    EXPECT_FALSE(program.form.SpeedButton1->isEnabled());
    const auto n = [](const char* counter) { return QStringLiteral("020110219") + counter; };
    const auto t = [](const char* text) { return std::optional<QString>(QString::fromUtf8(text)); };
    EXPECT_EQ(
        rows("SELECT MASTERBILLID, CUST_CORP_ID, CUST_CORP_NAME, TAX_FLAG, TOTAL_NETAMT, "
             "TOTAL_TAXAMT, TOTAL_TOTAMT FROM CUSTSALE_MASTER ORDER BY 1"),
        (Rows{
            {n("0001"), t("C01"), t("code 0"), t("0"), t("1000"), t("50"), t("1050")},
            {n("0002"), t("C02"), t("code 1"), t("1"), t("952"), t("48"), t("1000")},
            {n("0003"), t("C03"), t("code 2"), t("2"), t("1000"), t("0"), t("1000")},
            {n("0004"), t("C04"), t("code 3"), t("3"), t("1000"), t("0"), t("1000")},
            {n("0005"), t("C05"), t("code 02"), t("2"), t("1000"), t("0"), t("1000")},
            {n("0006"), t("C06"), t("no code"), t("0"), t("952"), t("48"), t("1000")},
            {n("0007"), t("C07"), t("text code"), t("0"), t("952"), t("48"), t("1000")},
            {n("0008"), t("C11"), t("a tenth of a cent"), t("0"), t("0"), t("0"), t("0")},
            {n("0009"), t("C12"), t("both"), t("0"), t("1235"), t("62"), t("1297")},
            {n("0010"), t("C14"), t("O'Brien; --x \"q\" 大同"), t("0"), t("10"), t("1"), t("11")},
        }));
    EXPECT_EQ(rows("SELECT MASTERBILLID, CUST_CORP_ID, AMT, V_PRICE FROM CUSTSALE_DETAIL "
                   "ORDER BY 1"),
              (Rows{{n("0001"), t("C01"), t("1000"), t("1000")},
                    {n("0002"), t("C02"), t("1000"), t("1000")},
                    {n("0003"), t("C03"), t("1000"), t("1000")},
                    {n("0004"), t("C04"), t("1000"), t("1000")},
                    {n("0005"), t("C05"), t("1000"), t("1000")},
                    {n("0006"), t("C06"), t("1000"), t("1000")},
                    {n("0007"), t("C07"), t("1000"), t("1000")},
                    {n("0008"), t("C11"), t("0.001"), t("0.001")},
                    {n("0009"), t("C12"), t("1234.5"), t("1234.5")},
                    {n("0010"), t("C14"), t("10"), t("10")}}));
    // Receipts take the customer's position in the list.
    EXPECT_EQ(rows("SELECT MASTERBILLID, CUST_CORP_ID, CUST_CORP_NAME, CASH_AMT, OVER_PAY "
                   "FROM REC_MASTER ORDER BY 1"),
              (Rows{{n("0012"), t("C12"), t("both"), t("300.25"), t("300.25")},
                    {n("0013"), t("C13"), t("advance only"), t("500"), t("500")},
                    {n("0014"), t("C14"), t("O'Brien; --x \"q\" 大同"), t("20"), t("20")}}));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT LAST_ID FROM CUSTSALE_NUM "
                                       "WHERE BILL_DATE = '2011/02/19'")),
              QStringLiteral("11"));
}

TEST_F(Posting, OneBillItsLineAndOneReceiptColumnByColumn) {
    db.runScript(
        QStringLiteral("INSERT INTO CUSTOMER VALUES ('C01', '大同文具', 'P01', '0', 'N');\n"
                       "INSERT INTO CUSTOMER_ACCOUNTS VALUES ('C01', 1000, 250.5);\n"
                       "INSERT INTO PARAM_DEFINE VALUES ('in_money_id', 'NTD');\n"
                       "INSERT INTO PARAM_DEFINE VALUES ('sal_money_id', 'USD');\n"
                       "INSERT INTO PARAM_DEFINE VALUES ('main_stockid', 'S01');\n"));
    Program program(folder);
    program.post();
    ASSERT_EQ(program.shown(), std::vector<QString>{QStringLiteral("information:") + done});
    const QString host = program.dataModule.LocalIP();
    const QString number = QStringLiteral("0201102190001");
    const QString date = QStringLiteral("2011/02/19");
    const QString empty;
    const QString zero = QStringLiteral("0");

    expectRow("CUSTSALE_MASTER", "1 = 1",
              {{"MASTERBILLID", number},
               {"BILL_DATE", date},
               {"FLAG", "銷貨單"},
               {"FLAG_ID", "0"},
               {"EMPLOYEE_ID", empty},
               {"EMPLOYEE_NAME", empty},
               {"CUST_CORP_ID", "C01"},
               {"CUST_CORP_NAME", "大同文具"},
               {"TAX_FLAG", "0"},
               {"PRICE_NO", "1"},
               {"SOURCE_TYPE", empty},
               {"SOURCE_ID", empty},
               {"TOTAL_NETAMT", "1000"},
               {"TOTAL_TAXAMT", "50"},
               {"TOTAL_TOTAMT", "1050"},
               {"TOTAL_DISCOUNT", zero},
               {"TOTAL_DISTAX", zero},
               {"TOTAL_MONEY", "1050"},
               {"NOW_PAY", zero},
               {"PAYED_AMT", zero},
               {"TOTAL_SURPLUS", "1050"},
               {"SURPLUS", "1050"},
               {"STOCK_ID", "S01"},
               {"STOCK_NAME", empty},
               {"NOTE", empty},
               {"FR_FLAG", empty},
               {"FR_NAME", empty},
               {"FR_ADDRESS", empty},
               {"FR_PHONE", empty},
               {"INVOICE_CLASS", empty},
               {"INVOICE_DATE", empty},
               {"INVOICE_NUM", empty},
               {"BILL_KIND", empty},
               {"ACC_DATE", date},
               {"PROJ_ID", empty},
               {"DEPART_ID", empty},
               {"CUST_CORP_IDAC", "P01"},
               {"SECBILLID", empty},
               {"AGREE_YN", "Y"},
               {"MONEY_ID", "NTD"},
               {"MONEY_NAME", empty},
               {"MONEY_RATE", zero},
               {"CHG_DATETIME", empty},
               {"CHG_USER", empty},
               {"CHG_HOST", empty},
               {"CR_DATETIME", empty},
               {"CR_USER", empty},
               {"CR_HOST", empty},
               {"WUID", empty}},
              host);
    expectRow("CUSTSALE_DETAIL", "1 = 1",
              {{"MASTERBILLID", number},
               {"KEYINTIME", entryTimeMarker},
               {"TEMPPRODID", "X99X"},
               {"V_NAME", "期初帳款"},
               {"V_QTY", "1"},
               {"V_UNIT", "PC"},
               {"B_PRICE", zero},
               {"U_DIS", "100"},
               {"V_PRICE", "1000"},
               {"AMT", "1000"},
               {"MONEY_ID", "NTD"},
               {"MONEY_RATE", "1"},
               {"TAX_FLAG", "0"},
               {"TAX_KIND", "Y"},
               {"TAX_AMT", zero},
               {"NET_PRICE", zero},
               {"TOT_PRICE", zero},
               {"TOT_AMT", zero},
               {"V_GIVE_QTY", zero},
               {"REMARK", empty},
               {"PD_SERNO", empty},
               {"PH_NO", empty},
               {"PACK_REMARK", empty},
               {"PROD_ID", "X99X"},
               {"PROD_BARCODE", "X99X"},
               {"PROD_NAME", "期初帳款"},
               {"PROD_SCALE", empty},
               {"UNIT_ID", "PC"},
               {"STK_QTY_YN", "N"},
               {"PD_ITEMID", empty},
               {"SALE_PRICE", zero},
               {"PACK_QTY", "1"},
               {"QTY", zero},
               {"GIVE_QTY", zero},
               {"U_V_PRICE", zero},
               {"U_TAX_FLAG", empty},
               {"U_TAX_KIND", empty},
               {"U_SAL_TAX", zero},
               {"U_NET_PRICE", zero},
               {"U_TOT_PRICE", zero},
               {"BILL_DATE", date},
               {"STOCK_ID", "S01"},
               {"FLAG", "銷貨單"},
               {"FLAG_ID", "0"},
               {"CUST_CORP_ID", "C01"},
               {"EMPLOYEE_ID", empty},
               {"ACC_DATE", date},
               {"SOURCE_TYPE", empty},
               {"SOURCE_ID", empty},
               {"SOURCE_QTY", zero},
               {"SOURCE_UNIT", empty},
               {"CHG_DATETIME", stampMarker},
               {"CHG_USER", empty},
               {"CHG_HOST", hostMarker},
               {"BK_DATE", empty},
               {"PRFS", zero},
               {"CUST_CORP_IDAC", "P01"},
               {"PUT_ID", empty}},
              host);
    EXPECT_EQ(rows("SELECT STD_COST, STD_PROFIT, T_COST, T_PROFIT FROM CUSTSALE_DETAIL"),
              (Rows{{std::nullopt, std::nullopt, std::nullopt, std::nullopt}}));
    expectRow("REC_MASTER", "1 = 1",
              {{"MASTERBILLID", number},
               {"BILL_DATE", date},
               {"PAY_DATE", date},
               {"EMPLOYEE_ID", "SYSDBA"},
               {"EMPLOYEE_NAME", "SYSDBA"},
               {"DEPART_ID", empty},
               {"CUST_CORP_ID", "C01"},
               {"CUST_CORP_NAME", "大同文具"},
               {"MONTHCASH_DIS", zero},
               {"PRE_PAY", zero},
               {"INI_DATE", date},
               {"END_DATE", date},
               {"TOT_NPAY", zero},
               {"TOTAL_PLUS", zero},
               {"CASH_AMT", "250.5"},
               {"BANK_IO", zero},
               {"PAGE_AMT", zero},
               {"TAKE_PRE", zero},
               {"TOT_DISCOUNT", zero},
               {"TOT_PATCH", zero},
               {"OVER_PAY", "250.5"},
               {"REMARK", "期初預收"},
               {"TOT_PATCHEDAMT", zero},
               {"PROJ_ID", empty},
               {"AGREE_YN", "Y"},
               {"CHG_DATETIME", stampMarker},
               {"CHG_USER", empty},
               {"CHG_HOST", hostMarker},
               {"CR_DATETIME", stampMarker},
               {"CR_USER", empty},
               {"CR_HOST", hostMarker},
               {"WUID", empty}},
              host);
    expectRow("PRODUCT", "PROD_ID = 'X99X'",
              {{"PROD_ID", "X99X"},        {"PROD_BARCODE", "X99X"}, {"PROD_NAME", "期初帳款"},
               {"PROD_SNAME", "期初帳款"}, {"PROD_SCALE", empty},    {"PROD_ID2", empty},
               {"PD_ITEMID", empty},       {"PD_ITEMNAME", empty},   {"UNIT_ID", "PC"},
               {"TAX_KIND", "Y"},          {"STK_QTY_YN", "N"},      {"MS_YN", "N"},
               {"WEBSHOW_YN", "N"},        {"STOP_IN_YN", "N"},      {"STOP_SALE_YN", "N"},
               {"DEL_FLAG_YN", "N"},       {"SALE_PRICE", zero},     {"CHG_DATETIME", empty},
               {"CHG_USER", empty},        {"CHG_HOST", empty},      {"CR_DATETIME", empty},
               {"CR_USER", empty},         {"CR_HOST", empty},       {"WUID", empty}},
              host);
}

TEST_F(Posting, AnExistingPlaceholderProductIsKeptAndItsValuesAreSold) {
    db.runScript(QStringLiteral(
        "INSERT INTO PRODUCT (PROD_ID, PROD_BARCODE, PROD_NAME, UNIT_ID, TAX_KIND, SALE_PRICE, "
        "PROD_SCALE) VALUES ('X99X', 'B-1', 'Opening', 'EA', 'N', 12.5, '1 pc');\n"
        "INSERT INTO CUSTOMER VALUES ('C01', 'one', '', '0', 'N');\n"
        "INSERT INTO CUSTOMER_ACCOUNTS VALUES ('C01', 100, NULL);\n"));
    const Rows before = rows("SELECT * FROM PRODUCT");
    Program program(folder);
    program.post();
    EXPECT_EQ(rows("SELECT * FROM PRODUCT"), before);
    EXPECT_EQ(rows("SELECT PROD_ID, TEMPPRODID, V_NAME, PROD_NAME, UNIT_ID, V_UNIT, TAX_KIND, "
                   "PROD_BARCODE, PROD_SCALE, SALE_PRICE, STK_QTY_YN FROM CUSTSALE_DETAIL"),
              (Rows{{QStringLiteral("X99X"), QStringLiteral("X99X"), QStringLiteral("Opening"),
                     QStringLiteral("Opening"), QStringLiteral("EA"), QStringLiteral("EA"),
                     QStringLiteral("N"), QStringLiteral("B-1"), QStringLiteral("1 pc"),
                     QStringLiteral("12.5"), QString()}}));
}

TEST_F(Posting, AnEmptyListWritesOnlyTheProductAndCompletes) {
    Program program(folder);
    program.post();
    EXPECT_EQ(program.shown(), std::vector<QString>{QStringLiteral("information:") + done});
    EXPECT_EQ(rows("SELECT PROD_ID FROM PRODUCT"), (Rows{{QStringLiteral("X99X")}}));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM CUSTSALE_MASTER"), (Rows{{QStringLiteral("0")}}));
}

class SecondRun : public Posting {
protected:
    // A first posting, and documents of others: opening ones (their numbers
    // begin with "0") and ordinary ones.
    SecondRun() {
        db.runScript(QStringLiteral("INSERT INTO CUSTOMER VALUES ('C01', 'one', '', '0', 'N');\n"
                                    "INSERT INTO CUSTOMER VALUES ('C02', 'two', '', '0', 'N');\n"
                                    "INSERT INTO CUSTOMER_ACCOUNTS VALUES ('C01', 100, 50);\n"
                                    "INSERT INTO CUSTOMER_ACCOUNTS VALUES ('C02', 200, NULL);\n"));
        Program first(folder);
        first.post();
        db.runScript(QStringLiteral(
            "INSERT INTO CUSTSALE_DETAIL (MASTERBILLID) VALUES ('0FOREIGN');\n"
            "INSERT INTO REC_MASTER (MASTERBILLID, CUST_CORP_ID) VALUES ('0FOREIGN', 'C09');\n"
            "INSERT INTO CUSTSALE_MASTER (MASTERBILLID) VALUES ('S201102190001');\n"
            "INSERT INTO CUSTSALE_DETAIL (MASTERBILLID) VALUES ('S201102190001');\n"
            "INSERT INTO REC_MASTER (MASTERBILLID, CUST_CORP_ID) VALUES ('S201102190001', "
            "'C01');\n"));
    }

    Rows documents() {
        return rows("SELECT 'M', MASTERBILLID, CUST_CORP_ID FROM CUSTSALE_MASTER UNION ALL "
                    "SELECT 'D', MASTERBILLID, CUST_CORP_ID FROM CUSTSALE_DETAIL UNION ALL "
                    "SELECT 'R', MASTERBILLID, CUST_CORP_ID FROM REC_MASTER ORDER BY 1, 2");
    }
};

TEST_F(SecondRun, DeclinedItDeletesAndWritesNothing) {
    const Rows before = documents();
    Program program(folder);
    program.post({false});
    ASSERT_EQ(program.boxes.shown().size(), 1u);
    EXPECT_EQ(program.boxes.shown()[0].kind, QStringLiteral("question"));
    EXPECT_EQ(program.boxes.shown()[0].caption, QStringLiteral("Confirm"));
    EXPECT_EQ(program.boxes.shown()[0].text, QStringLiteral("期初開帳已執行確定重新開帳 ?"));
    EXPECT_EQ(documents(), before);
    EXPECT_FALSE(program.form.SpeedButton1->isEnabled());
}

TEST_F(SecondRun, ConfirmedItReplacesEveryOpeningDocumentAndContinuesTheCounter) {
    Program program(folder);
    program.post({true});
    EXPECT_EQ(program.shown(),
              (std::vector<QString>{QStringLiteral("question:期初開帳已執行確定重新開帳 ?"),
                                    QStringLiteral("information:") + done}));
    const auto t = [](const char* text) { return std::optional<QString>(QString::fromUtf8(text)); };
    EXPECT_EQ(documents(), (Rows{{t("D"), t("0201102190003"), t("C01")},
                                 {t("D"), t("0201102190004"), t("C02")},
                                 {t("D"), t("S201102190001"), std::nullopt},
                                 {t("M"), t("0201102190003"), t("C01")},
                                 {t("M"), t("0201102190004"), t("C02")},
                                 {t("M"), t("S201102190001"), std::nullopt},
                                 {t("R"), t("0201102190001"), t("C01")},
                                 {t("R"), t("S201102190001"), t("C01")}}));
}

TEST_F(SecondRun, AFailingDeleteLeavesEveryOpeningDocumentInPlace) {
    db.runScript(QStringLiteral("CREATE EXCEPTION LINES_LOCKED 'lines are locked';\n"));
    db.execute(QStringLiteral("CREATE TRIGGER KEEP_LINES FOR CUSTSALE_DETAIL BEFORE DELETE AS "
                              "BEGIN EXCEPTION LINES_LOCKED; END"));
    const Rows before = documents();
    Program program(folder);
    program.post({true});
    ASSERT_EQ(program.boxes.shown().size(), 2u);
    EXPECT_TRUE(program.boxes.shown()[1].text.contains(QLatin1String("lines are locked")));
    EXPECT_EQ(documents(), before);
}

// An earlier run that wrote only receipts is asked about as one that wrote
// bills; an ordinary receipt of a customer is no opening one.
TEST_F(Posting, AnEarlierRunThatLeftOnlyReceiptsIsAskedAboutAndReplaced) {
    db.runScript(
        QStringLiteral("INSERT INTO CUSTOMER VALUES ('C01', 'one', '', '0', 'N');\n"
                       "INSERT INTO CUSTOMER VALUES ('C02', 'two', '', '0', 'N');\n"
                       "INSERT INTO CUSTOMER_ACCOUNTS VALUES ('C01', NULL, 70);\n"
                       "INSERT INTO CUSTOMER_ACCOUNTS VALUES ('C02', NULL, 60);\n"
                       "INSERT INTO REC_MASTER (MASTERBILLID, CUST_CORP_ID, BILL_DATE, CASH_AMT) "
                       "VALUES ('0201101010001', 'C01', '2011/01/01', 50);\n"
                       "INSERT INTO REC_MASTER (MASTERBILLID, CUST_CORP_ID, BILL_DATE, CASH_AMT) "
                       "VALUES ('R201101010001', 'C02', '2011/01/01', 40);\n"));
    const QString asked = QStringLiteral("question:期初開帳已執行確定重新開帳 ?");
    const char* const receipts =
        "SELECT MASTERBILLID, CUST_CORP_ID, CASH_AMT FROM REC_MASTER ORDER BY 1";
    const Rows before = rows(receipts);
    {
        Program declining(folder);
        declining.post({false});
        EXPECT_EQ(declining.shown(), std::vector<QString>{asked});
        EXPECT_EQ(rows(receipts), before);
    }
    Program confirming(folder);
    confirming.post({true});
    EXPECT_EQ(confirming.shown(),
              (std::vector<QString>{asked, QStringLiteral("information:") + done}));
    EXPECT_EQ(
        rows(receipts),
        (Rows{{QStringLiteral("0201102190001"), QStringLiteral("C01"), QStringLiteral("70")},
              {QStringLiteral("0201102190002"), QStringLiteral("C02"), QStringLiteral("60")},
              {QStringLiteral("R201101010001"), QStringLiteral("C02"), QStringLiteral("40")}}));
}

// Another window writes an opening receipt of C02 under a number of its own
// while the run lasts (a trigger again). A dated one is C02's receipt, and
// C02 gets no second one; one without a BILL_DATE is no receipt of a base
// date, and C02's own is written beside it.
TEST_F(Posting, OnlyADatedOpeningReceiptCountsAsTheCustomersReceipt) {
    db.runScript(QStringLiteral("INSERT INTO CUSTOMER VALUES ('C01', 'one', '', '0', 'N');\n"
                                "INSERT INTO CUSTOMER VALUES ('C02', 'two', '', '0', 'N');\n"
                                "INSERT INTO CUSTOMER_ACCOUNTS VALUES ('C01', 100, NULL);\n"
                                "INSERT INTO CUSTOMER_ACCOUNTS VALUES ('C02', NULL, 70);\n"));
    const TextRow others = {QStringLiteral("0201101010001"), QStringLiteral("C02")};
    const TextRow own = {QStringLiteral("0201102190002"), QStringLiteral("C02")};
    const struct {
        const char* billDate;
        Rows receipts;
    } cases[] = {
        {"'2011/01/01'", {others}},
        {"NULL", {others, own}},
        {"''", {others, own}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.billDate);
        db.runScript(QStringLiteral("DELETE FROM CUSTSALE_MASTER;\n"
                                    "DELETE FROM CUSTSALE_DETAIL;\n"
                                    "DELETE FROM REC_MASTER;\n"));
        db.execute(QStringLiteral("CREATE OR ALTER TRIGGER OTHER_WINDOW FOR CUSTSALE_MASTER "
                                  "AFTER INSERT AS BEGIN INSERT INTO REC_MASTER (MASTERBILLID, "
                                  "CUST_CORP_ID, BILL_DATE) VALUES ('0201101010001', 'C02', %1); "
                                  "END")
                       .arg(QLatin1String(c.billDate)));
        Program program(folder);
        program.post();
        EXPECT_EQ(program.shown(), std::vector<QString>{QStringLiteral("information:") + done});
        EXPECT_EQ(rows("SELECT MASTERBILLID, CUST_CORP_ID FROM REC_MASTER ORDER BY 1"), c.receipts);
    }
}

TEST_F(Posting, ARefusedBillIsReportedAndARefusedReceiptEndsTheRun) {
    db.runScript(QStringLiteral("INSERT INTO CUSTOMER VALUES ('C01', 'one', '', '0', 'N');\n"
                                "INSERT INTO CUSTOMER VALUES ('C02', 'two', '', '12', 'N');\n"
                                "INSERT INTO CUSTOMER VALUES ('C03', 'three', '', '0', 'N');\n"
                                "INSERT INTO CUSTOMER VALUES ('C04', 'four', '', '0', 'N');\n"
                                "INSERT INTO CUSTOMER_ACCOUNTS VALUES ('C01', 100, 10);\n"
                                "INSERT INTO CUSTOMER_ACCOUNTS VALUES ('C02', 100, NULL);\n"
                                "INSERT INTO CUSTOMER_ACCOUNTS VALUES ('C03', 100, 10);\n"
                                "INSERT INTO CUSTOMER_ACCOUNTS VALUES ('C04', 100, 10);\n"
                                "CREATE EXCEPTION RECEIPT_REFUSED 'receipt refused';\n"));
    db.execute(QStringLiteral("CREATE TRIGGER REFUSE_C03 FOR REC_MASTER BEFORE INSERT AS "
                              "BEGIN IF (NEW.CUST_CORP_ID = 'C03') THEN EXCEPTION "
                              "RECEIPT_REFUSED; END"));
    Program program(folder);
    program.post();
    const auto& shown = program.boxes.shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].kind + u':' + shown[0].text, QStringLiteral("warning:資料存檔失敗..!"));
    EXPECT_EQ(shown[1].kind, QStringLiteral("error"));
    EXPECT_TRUE(shown[1].text.contains(QLatin1String("receipt refused")))
        << shown[1].text.toStdString();
    // C02's tax code is too long for a bill: its number stays used; the run
    // ended before C04.
    EXPECT_EQ(rows("SELECT MASTERBILLID, CUST_CORP_ID FROM CUSTSALE_MASTER ORDER BY 1"),
              (Rows{{QStringLiteral("0201102190001"), QStringLiteral("C01")},
                    {QStringLiteral("0201102190003"), QStringLiteral("C03")}}));
    EXPECT_EQ(rows("SELECT MASTERBILLID FROM CUSTSALE_DETAIL ORDER BY 1"),
              (Rows{{QStringLiteral("0201102190001")}, {QStringLiteral("0201102190003")}}));
    EXPECT_EQ(rows("SELECT MASTERBILLID, CUST_CORP_ID FROM REC_MASTER"),
              (Rows{{QStringLiteral("0201102190001"), QStringLiteral("C01")}}));
}

// Refusals of both kinds among many customers: a tax code too long for the
// bill's column refuses its master row, a trigger on the line refuses the
// bill after its master row was written inside the same transaction.
TEST_F(Posting, BillsTheDatabaseRefusesAmongManyAreAbsentEachWithItsWarning) {
    const std::set<int> tooLong = {4, 17};
    const std::set<int> triggered = {9, 23, 30};
    db.execute(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 30) DO BEGIN "
        "INSERT INTO CUSTOMER VALUES ('C' || LPAD(:I, 2, '0'), 'c', '', "
        "IIF(:I IN (4, 17), '12', '2'), 'N'); "
        "INSERT INTO CUSTOMER_ACCOUNTS VALUES ('C' || LPAD(:I, 2, '0'), 100 + :I, 5); "
        "I = I + 1; END END"));
    db.execute(QStringLiteral("CREATE EXCEPTION LINE_REFUSED 'line refused'"));
    db.execute(QStringLiteral("CREATE TRIGGER REFUSE_LINES FOR CUSTSALE_DETAIL BEFORE INSERT AS "
                              "BEGIN IF (NEW.CUST_CORP_ID IN ('C09', 'C23', 'C30')) THEN "
                              "EXCEPTION LINE_REFUSED; END"));
    Program program(folder);
    program.post();

    std::vector<QString> expectedBoxes(tooLong.size() + triggered.size(),
                                       QStringLiteral("warning:資料存檔失敗..!"));
    expectedBoxes.push_back(QStringLiteral("information:") + done);
    EXPECT_EQ(program.shown(), expectedBoxes);
    EXPECT_TRUE(
        program.boxes.shown().back().informative.contains(QStringLiteral("無法存檔的銷貨單：5 張")))
        << program.boxes.shown().back().informative.toStdString();
    Rows whole;
    for (int i = 1; i <= 30; ++i) {
        if (!tooLong.contains(i) && !triggered.contains(i))
            whole.push_back({QStringLiteral("C%1").arg(i, 2, 10, QChar(u'0')),
                             QString::number(100 + i), QStringLiteral("1")});
    }
    EXPECT_EQ(rows("SELECT m.CUST_CORP_ID, m.TOTAL_TOTAMT, (SELECT COUNT(*) FROM CUSTSALE_DETAIL "
                   "d WHERE d.MASTERBILLID = m.MASTERBILLID AND d.AMT = m.TOTAL_TOTAMT) "
                   "FROM CUSTSALE_MASTER m ORDER BY 1"),
              whole);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM CUSTSALE_DETAIL"),
              (Rows{{QString::number(whole.size())}}));
    EXPECT_EQ(rows("SELECT COUNT(DISTINCT CUST_CORP_ID) FROM REC_MASTER"),
              (Rows{{QStringLiteral("30")}}));
}

class LongerRun : public Posting {
protected:
    LongerRun() { testing_support::insertFiveCustomersOneRefused(db); }

    Rows writtenFor() {
        return rows("SELECT 'M', CUST_CORP_ID FROM CUSTSALE_MASTER UNION ALL "
                    "SELECT 'R', CUST_CORP_ID FROM REC_MASTER ORDER BY 1, 2");
    }
};

TEST_F(LongerRun, ShowsProgressToTheTotalKeepsTheWindowPaintedAndSumsUp) {
    Program program(folder);
    RunWatcher watcher(program.form);
    program.post();

    EXPECT_EQ(watcher.maximum, 6);
    EXPECT_EQ(watcher.highest, 6);
    EXPECT_GE(watcher.ticks, 6);
    EXPECT_TRUE(watcher.labels.contains(QStringLiteral("2 / 6\nC03 客戶3")))
        << watcher.labels.join(u'|').toStdString();
    ASSERT_EQ(program.boxes.shown().size(), 2u);
    const auto& summary = program.boxes.shown()[1];
    EXPECT_EQ(summary.kind + u':' + summary.text, QStringLiteral("information:") + done);
    EXPECT_EQ(summary.informative,
              QStringLiteral("銷貨單：4 張\n預收單：5 張\n"
                             "未開立單據的客戶：1 位\n無法存檔的銷貨單：1 張"));
    EXPECT_TRUE(summary.detailed.endsWith(QStringLiteral("\nC02\t0201102190002")))
        << summary.detailed.toStdString();
    EXPECT_EQ(program.form.findChild<QProgressDialog*>(), nullptr);
}

TEST_F(LongerRun, CancelledAfterTwoCustomersItKeepsExactlyTheirDocuments) {
    Program program(folder);
    RunWatcher watcher(program.form, 2, [](QProgressDialog& dialog) { dialog.cancel(); });
    program.post();

    EXPECT_EQ(writtenFor(), (Rows{{QStringLiteral("M"), QStringLiteral("C01")},
                                  {QStringLiteral("R"), QStringLiteral("C01")},
                                  {QStringLiteral("R"), QStringLiteral("C02")}}));
    ASSERT_EQ(program.boxes.shown().size(), 2u); // C02's refused bill, then the cancel
    EXPECT_EQ(program.boxes.shown()[1].kind, QStringLiteral("information"));
    EXPECT_TRUE(program.boxes.shown()[1].text.contains(QLatin1String("2 / 6")))
        << program.boxes.shown()[1].text.toStdString();
    EXPECT_FALSE(program.form.SpeedButton1->isEnabled());
    EXPECT_TRUE(program.form.isVisible());
}

// The clerk presses Cancel while the last customer's refused bill is being
// reported: every customer is done by then, so the run has completed.
TEST_F(LongerRun, ACancelDuringTheLastCustomerLeavesACompletedRun) {
    db.execute(QStringLiteral("UPDATE CUSTOMER SET TAX_FLAG = '12' WHERE CORP_ID = 'C06'"));
    db.execute(QStringLiteral("INSERT INTO CUSTOMER_ACCOUNTS VALUES ('C06', 100, NULL)"));
    Program program(folder);
    program.boxes.whileAWarningShows = [&] {
        if (program.boxes.shown().size() == 2)
            program.form.findChild<QProgressDialog*>()->cancel();
    };
    program.post();
    EXPECT_EQ(program.shown(), (std::vector<QString>{QStringLiteral("warning:資料存檔失敗..!"),
                                                     QStringLiteral("warning:資料存檔失敗..!"),
                                                     QStringLiteral("information:") + done}));
}

// Two workstations: two starts of the program, each on its own connection.
TEST_F(LongerRun, AnotherWorkstationIsTurnedAwayWhileARunLastsAndPostsOnceItHasEnded) {
    const QString turnedAway = QStringLiteral("warning:另一工作站正在執行期初開帳或異動期初帳款，"
                                              "請待其完成後再按「確定開帳」..!");
    Program first(folder);
    Program second(folder);
    RunWatcher watcher(first.form, 2, [&](QProgressDialog&) { second.post(); });
    first.post();
    const Rows once = writtenFor();

    EXPECT_EQ(second.shown(), std::vector<QString>{turnedAway});
    EXPECT_TRUE(second.form.SpeedButton1->isEnabled());
    EXPECT_EQ(once.size(), 9u); // C02's bill refused
    EXPECT_EQ(std::set<TextRow>(once.begin(), once.end()).size(), once.size());

    second.post({true});
    EXPECT_EQ(second.shown().at(1), QStringLiteral("question:期初開帳已執行確定重新開帳 ?"));
    EXPECT_EQ(second.shown().back(), QStringLiteral("information:") + done);
    EXPECT_EQ(writtenFor(), once);
}

// What else keeps a posting out: a change of the opening balances that
// another window has not committed yet, and a workstation not yet upgraded,
// which reserves the table that earlier versions used as their lock.
TEST_F(LongerRun, AnUncommittedBalanceChangeOrANotYetUpgradedPostingTurnsThePressAway) {
    db.execute(QStringLiteral("CREATE TABLE OPENING_POSTING_LOCK (LOCK_ID INTEGER)"));
    struct Case {
        const char* name;
        std::function<void(sql::SQLConnection&)> hold;
    };
    const std::vector<Case> cases = {
        {"a change of opening balances",
         [](sql::SQLConnection& other) {
             other.startTransaction();
             sql::SQLQuery change(&other);
             change.setSql(QStringLiteral(
                 "UPDATE CUSTOMER_ACCOUNTS SET BEFORE_NOTPAY = 150 WHERE CORP_ID = 'C01'"));
             change.execSql();
         }},
        {"an earlier version's posting",
         [](sql::SQLConnection& other) {
             ASSERT_TRUE(other.tryStartTransaction({QStringLiteral("OPENING_POSTING_LOCK")}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sql::SQLConnection other;
        other.params().setLines(db.connectionLines());
        c.hold(other);
        Program program(folder);
        program.post();
        EXPECT_EQ(program.shown().size(), 1u);
        EXPECT_TRUE(program.shown().at(0).startsWith(QStringLiteral("warning:另一工作站")));
        EXPECT_TRUE(program.form.SpeedButton1->isEnabled());
        EXPECT_TRUE(writtenFor().empty());
    }
}

TEST_F(LongerRun, ClosingTheWindowStopsTheRunAfterTheCustomerAtHand) {
    Program program(folder);
    RunWatcher watcher(program.form, 1, [&](QProgressDialog&) { program.form.close(); });
    program.post();

    EXPECT_FALSE(program.form.isVisible());
    EXPECT_EQ(writtenFor(), (Rows{{QStringLiteral("M"), QStringLiteral("C01")},
                                  {QStringLiteral("R"), QStringLiteral("C01")}}));
    EXPECT_TRUE(program.boxes.shown().empty());
}

} // namespace
