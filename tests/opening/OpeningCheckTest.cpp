// The check without a window, driven through a test observer.

#include "Customers.h"
#include "OpeningRun.h"
#include "ProgramFolder.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

using testing_support::OpeningRun;
using testing_support::ProgramFolder;
using testing_support::TestDatabase;

namespace {

class Check : public ::testing::Test {
protected:
    // Five customers, the counter of the base date at 7 and an earlier
    // posting's bill. C02's tax code is too long for a bill's column, a
    // trigger refuses C03's bill line after its master row was written, and
    // another refuses C04's receipt.
    Check() {
        testing_support::insertCustomers(
            db, {{.id = "C01", .name = "one", .receivable = 100, .advance = 10},
                 {.id = "C02", .name = "two", .receivable = 200, .taxFlag = "12"},
                 {.id = "C03", .name = "three", .receivable = 300},
                 {.id = "C04", .name = "four", .receivable = 420, .advance = 40, .taxFlag = "1"},
                 {.id = "C05", .name = "five", .receivable = 0, .advance = 0}});
        db.runScript(QStringLiteral("INSERT INTO CUSTSALE_NUM VALUES ('2011/02/19', 7, "
                                    "'2011/02/19');\n"
                                    "INSERT INTO CUSTSALE_MASTER (MASTERBILLID, CUST_CORP_ID) "
                                    "VALUES ('0201001010001', 'OLD');\n"
                                    "CREATE EXCEPTION LINE_REFUSED 'line refused';\n"
                                    "CREATE EXCEPTION RECEIPT_REFUSED 'receipt refused';\n"));
        db.execute(QStringLiteral("CREATE TRIGGER REFUSE_LINE FOR CUSTSALE_DETAIL BEFORE INSERT "
                                  "AS BEGIN IF (NEW.CUST_CORP_ID = 'C03') THEN EXCEPTION "
                                  "LINE_REFUSED; END"));
        db.execute(QStringLiteral("CREATE TRIGGER REFUSE_RECEIPT FOR REC_MASTER BEFORE INSERT "
                                  "AS BEGIN IF (NEW.CUST_CORP_ID = 'C04') THEN EXCEPTION "
                                  "RECEIPT_REFUSED; END"));
    }

    TestDatabase db;
    ProgramFolder folder{db};
};

// Cancelled after two of the five customers: the findings say how far the
// check got, and count only what it found there.
TEST_F(Check, CancelledAfterTwoCustomersItSaysHowFarItGot) {
    OpeningRun run(folder);
    run.observer.cancelAfter(2);
    const std::optional<CheckFindings> findings = run.check();
    ASSERT_TRUE(findings.has_value());
    EXPECT_EQ(findings->overview(),
              QStringLiteral("已檢查 2 / 5 位客戶，1 張單據會被拒絕。\n"
                             "可開立銷貨單 1 張，含稅合計 105（稅額 5）；預收單 1 張，合計 10。\n"
                             "資料庫已有期初單據：開帳時會先刪除，檢查已照此進行。\n"
                             "檢查已取消，其餘客戶未檢查。"))
        << findings->overview().toStdString();
    EXPECT_EQ(run.observer.walkTitle, QStringLiteral("檢查"));
    EXPECT_EQ(run.observer.walkTotal, 5);
    EXPECT_EQ(run.observer.walksEnded, 1);
}

} // namespace
