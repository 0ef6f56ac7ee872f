// The posting without a window, driven through a test observer: how bill
// and receipt numbers are found free, read back from the database.

#include "Customers.h"
#include "OpeningRun.h"
#include "ProgramFolder.h"
#include "TestDatabase.h"
#include "opening/PostingStopped.h"

#include <gtest/gtest.h>

using testing_support::Customer;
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
    /// The start of the error that ends the run, or texts that it names;
    /// neither: the run completes.
    QString stopsWith = {};
    std::vector<const char*> stopNames = {};
    std::vector<std::pair<const char*, Rows>> stored; ///< a query and its rows afterwards
};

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
    // Another window writes an opening receipt under the number of C02's
    // position while the run lasts (here: a trigger, as C01's bill is
    // stored).
    {.name = "AReceiptNumberHeldByAnotherCustomerEndsTheRun",
     .customers = {{.id = "C01", .name = "one", .receivable = 100},
                   {.id = "C02", .name = "two", .advance = 70}},
     .otherWriter = "CREATE TRIGGER OTHER_WINDOW FOR CUSTSALE_MASTER AFTER INSERT AS BEGIN "
                    "INSERT INTO REC_MASTER (MASTERBILLID, CUST_CORP_ID, BILL_DATE) "
                    "VALUES ('0201102190002', 'GONE', '2011/02/19'); END",
     .stopNames = {"0201102190002", "GONE", "C02", "2 / 2"},
     .stored = {{"SELECT MASTERBILLID, CUST_CORP_ID FROM REC_MASTER",
                 {{"0201102190002", "GONE"}}}}},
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
    const bool stops = !c.stopsWith.isEmpty() || !c.stopNames.empty();
    try {
        const PostingRun outcome = run.post();
        EXPECT_FALSE(stops) << "the run completed";
        EXPECT_EQ(outcome.end, PostingRun::End::Completed);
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

} // namespace
