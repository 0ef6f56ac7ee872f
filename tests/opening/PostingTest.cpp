// The posting without a window, driven through a test observer: opening
// sales bills, advance receipts, the placeholder product, a second run and
// how bill and receipt numbers are found free, read back from the database.

#include "Customers.h"
#include "OpeningRun.h"
#include "ProgramFolder.h"
#include "ScriptedMessageBoxes.h"
#include "StatementInserts.h"
#include "TestDatabase.h"
#include "datamod/TSimpleDataMod.h"
#include "opening/PostingStopped.h"

#include <QDateTime>
#include <QStringList>
#include <map>
#include <set>

#include <QRegularExpression>

#include <gtest/gtest.h>

using testing_support::Customer;
using testing_support::insertCustomers;
using testing_support::OpeningRun;
using testing_support::ProgramFolder;
using testing_support::TestDatabase;
using testing_support::TextRow;

namespace {

using Rows = std::vector<TextRow>;

// A posting beside numbers that are in use already.
struct NumberCase {
    const char* name;
    std::vector<Customer> customers;
    QString rowsBeside = {};  ///< a script of the rows already stored
    QString otherWriter = {}; ///< a statement that sets up another writer; empty: none
    /// The answer to the re-run question, where the rows beside are opening
    /// documents of an earlier run.
    std::optional<RerunChoice> rerun = {};
    /// The start of the error that ends the run, or texts that it names;
    /// neither: the run completes.
    QString stopsWith = {};
    std::vector<const char*> stopNames = {};
    std::vector<std::pair<const char*, Rows>> stored; ///< a query and its rows afterwards
    /// Each receipt of a completed run that took a free number, as
    /// "customer position's number number taken".
    std::vector<const char*> renumbered = {};
};

// Eight customers C01 to C08 with a receivable of 100, C06 with an advance
// of 70 too: C01 goes alone, then C02, C03 and C04, and C05 to C08 go as
// one batch.
std::vector<Customer> eightCustomersTheSixthWithAnAdvance() {
    std::vector<Customer> customers;
    for (int i = 1; i <= 8; ++i)
        customers.push_back({.id = QStringLiteral("C0%1").arg(i),
                             .name = "c",
                             .receivable = 100,
                             .advance = i == 6 ? std::optional<double>(70) : std::nullopt});
    return customers;
}

Rows eightBills() {
    Rows bills;
    for (int i = 1; i <= 8; ++i)
        bills.push_back({QStringLiteral("020110219000%1").arg(i), QStringLiteral("C0%1").arg(i)});
    return bills;
}

const std::vector<NumberCase> numberCases = {
    // Lines without a master, as an interrupted writer of another suite
    // tool leaves them: no earlier posting is noticed, and the date's
    // counter lags behind them.
    {.name = "ANumberInUseIsPassedOverAndItsRowsLeftAlone",
     .customers = {{.id = "C01", .name = "one", .receivable = 100}},
     .rowsBeside = "INSERT INTO CUSTSALE_DETAIL (MASTERBILLID, REMARK) "
                   "VALUES ('0201102190001', 'kept');\n",
     .stored = {{"SELECT MASTERBILLID, REMARK FROM CUSTSALE_DETAIL ORDER BY 1",
                 {{"0201102190001", "kept"}, {"0201102190002", QString()}}},
                {"SELECT MASTERBILLID FROM CUSTSALE_MASTER", {{"0201102190002"}}},
                {"SELECT LAST_ID FROM CUSTSALE_NUM", {{"3"}}}}},
    // Stock changes left under a free number are the bill's to replace:
    // those of the opening flag go as the bill is stored, others stay.
    {.name = "StaleStockChangesUnderAFreeNumberGoWithTheBillStoredThere",
     .customers = {{.id = "C01", .name = "one", .receivable = 100},
                   {.id = "C02", .name = "two", .receivable = 200}},
     .rowsBeside = "INSERT INTO PROD_CHGDATA VALUES ('0201102190002', '0');\n"
                   "INSERT INTO PROD_CHGDATA VALUES ('0201102190002', '1');\n",
     .stored = {{"SELECT MASTERBILLID, CUST_CORP_ID FROM CUSTSALE_MASTER ORDER BY 1",
                 {{"0201102190001", "C01"}, {"0201102190002", "C02"}}},
                {"SELECT MASTERBILLID, FLAG_ID FROM PROD_CHGDATA", {{"0201102190002", "1"}}}}},
    {.name = "ACounterThatDoesNotAdvanceEndsTheRunOnceEveryNumberInUseIsPassedOver",
     .customers = {{.id = "C01", .name = "one", .receivable = 100}},
     .rowsBeside = "INSERT INTO CUSTSALE_NUM VALUES ('2011/02/19', 1, 'x');\n"
                   "INSERT INTO CUSTSALE_DETAIL (MASTERBILLID, CUST_CORP_ID) "
                   "VALUES ('0201102190001', 'OTHER');\n",
     .otherWriter = "CREATE TRIGGER STUCK FOR CUSTSALE_NUM BEFORE UPDATE AS BEGIN "
                    "NEW.LAST_ID = OLD.LAST_ID; END",
     .stopsWith = "CUSTSALE_NUM 的 2011/02/19 計數器給出的單號都已使用（已略過 2 個）",
     .stored = {{"SELECT MASTERBILLID FROM CUSTSALE_MASTER", {}},
                {"SELECT MASTERBILLID, CUST_CORP_ID FROM CUSTSALE_DETAIL",
                 {{"0201102190001", "OTHER"}}}}},
    // Beside a collected opening bill of the base date, one of another
    // date, collected too and so kept: its number is none of the base
    // date's, and the run passes over as many as before.
    {.name = "ACounterThatDoesNotAdvancePassesOverOnlyTheNumbersOfTheBaseDate",
     .customers = {{.id = "C01", .name = "one", .receivable = 100}},
     .rowsBeside = "INSERT INTO CUSTSALE_NUM VALUES ('2011/02/19', 1, 'x');\n"
                   "INSERT INTO CUSTSALE_MASTER (MASTERBILLID, CUST_CORP_ID, BILL_DATE, "
                   "PAYED_AMT) VALUES ('0201102190001', 'OTHER', '2011/02/19', 10);\n"
                   "INSERT INTO CUSTSALE_DETAIL (MASTERBILLID, CUST_CORP_ID, AMT) "
                   "VALUES ('0201102190001', 'OTHER', 10);\n"
                   "INSERT INTO CUSTSALE_MASTER (MASTERBILLID, CUST_CORP_ID, BILL_DATE, "
                   "PAYED_AMT) VALUES ('0201101010001', 'EARLIER', '2011/01/01', 10);\n"
                   "INSERT INTO CUSTSALE_DETAIL (MASTERBILLID, CUST_CORP_ID, AMT) "
                   "VALUES ('0201101010001', 'EARLIER', 10);\n",
     .otherWriter = "CREATE TRIGGER STUCK FOR CUSTSALE_NUM BEFORE UPDATE AS BEGIN "
                    "NEW.LAST_ID = OLD.LAST_ID; END",
     .rerun = RerunChoice::RepostAll,
     .stopsWith = "CUSTSALE_NUM 的 2011/02/19 計數器給出的單號都已使用（已略過 2 個）",
     .stored = {{"SELECT MASTERBILLID FROM CUSTSALE_MASTER ORDER BY 1",
                 {{"0201101010001"}, {"0201102190001"}}}}},
    // Another window writes an opening receipt under the number of C02's
    // position while the run lasts (here: a trigger, as C01's bill is
    // stored): C02's receipt takes the first number after the list's.
    {.name = "AReceiptNumberHeldByAnotherCustomerTakesAFreeNumber",
     .customers = {{.id = "C01", .name = "one", .receivable = 100},
                   {.id = "C02", .name = "two", .advance = 70}},
     .otherWriter = "CREATE TRIGGER OTHER_WINDOW FOR CUSTSALE_MASTER AFTER INSERT AS BEGIN "
                    "INSERT INTO REC_MASTER (MASTERBILLID, CUST_CORP_ID, BILL_DATE) "
                    "VALUES ('0201102190002', 'GONE', '2011/02/19'); END",
     .stored = {{"SELECT MASTERBILLID, CUST_CORP_ID FROM REC_MASTER ORDER BY 1",
                 {{"0201102190002", "GONE"}, {"0201102190003", "C02"}}}},
     .renumbered = {"C02 0201102190002 0201102190003"}},
    // ... the sixth customer's, as C05's bill is stored in the statement of
    // the batch of C05 to C08, after C06's number was taken: the block of
    // C06 finds it held, every customer is stored, and C06's receipt takes
    // the first number after the list's.
    {.name = "AReceiptNumberHeldByAnotherCustomerInsideABatchTakesAFreeNumber",
     .customers = eightCustomersTheSixthWithAnAdvance(),
     .otherWriter = "CREATE TRIGGER OTHER_WINDOW FOR CUSTSALE_MASTER AFTER INSERT AS BEGIN "
                    "IF (NEW.CUST_CORP_ID = 'C05') THEN INSERT INTO REC_MASTER (MASTERBILLID, "
                    "CUST_CORP_ID, BILL_DATE) VALUES ('0201102190006', 'GONE', '2011/02/19'); END",
     .stored = {{"SELECT MASTERBILLID, CUST_CORP_ID FROM CUSTSALE_MASTER ORDER BY 1", eightBills()},
                {"SELECT MASTERBILLID, CUST_CORP_ID FROM REC_MASTER ORDER BY 1",
                 {{"0201102190006", "GONE"}, {"0201102190009", "C06"}}}},
     .renumbered = {"C06 0201102190006 0201102190009"}},
};

class NumbersInUse : public ::testing::TestWithParam<NumberCase> {
protected:
    TestDatabase db;
    ProgramFolder folder{db};
};

TEST_P(NumbersInUse, ArePassedOverOrEndTheRun) {
    const NumberCase& c = GetParam();
    testing_support::insertCustomers(db, c.customers);
    if (!c.rowsBeside.isEmpty())
        db.runScript(c.rowsBeside);
    if (!c.otherWriter.isEmpty())
        db.execute(c.otherWriter);
    OpeningRun run(folder);
    if (c.rerun)
        run.observer.answerRerunNext(*c.rerun);
    const bool stops = !c.stopsWith.isEmpty() || !c.stopNames.empty();
    try {
        const PostingRun outcome = run.post();
        EXPECT_FALSE(stops) << "the run completed";
        EXPECT_EQ(outcome.end, PostingRun::End::Completed);
        std::vector<std::string> renumbered;
        for (const PostingSummary::RenumberedReceipt& receipt : outcome.summary.renumbered)
            renumbered.push_back(
                QStringList{receipt.customer, receipt.positionNumber, receipt.number}
                    .join(u' ')
                    .toStdString());
        EXPECT_EQ(renumbered, std::vector<std::string>(c.renumbered.begin(), c.renumbered.end()));
    } catch (const PostingStopped& error) {
        ASSERT_TRUE(stops) << error.what();
        const QString text = QString::fromUtf8(error.what());
        EXPECT_TRUE(text.startsWith(c.stopsWith)) << error.what();
        for (const char* named : c.stopNames)
            EXPECT_TRUE(text.contains(QString::fromUtf8(named))) << named;
    }
    EXPECT_EQ(run.observer.refusedBills, 0);
    for (const auto& [statement, expected] : c.stored)
        EXPECT_EQ(db.query(QString::fromUtf8(statement)), expected) << statement;
}

INSTANTIATE_TEST_SUITE_P(Posting, NumbersInUse, ::testing::ValuesIn(numberCases),
                         [](const auto& info) { return std::string(info.param.name); });

using End = PostingRun::End;

// The text of the error that ends a posting; empty when the run ends
// otherwise.
QString stoppedWith(OpeningRun& run) {
    try {
        run.post();
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

// A column's expected text; the markers stand for values of the moment.
struct Expected {
    const char* column;
    QString text;
};
const QString stampMarker = QStringLiteral("<time stamp>");
const QString entryTimeMarker = QStringLiteral("<entry time>");
const QString hostMarker = QStringLiteral("<host>");
const QString digestMarker = QStringLiteral("<the posting's stamp>");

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
            else if (expected[i].text == digestMarker)
                EXPECT_TRUE(QRegularExpression(QStringLiteral("^OB1 -?[0-9]+( T[0-9]+)?$"))
                                .match(*actual)
                                .hasMatch())
                    << actual->toStdString();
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
    insertCustomers(db, testing_support::everyKindOfAmount());
    OpeningRun run(folder);
    const PostingRun outcome = run.post();
    EXPECT_EQ(rows("SELECT COUNT(*), CAST(SUM(AMT) AS DECIMAL(18, 3)) FROM CUSTSALE_DETAIL"),
              (Rows{{QStringLiteral("10"), QStringLiteral("8245.000")}}));
    EXPECT_EQ(rows("SELECT COUNT(*), CAST(SUM(CASH_AMT) AS DECIMAL(18, 2)) FROM REC_MASTER"),
              (Rows{{QStringLiteral("3"), QStringLiteral("820.00")}}));

    EXPECT_EQ(outcome.end, End::Completed);
    // C13 got a receipt only: it is no customer without documents.
    EXPECT_EQ(outcome.summary.counts(),
              QStringLiteral("銷貨單：10 張\n預收單：3 張\n未開立單據的客戶：3 位\n"
                             "無法存檔的銷貨單：0 張"));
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
            {n("0006"), t("C06"), t("no code"), t("1"), t("952"), t("48"), t("1000")},
            {n("0007"), t("C07"), t("text code"), t("1"), t("952"), t("48"), t("1000")},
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
                    {n("0008"), t("C11"), t("0"), t("0")},
                    {n("0009"), t("C12"), t("1235"), t("1235")},
                    {n("0010"), t("C14"), t("10"), t("10")}}));
    // Receipts take the customer's position in the list.
    EXPECT_EQ(rows("SELECT MASTERBILLID, CUST_CORP_ID, CUST_CORP_NAME, CASH_AMT, OVER_PAY "
                   "FROM REC_MASTER ORDER BY 1"),
              (Rows{{n("0012"), t("C12"), t("both"), t("300"), t("300")},
                    {n("0013"), t("C13"), t("advance only"), t("500"), t("500")},
                    {n("0014"), t("C14"), t("O'Brien; --x \"q\" 大同"), t("20"), t("20")}}));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT LAST_ID FROM CUSTSALE_NUM "
                                       "WHERE BILL_DATE = '2011/02/19'")),
              QStringLiteral("11"));
}

TEST_F(Posting, OneBillItsLineAndOneReceiptColumnByColumn) {
    insertCustomers(
        db,
        {{.id = "C01", .name = "大同文具", .receivable = 1000, .advance = 250.5, .parent = "P01"}});
    db.runScript(QStringLiteral("INSERT INTO PARAM_DEFINE VALUES ('in_money_id', 'NTD');\n"
                                "INSERT INTO PARAM_DEFINE VALUES ('sal_money_id', 'USD');\n"
                                "INSERT INTO PARAM_DEFINE VALUES ('main_stockid', 'S01');\n"));
    OpeningRun run(folder);
    ASSERT_EQ(run.post().end, End::Completed);
    const QString host = run.dataModule.LocalIP();
    const QString number = QStringLiteral("0201102190001");
    const QString date = QStringLiteral("2011/02/19");
    const QString empty;
    const QString zero = QStringLiteral("0");

    expectRow("CUSTSALE_MASTER", "1 = 1",
              {{"MASTERBILLID", number},  {"BILL_DATE", date},
               {"FLAG", "銷貨單"},        {"FLAG_ID", "0"},
               {"EMPLOYEE_ID", empty},    {"EMPLOYEE_NAME", empty},
               {"CUST_CORP_ID", "C01"},   {"CUST_CORP_NAME", "大同文具"},
               {"TAX_FLAG", "0"},         {"PRICE_NO", "1"},
               {"SOURCE_TYPE", empty},    {"SOURCE_ID", empty},
               {"TOTAL_NETAMT", "1000"},  {"TOTAL_TAXAMT", "50"},
               {"TOTAL_TOTAMT", "1050"},  {"TOTAL_DISCOUNT", zero},
               {"TOTAL_DISTAX", zero},    {"TOTAL_MONEY", "1050"},
               {"NOW_PAY", zero},         {"PAYED_AMT", zero},
               {"TOTAL_SURPLUS", "1050"}, {"SURPLUS", "1050"},
               {"STOCK_ID", "S01"},       {"STOCK_NAME", empty},
               {"NOTE", empty},           {"FR_FLAG", empty},
               {"FR_NAME", empty},        {"FR_ADDRESS", empty},
               {"FR_PHONE", empty},       {"INVOICE_CLASS", empty},
               {"INVOICE_DATE", empty},   {"INVOICE_NUM", empty},
               {"BILL_KIND", empty},      {"ACC_DATE", date},
               {"PROJ_ID", empty},        {"DEPART_ID", empty},
               {"CUST_CORP_IDAC", "P01"}, {"SECBILLID", empty},
               {"AGREE_YN", "Y"},         {"MONEY_ID", "NTD"},
               {"MONEY_NAME", empty},     {"MONEY_RATE", zero},
               {"CHG_DATETIME", empty},   {"CHG_USER", empty},
               {"CHG_HOST", empty},       {"CR_DATETIME", empty},
               {"CR_USER", empty},        {"CR_HOST", empty},
               {"WUID", digestMarker}},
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
               {"CASH_AMT", "251"},
               {"BANK_IO", zero},
               {"PAGE_AMT", zero},
               {"TAKE_PRE", zero},
               {"TOT_DISCOUNT", zero},
               {"TOT_PATCH", zero},
               {"OVER_PAY", "251"},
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
               {"WUID", digestMarker}},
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
        "PROD_SCALE) VALUES ('X99X', 'B-1', 'Opening', 'EA', 'N', 12.5, '1 pc');\n"));
    insertCustomers(db, {{.id = "C01", .name = "one", .receivable = 100}});
    const Rows before = rows("SELECT * FROM PRODUCT");
    OpeningRun(folder).post();
    EXPECT_EQ(rows("SELECT * FROM PRODUCT"), before);
    EXPECT_EQ(rows("SELECT PROD_ID, TEMPPRODID, V_NAME, PROD_NAME, UNIT_ID, V_UNIT, TAX_KIND, "
                   "PROD_BARCODE, PROD_SCALE, SALE_PRICE, STK_QTY_YN FROM CUSTSALE_DETAIL"),
              (Rows{{QStringLiteral("X99X"), QStringLiteral("X99X"), QStringLiteral("Opening"),
                     QStringLiteral("Opening"), QStringLiteral("EA"), QStringLiteral("EA"),
                     QStringLiteral("N"), QStringLiteral("B-1"), QStringLiteral("1 pc"),
                     QStringLiteral("12.5"), QString()}}));
}

TEST_F(Posting, AnEmptyListWritesOnlyTheProductAndCompletes) {
    EXPECT_EQ(OpeningRun(folder).post().end, End::Completed);
    EXPECT_EQ(rows("SELECT PROD_ID FROM PRODUCT"), (Rows{{QStringLiteral("X99X")}}));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM CUSTSALE_MASTER"), (Rows{{QStringLiteral("0")}}));
}

class SecondRun : public Posting {
protected:
    // A first posting, and documents of others: opening ones (their numbers
    // begin with "0") and ordinary ones.
    SecondRun() {
        insertCustomers(db, {{.id = "C01", .name = "one", .receivable = 100, .advance = 50},
                             {.id = "C02", .name = "two", .receivable = 200}});
        OpeningRun(folder).post();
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
    OpeningRun run(folder);
    run.observer.answerRerunNext(false);
    EXPECT_EQ(run.post().end, End::Declined);
    EXPECT_EQ(run.observer.rerunQuestions, 1);
    EXPECT_EQ(documents(), before);
}

TEST_F(SecondRun, ConfirmedItReplacesEveryOpeningDocumentAndContinuesTheCounter) {
    OpeningRun run(folder);
    run.observer.answerRerunNext(true);
    EXPECT_EQ(run.post().end, End::Completed);
    EXPECT_EQ(run.observer.rerunQuestions, 1);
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

// The earlier documents go as one: a table whose rows cannot be deleted
// (the bills' lines, or the receipts) leaves every opening document in
// place, the bills as much as the receipts. Where lines can be deleted, the
// opening line without a bill goes first, as the stale row it is.
TEST_F(SecondRun, AFailingDeleteLeavesEveryOpeningDocumentInPlace) {
    db.runScript(QStringLiteral("CREATE EXCEPTION ROWS_LOCKED 'rows are locked';\n"));
    Rows before = documents();
    const TextRow staleLine = {QStringLiteral("D"), QStringLiteral("0FOREIGN"), std::nullopt};
    for (const char* table : {"CUSTSALE_DETAIL", "REC_MASTER"}) {
        SCOPED_TRACE(table);
        if (qstrcmp(table, "REC_MASTER") == 0)
            std::erase(before, staleLine);
        db.execute(QStringLiteral("CREATE OR ALTER TRIGGER KEEP_ROWS FOR %1 BEFORE DELETE AS "
                                  "BEGIN EXCEPTION ROWS_LOCKED; END")
                       .arg(QLatin1String(table)));
        OpeningRun run(folder);
        run.observer.answerRerunNext(true);
        const QString stopped = stoppedWith(run);
        ASSERT_EQ(run.observer.rerunQuestions, 1);
        EXPECT_TRUE(stopped.contains(QLatin1String("rows are locked"))) << stopped.toStdString();
        EXPECT_EQ(documents(), before);
        db.execute(QStringLiteral("DROP TRIGGER KEEP_ROWS"));
    }
}

// An earlier run that wrote only receipts is asked about as one that wrote
// bills; an ordinary receipt of a customer is no opening one.
TEST_F(Posting, AnEarlierRunThatLeftOnlyReceiptsIsAskedAboutAndReplaced) {
    insertCustomers(db, {{.id = "C01", .name = "one", .advance = 70},
                         {.id = "C02", .name = "two", .advance = 60}});
    db.runScript(
        QStringLiteral("INSERT INTO REC_MASTER (MASTERBILLID, CUST_CORP_ID, BILL_DATE, CASH_AMT) "
                       "VALUES ('0201101010001', 'C01', '2011/01/01', 50);\n"
                       "INSERT INTO REC_MASTER (MASTERBILLID, CUST_CORP_ID, BILL_DATE, CASH_AMT) "
                       "VALUES ('R201101010001', 'C02', '2011/01/01', 40);\n"));
    const char* const receipts =
        "SELECT MASTERBILLID, CUST_CORP_ID, CASH_AMT FROM REC_MASTER ORDER BY 1";
    const Rows before = rows(receipts);
    {
        OpeningRun declining(folder);
        EXPECT_EQ(declining.post().end, End::Declined);
        EXPECT_EQ(declining.observer.rerunQuestions, 1);
        EXPECT_EQ(rows(receipts), before);
    }
    OpeningRun confirming(folder);
    confirming.observer.answerRerunNext(true);
    EXPECT_EQ(confirming.post().end, End::Completed);
    EXPECT_EQ(confirming.observer.rerunQuestions, 1);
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
    insertCustomers(db, {{.id = "C01", .name = "one", .receivable = 100},
                         {.id = "C02", .name = "two", .advance = 70}});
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
        OpeningRun run(folder);
        EXPECT_EQ(run.post().end, End::Completed);
        EXPECT_EQ(rows("SELECT MASTERBILLID, CUST_CORP_ID FROM REC_MASTER ORDER BY 1"), c.receipts);
    }
}

TEST_F(Posting, ARefusedBillIsReportedAndARefusedReceiptEndsTheRun) {
    insertCustomers(db, {{.id = "C01", .name = "one", .receivable = 100, .advance = 10},
                         {.id = "C02", .name = "two", .receivable = 100, .billRefused = true},
                         {.id = "C03", .name = "three", .receivable = 100, .advance = 10},
                         {.id = "C04", .name = "four", .receivable = 100, .advance = 10}});
    db.runScript(QStringLiteral("CREATE EXCEPTION RECEIPT_REFUSED 'receipt refused';\n"));
    db.execute(QStringLiteral("CREATE TRIGGER REFUSE_C03 FOR REC_MASTER BEFORE INSERT AS "
                              "BEGIN IF (NEW.CUST_CORP_ID = 'C03') THEN EXCEPTION "
                              "RECEIPT_REFUSED; END"));
    OpeningRun run(folder);
    const QString stopped = stoppedWith(run);
    ASSERT_EQ(run.observer.refusedBills, 1);
    EXPECT_FALSE(stopped.isEmpty()) << "the run completed";
    EXPECT_TRUE(stopped.contains(QLatin1String("receipt refused"))) << stopped.toStdString();
    // The database refuses C02's bill: its number stays used; the run
    // ended before C04.
    EXPECT_EQ(rows("SELECT MASTERBILLID, CUST_CORP_ID FROM CUSTSALE_MASTER ORDER BY 1"),
              (Rows{{QStringLiteral("0201102190001"), QStringLiteral("C01")},
                    {QStringLiteral("0201102190003"), QStringLiteral("C03")}}));
    EXPECT_EQ(rows("SELECT MASTERBILLID FROM CUSTSALE_DETAIL ORDER BY 1"),
              (Rows{{QStringLiteral("0201102190001")}, {QStringLiteral("0201102190003")}}));
    EXPECT_EQ(rows("SELECT MASTERBILLID, CUST_CORP_ID FROM REC_MASTER"),
              (Rows{{QStringLiteral("0201102190001"), QStringLiteral("C01")}}));
}

// A name of three-byte characters too long for the bill's column, in the
// middle of a batch: its bill is refused with the column and the lengths,
// and the run goes on with every other customer.
TEST_F(Posting, ANameTooLongForTheBillIsARefusedBillAndTheRunGoesOn) {
    std::vector<Customer> customers;
    for (int i = 1; i <= 8; ++i)
        customers.push_back({.id = QStringLiteral("C0%1").arg(i),
                             .name = i == 5 ? QString(200, u'大') : QStringLiteral("客戶%1").arg(i),
                             .receivable = 100});
    db.execute(QStringLiteral("ALTER TABLE CUSTOMER ALTER CORP_NAME TYPE VARCHAR(300)"));
    insertCustomers(db, customers);
    OpeningRun run(folder);
    const PostingRun outcome = run.post();
    EXPECT_EQ(outcome.end, End::Completed);
    EXPECT_EQ(run.observer.refusedBills, 1);
    ASSERT_EQ(outcome.summary.refused.size(), 1u);
    EXPECT_EQ(outcome.summary.refused[0].customer, QStringLiteral("C05"));
    EXPECT_TRUE(outcome.summary.refused[0].reason.endsWith(QStringLiteral(
        "說明：資料太長：欄位 CUST_CORP_NAME 最多可存 100 個字，這筆資料有 200 個字。")))
        << outcome.summary.refused[0].reason.toStdString();
    EXPECT_EQ(rows("SELECT COUNT(*) FROM CUSTSALE_MASTER WHERE CUST_CORP_ID <> 'C05'"),
              (Rows{{QStringLiteral("7")}}));
}

// The customers' bills, lines and receipts go to the server as one
// statement a batch; only a bill that the database refuses there is stored
// again alone (the database refuses C02's bill), and a receipt without
// a bill goes with the others (C04). The server counts the rows each
// statement inserted.
TEST_F(Posting, EachBatchOfCustomersGoesAsOneStatementAndOnlyARefusedBillGoesAlone) {
    insertCustomers(db, {{.id = "C01", .name = "one", .receivable = 100, .advance = 10},
                         {.id = "C02", .name = "two", .receivable = 100, .billRefused = true},
                         {.id = "C03", .name = "three", .receivable = 100},
                         {.id = "C04", .name = "four", .advance = 10}});
    OpeningRun run(folder);
    ASSERT_EQ(run.post().end, End::Completed);
    ASSERT_EQ(run.observer.refusedBills, 1);
    const std::map<QString, qint64> inserts =
        testing_support::insertsByStatement(db, run.dataModule.SQLConnection1);
    const struct {
        const char* statement;
        std::optional<qint64> rows; ///< nothing: no such statement was prepared
    } expected[] = {
        {"EXECUTE BLOCK", 6}, // C01's bill, line and receipt, C03's bill and line, C04's receipt
        {"INSERT INTO CUSTSALE_MASTER", 0},
        {"INSERT INTO CUSTSALE_DETAIL", std::nullopt},
        {"INSERT INTO REC_MASTER", std::nullopt},
    };
    for (const auto& e : expected) {
        const auto found = inserts.find(QLatin1String(e.statement));
        EXPECT_EQ(found == inserts.end() ? std::nullopt : std::optional(found->second), e.rows)
            << e.statement;
    }
}

// Two customers refused inside a batch of several: the statement's block of
// each customer undoes only that customer, so only those two are stored
// again alone; a statement that failed as a whole would send every customer
// of its batch alone.
TEST_F(Posting, TwoRefusedInsideABatchGoAloneAndTheOthersStayInTheStatement) {
    std::vector<Customer> customers;
    for (int i = 1; i <= 16; ++i)
        customers.push_back({.id = QStringLiteral("C%1").arg(i, 2, 10, QChar(u'0')),
                             .name = "c",
                             .receivable = 100,
                             .billRefused = i == 10 || i == 13});
    insertCustomers(db, customers);
    OpeningRun run(folder);
    ASSERT_EQ(run.post().end, End::Completed);
    EXPECT_EQ(run.observer.refusedBills, 2);
    const std::map<QString, qint64> inserts =
        testing_support::insertsByStatement(db, run.dataModule.SQLConnection1);
    EXPECT_EQ(inserts.at(QStringLiteral("EXECUTE BLOCK")), 14 * 2); // a bill and its line each
    EXPECT_EQ(inserts.at(QStringLiteral("INSERT INTO CUSTSALE_MASTER")), 0);
}

// Many customers a statement: each statement the posting runs outside a
// transaction of its own is committed in a new transaction, so the
// database's transaction counter tells how many went, everything of the run
// counted (its lock, its reads, the counter's blocks). A statement per
// customer would take more than one transaction a customer.
TEST_F(Posting, ItsStatementsCarryManyCustomersEach) {
    constexpr int customers = 400;
    std::vector<Customer> list;
    for (int i = 1; i <= customers; ++i)
        list.push_back({.id = QStringLiteral("C%1").arg(i, 3, 10, QChar(u'0')),
                        .name = "c",
                        .receivable = 100,
                        .advance = 10});
    insertCustomers(db, list);
    const auto nextTransaction = [this] {
        return db.scalar(QStringLiteral("SELECT MON$NEXT_TRANSACTION FROM MON$DATABASE"))
            ->toLongLong();
    };
    OpeningRun run(folder);
    const qint64 before = nextTransaction();
    ASSERT_EQ(run.post().end, End::Completed);
    const qint64 transactions = nextTransaction() - before;

    EXPECT_EQ(rows("SELECT COUNT(*) FROM CUSTSALE_MASTER"), (Rows{{QStringLiteral("400")}}));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM REC_MASTER"), (Rows{{QStringLiteral("400")}}));
    EXPECT_LE(transactions, customers / 5);
}

// CUSTOMER has no key: a customer listed twice gets a bill for each row
// and one receipt, as one customer after the other, also when both rows
// fall in one batch (the fifth and sixth customers go together).
TEST_F(Posting, ACustomerListedTwiceGetsOneReceiptWhereverTheBatchesEnd) {
    std::vector<Customer> customers;
    for (int i = 1; i <= 7; ++i)
        customers.push_back(
            {.id = QStringLiteral("C0%1").arg(i), .name = "c", .receivable = 100, .advance = 10});
    customers.insert(customers.begin() + 5, {.id = "C05", .name = "again", .accounts = false});
    insertCustomers(db, customers);
    OpeningRun run(folder);
    // A check first prepares the batch statements on the connection, so
    // that no batch of the posting is slow enough to halve the next: the
    // fifth and sixth customers then go together whatever the machine's load.
    ASSERT_TRUE(run.check().has_value());
    const std::map<QString, qint64> checked =
        testing_support::insertsByStatement(db, run.dataModule.SQLConnection1);
    ASSERT_EQ(run.post().end, End::Completed);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM CUSTSALE_MASTER WHERE CUST_CORP_ID = 'C05'"),
              (Rows{{QStringLiteral("2")}}));
    EXPECT_EQ(rows("SELECT CUST_CORP_ID, COUNT(*) FROM REC_MASTER GROUP BY 1 ORDER BY 1"),
              (Rows{{QStringLiteral("C01"), QStringLiteral("1")},
                    {QStringLiteral("C02"), QStringLiteral("1")},
                    {QStringLiteral("C03"), QStringLiteral("1")},
                    {QStringLiteral("C04"), QStringLiteral("1")},
                    {QStringLiteral("C05"), QStringLiteral("1")},
                    {QStringLiteral("C06"), QStringLiteral("1")},
                    {QStringLiteral("C07"), QStringLiteral("1")}}));
    // The second row of C05 goes alone, and the customers after it in its
    // batch go in the next: C05's second bill is the one bill stored alone.
    const std::map<QString, qint64> inserts =
        testing_support::insertsByStatement(db, run.dataModule.SQLConnection1);
    const auto posted = [&inserts, &checked](const char* statement) {
        const QString key = QLatin1String(statement);
        return inserts.at(key) - (checked.contains(key) ? checked.at(key) : 0);
    };
    EXPECT_EQ(posted("INSERT INTO CUSTSALE_MASTER"), 1);
    EXPECT_EQ(posted("EXECUTE BLOCK"), 21);
}

// Refusals of both kinds among many customers: a text too long for the
// bill's column refuses its master row, a trigger on the line refuses the
// bill after its master row was written inside the same transaction.
TEST_F(Posting, BillsTheDatabaseRefusesAmongManyAreAbsentEachWithItsWarning) {
    const std::set<int> tooLong = {4, 17};
    const std::set<int> triggered = {9, 23, 30};
    std::vector<Customer> customers;
    for (int i = 1; i <= 30; ++i)
        customers.push_back({.id = QStringLiteral("C%1").arg(i, 2, 10, QChar(u'0')),
                             .name = "c",
                             .receivable = 100 + i,
                             .advance = 5,
                             .taxFlag = "2",
                             .billRefused = tooLong.contains(i)});
    insertCustomers(db, customers);
    db.execute(QStringLiteral("CREATE EXCEPTION LINE_REFUSED 'line refused'"));
    db.execute(QStringLiteral("CREATE TRIGGER REFUSE_LINES FOR CUSTSALE_DETAIL BEFORE INSERT AS "
                              "BEGIN IF (NEW.CUST_CORP_ID IN ('C09', 'C23', 'C30')) THEN "
                              "EXCEPTION LINE_REFUSED; END"));
    OpeningRun run(folder);
    const PostingRun outcome = run.post();

    EXPECT_EQ(run.observer.refusedBills, static_cast<int>(tooLong.size() + triggered.size()));
    EXPECT_EQ(outcome.end, End::Completed);
    EXPECT_TRUE(outcome.summary.counts().contains(QStringLiteral("無法存檔的銷貨單：5 張")))
        << outcome.summary.counts().toStdString();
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

// The run draws its bill numbers a block at a time and gives back those it
// did not use, unless another window has numbered a bill of the date after
// the block meanwhile: that number is the window's, and the run's unused
// one stays unused.
TEST_F(Posting, ItsBillNumbersComeInABlockAndTheUnusedGoBackUnlessAnotherWindowDrewAfter) {
    insertCustomers(db, {{.id = "C01", .name = "one", .receivable = 100},
                         {.id = "C02", .name = "two", .advance = 50},
                         {.id = "C03", .name = "three", .receivable = 300},
                         {.id = "C04", .name = "four", .receivable = 400}});
    testing_support::ScriptedMessageBoxes boxes;
    TSimpleDataMod otherWindow(folder.path(), boxes);
    const struct {
        bool otherWindowDraws;
        QString otherWindowsNumber;
        QString counterAfter;
    } cases[] = {
        {false, QString(), QStringLiteral("4")},
        {true, QStringLiteral("0201102190005"), QStringLiteral("6")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.otherWindowDraws);
        db.runScript(QStringLiteral("DELETE FROM CUSTSALE_MASTER;\n"
                                    "DELETE FROM CUSTSALE_DETAIL;\n"
                                    "DELETE FROM REC_MASTER;\n"
                                    "DELETE FROM CUSTSALE_NUM;\n"));
        OpeningRun run(folder);
        QString drawn;
        if (c.otherWindowDraws)
            run.observer.meanwhile = [&](int done) {
                if (done == 1 && drawn.isEmpty())
                    drawn =
                        otherWindow.GetMaxBillID(QStringLiteral("CUSTSALE_NUM"),
                                                 QStringLiteral("2011/02/19"), QStringLiteral("0"));
            };
        EXPECT_EQ(run.post().end, End::Completed);
        EXPECT_EQ(drawn, c.otherWindowsNumber);
        EXPECT_EQ(rows("SELECT MASTERBILLID, CUST_CORP_ID FROM CUSTSALE_MASTER ORDER BY 1"),
                  (Rows{{QStringLiteral("0201102190001"), QStringLiteral("C01")},
                        {QStringLiteral("0201102190002"), QStringLiteral("C03")},
                        {QStringLiteral("0201102190003"), QStringLiteral("C04")}}));
        EXPECT_EQ(rows("SELECT LAST_ID FROM CUSTSALE_NUM"), (Rows{{c.counterAfter}}));
    }
}

TEST_F(Posting, CancelledAfterTwoCustomersItKeepsExactlyTheirDocuments) {
    testing_support::insertFiveCustomersOneRefused(db);
    OpeningRun run(folder);
    run.observer.cancelAfter(2);
    const PostingRun outcome = run.post();

    EXPECT_EQ(rows("SELECT 'M', CUST_CORP_ID FROM CUSTSALE_MASTER UNION ALL "
                   "SELECT 'R', CUST_CORP_ID FROM REC_MASTER ORDER BY 1, 2"),
              (Rows{{QStringLiteral("M"), QStringLiteral("C01")},
                    {QStringLiteral("R"), QStringLiteral("C01")},
                    {QStringLiteral("R"), QStringLiteral("C02")}}));
    ASSERT_EQ(outcome.end, End::Cancelled);
    EXPECT_EQ(run.observer.refusedBills, 1);
    EXPECT_TRUE(outcome.cancelledText().contains(QLatin1String("2 / 6")))
        << outcome.cancelledText().toStdString();
}

} // namespace
