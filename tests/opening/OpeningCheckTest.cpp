// The check without a window, driven through a test observer.

#include "CheckCustomers.h"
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
    Check() { testing_support::insertCheckCustomers(db); }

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
    // The lines above the one that says who ran the check.
    EXPECT_EQ(findings->overview().section(u'\n', 0, 3),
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
