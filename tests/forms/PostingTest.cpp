// "確定開帳" on the real window: what the clerk sees of a posting, its
// boxes, the progress dialog and the window's buttons, and two workstations
// at once. What a posting writes is tested without a window in
// tests/opening/PostingTest.cpp.

#include "Customers.h"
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

class Posting : public ::testing::Test {
protected:
    Rows rows(const char* statement) { return db.query(QLatin1String(statement)); }

    TestDatabase db;
    ProgramFolder folder{db};
};

// The line under the grid tells beforehand what the posting writes, and the
// box at the end what it wrote.
TEST_F(Posting, EveryKindOfAmountIsToldBeforeAndAfter) {
    testing_support::insertCustomers(db, testing_support::everyKindOfAmount());
    Program program(folder);
    EXPECT_EQ(program.form.Panel3->findChild<TotalsLine*>()->text(),
              QStringLiteral("客戶 14　期初未收 8244.501　期初預收 820.25　銷貨單 10　預收單 3　"
                             "不開立 期初未收 負數 1 位 -5、零 1 位、空白 2 位；"
                             "期初預收 負數 2 位 -6、零 2 位、空白 7 位"));
    program.post();
    EXPECT_EQ(program.shown(), std::vector<QString>{QStringLiteral("information:") + done});
    EXPECT_EQ(program.boxes.shown().at(0).informative,
              QStringLiteral("銷貨單：10 張\n預收單：3 張\n未開立單據的客戶：3 位\n"
                             "無法存檔的銷貨單：0 張"));
    EXPECT_FALSE(program.form.SpeedButton1->isEnabled());
}

class SecondRun : public Posting {
protected:
    // A first posting.
    SecondRun() {
        testing_support::insertCustomers(
            db, {{.id = "C01", .name = "one", .receivable = 100, .advance = 50},
                 {.id = "C02", .name = "two", .receivable = 200}});
        Program first(folder);
        first.post();
    }
};

TEST_F(SecondRun, DeclinedTheButtonStaysOff) {
    Program program(folder);
    program.post({false});
    ASSERT_EQ(program.boxes.shown().size(), 1u);
    EXPECT_EQ(program.boxes.shown()[0].kind, QStringLiteral("question"));
    EXPECT_EQ(program.boxes.shown()[0].caption, QStringLiteral("Confirm"));
    EXPECT_EQ(program.boxes.shown()[0].text, QStringLiteral("期初開帳已執行確定重新開帳 ?"));
    EXPECT_FALSE(program.form.SpeedButton1->isEnabled());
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

// The clerk presses Cancel once the dialog shows two customers done; the run
// stops before the next customer it has not taken (when the clerk's machine
// is slow, the dialog may show a later count first), and the box says how
// far it got: exactly those customers' documents are kept. The exact count
// of a cancel is tested without a window in tests/opening/PostingTest.cpp.
TEST_F(LongerRun, CancelledAfterTwoCustomersItSaysHowFarItGot) {
    Program program(folder);
    RunWatcher watcher(program.form, 2, [](QProgressDialog& dialog) { dialog.cancel(); });
    program.post();

    ASSERT_EQ(program.boxes.shown().size(), 2u); // C02's refused bill, then the cancel
    EXPECT_EQ(program.boxes.shown()[1].kind, QStringLiteral("information"));
    const QString& text = program.boxes.shown()[1].text;
    const QRegularExpressionMatch told =
        QRegularExpression(QStringLiteral("(\\d) / 6")).match(text);
    ASSERT_TRUE(told.hasMatch()) << text.toStdString();
    const int done = told.captured(1).toInt();
    EXPECT_GE(done, 2);
    EXPECT_LT(done, 6);
    Rows kept;
    for (int i = 1; i <= done; ++i) {
        const QString id = QStringLiteral("C0%1").arg(i);
        if (i != 2) // its bill refused
            kept.push_back({QStringLiteral("M"), id});
    }
    for (int i = 1; i <= done; ++i)
        kept.push_back({QStringLiteral("R"), QStringLiteral("C0%1").arg(i)});
    EXPECT_EQ(writtenFor(), kept);
    EXPECT_FALSE(program.form.SpeedButton1->isEnabled());
    EXPECT_TRUE(program.form.isVisible());
}

// The clerk presses Cancel while the last customer's refused bill is being
// reported: every customer is done by then, so the run has completed.
TEST_F(LongerRun, ACancelDuringTheLastCustomerLeavesACompletedRun) {
    testing_support::refuseBillsOf(db, {QStringLiteral("C06")});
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
