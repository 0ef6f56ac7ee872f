// The check without a window, driven through a test observer: every
// document a posting would write is judged by the database, what it refuses
// is listed with its reason, and nothing stays behind: no document, no
// placeholder product, no counter moved, no lock held.

#include "CheckCustomers.h"
#include "Customers.h"
#include "LoginName.h"
#include "OpeningRun.h"
#include "ProgramFolder.h"
#include "StatementInserts.h"
#include "TestDatabase.h"
#include "opening/run/PostingLock.h"

#include <QRegularExpression>
#include <map>

#include <gtest/gtest.h>

using testing_support::OpeningRun;
using testing_support::ProgramFolder;
using testing_support::TestDatabase;
using testing_support::TextRow;

namespace {

using Rows = std::vector<TextRow>;

using Check = testing_support::CheckFixture;

// Cancelled after two of the five customers: the findings say how far the
// check got, and count only what it found there.
TEST_F(Check, CancelledAfterTwoCustomersItSaysHowFarItGot) {
    OpeningRun run(folder);
    run.observer.cancelAfter(2);
    run.observer.answerRerunNext(RerunChoice::RepostAll);
    const std::optional<CheckFindings> findings = run.check();
    ASSERT_TRUE(findings.has_value());
    // The lines above the one that says who ran the check.
    EXPECT_EQ(
        findings->overview().section(u'\n', 0, 4),
        QStringLiteral("已檢查 2 / 5 位客戶，1 張單據會被拒絕。\n"
                       "可開立銷貨單 1 張，含稅合計 105（稅額 5）；預收單 1 張，合計 10。\n"
                       "單據與清單的差額：稅別 0 外加營業稅 5（逐筆列於下表）。\n"
                       "資料庫已有期初單據：檢查已依回答「是（重新開立所有未使用的客戶）」進行。\n"
                       "檢查已取消，其餘客戶未檢查。"))
        << findings->overview().toStdString();
    EXPECT_EQ(run.observer.walkKind, RunKind::Check);
    EXPECT_EQ(run.observer.walkTotal, 5);
    EXPECT_EQ(run.observer.walksEnded, 1);
}

TEST_F(Check, ListsEachRefusalWithTheDatabasesReasonAndLeavesNothingBehind) {
    const Rows before = everythingAPostingTouches();
    OpeningRun run(folder);
    run.observer.answerRerunNext(RerunChoice::RepostAll);
    const std::optional<CheckFindings> findings = run.check();
    ASSERT_TRUE(findings.has_value());

    std::vector<QStringList> refused;
    for (const CheckFindings::Refusal& refusal : findings->refusals)
        refused.push_back(CheckFindings::cells(refusal));
    ASSERT_EQ(refused.size(), 3u);
    // The numbers a posting would draw: 7 for C01, 8 refused, 9 refused, 10.
    const struct {
        const char* customer;
        const char* document;
        const char* number;
        const char* reason;
    } expected[] = {
        {"C02", "銷貨單", "0201102190008", "string right truncation"},
        {"C03", "銷貨單", "0201102190009", "line refused"},
        {"C04", "預收單", "0201102190004", "receipt refused"},
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].customer);
        EXPECT_EQ(refused[i][0], QLatin1String(expected[i].customer));
        EXPECT_EQ(refused[i][2], QString::fromUtf8(expected[i].document));
        EXPECT_EQ(refused[i][3], QLatin1String(expected[i].number));
        EXPECT_TRUE(refused[i][4].contains(QLatin1String(expected[i].reason)))
            << refused[i][4].toStdString();
    }
    EXPECT_FALSE(refused[0][4].contains(QStringLiteral("中止")));
    EXPECT_TRUE(refused[2][4].contains(QStringLiteral("中止")));
    // C01's 100 before tax and C04's 420 with tax; C01's advance. Who ran
    // the check, where and when.
    QStringList overview = findings->overview().split(u'\n');
    ASSERT_EQ(overview.size(), 6);
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^檢查時間 \\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d　"))
            .match(overview.back())
            .hasMatch())
        << overview.back().toStdString();
    EXPECT_TRUE(overview.back().endsWith(
        QStringLiteral("　使用者 %1　登入帳號 %2　主機 %3")
            .arg(testing_support::loginName(), db.server().user, run.dataModule.LocalIP())))
        << overview.back().toStdString();
    overview.removeLast();
    EXPECT_EQ(
        overview,
        (QStringList{
            QStringLiteral("已檢查 5 / 5 位客戶，3 張單據會被拒絕。"),
            QStringLiteral("可開立銷貨單 2 張，含稅合計 525（稅額 25）；預收單 1 張，合計 10。"),
            QStringLiteral("單據與清單的差額：稅別 0 外加營業稅 5（逐筆列於下表）。"),
            QStringLiteral(
                "資料庫已有期初單據：檢查已依回答「是（重新開立所有未使用的客戶）」進行。"),
            QStringLiteral("只更正變動的客戶：不變 1 位、需更正 0 位、新增 4 位、刪除 1 位、"
                           "使用中保留 0 位。")}));

    EXPECT_EQ(everythingAPostingTouches(), before);
    EXPECT_TRUE(PostingLock(run.dataModule.SQLConnection1.params()).acquire());
    EXPECT_FALSE(run.dataModule.SQLConnection1.inTransaction());
}

TEST_F(Check, APostingAfterACleanCheckRefusesNothingAndWritesWhatTheCheckCounted) {
    db.runScript(QStringLiteral("DROP TRIGGER REFUSE_LINE;\n"
                                "DROP TRIGGER REFUSE_RECEIPT;\n"
                                "DROP TRIGGER REFUSE_BILLS_0;\n"
                                "UPDATE CUSTOMER SET TAX_FLAG = '2' WHERE CORP_ID = 'C02';\n"));
    OpeningRun run(folder);
    run.observer.answerRerunNext(RerunChoice::RepostAll);
    const std::optional<CheckFindings> findings = run.check();
    ASSERT_TRUE(findings.has_value());
    EXPECT_TRUE(findings->refusals.empty());
    EXPECT_TRUE(findings->overview().contains(
        QStringLiteral("可開立銷貨單 4 張，含稅合計 1040（稅額 40）；預收單 2 張，合計 50。")))
        << findings->overview().toStdString();
    // Written as the posting writes them, many customers a statement: the
    // four bills with their lines and the two receipts, none alone.
    const std::map<QString, qint64> inserts =
        testing_support::insertsByStatement(db, run.dataModule.SQLConnection1);
    EXPECT_EQ(inserts.at(QStringLiteral("EXECUTE BLOCK")), 10);
    EXPECT_FALSE(inserts.contains(QStringLiteral("INSERT INTO CUSTSALE_MASTER")));

    run.observer.answerRerunNext(true); // replace the earlier posting
    const PostingRun outcome = run.post();
    ASSERT_EQ(run.observer.refusedBills, 0);
    EXPECT_EQ(run.observer.rerunQuestions, 2); // the check's, then the posting's
    EXPECT_EQ(outcome.end, PostingRun::End::Completed);
    EXPECT_TRUE(outcome.summary.refusals().isEmpty()) << outcome.summary.refusals().toStdString();
    EXPECT_EQ(rows("SELECT COUNT(*), SUM(TOTAL_TOTAMT), SUM(TOTAL_TAXAMT) FROM CUSTSALE_MASTER"),
              (Rows{{QStringLiteral("4"), QStringLiteral("1040"), QStringLiteral("40")}}));
    EXPECT_EQ(rows("SELECT COUNT(*), SUM(CASH_AMT) FROM REC_MASTER"),
              (Rows{{QStringLiteral("2"), QStringLiteral("50")}}));
}

// An earlier run left bills and receipts that a posting deletes before it
// posts anew: the check rehearses that deletion, so the receipts it counts
// are those the confirmed posting writes, not the ones it replaces.
TEST_F(Check, AfterAnEarlierRunItCountsWhatTheConfirmedPostingThenWrites) {
    db.runScript(QStringLiteral("DROP TRIGGER REFUSE_LINE;\n"
                                "DROP TRIGGER REFUSE_RECEIPT;\n"));
    OpeningRun first(folder);
    first.observer.answerRerunNext(true);
    first.post();
    ASSERT_EQ(rows("SELECT COUNT(*) FROM REC_MASTER"), (Rows{{QStringLiteral("2")}}));
    OpeningRun run(folder);
    run.observer.answerRerunNext(RerunChoice::RepostAll);
    const std::optional<CheckFindings> findings = run.check();
    ASSERT_TRUE(findings.has_value());
    const QStringList overview = findings->overview().split(u'\n');
    ASSERT_GE(overview.size(), 2);

    run.observer.answerRerunNext(true);
    run.post();
    const Rows bills =
        rows("SELECT COUNT(*), SUM(TOTAL_TOTAMT), SUM(TOTAL_TAXAMT) FROM CUSTSALE_MASTER");
    const Rows receipts = rows("SELECT COUNT(*), SUM(CASH_AMT) FROM REC_MASTER");
    const QString written =
        QStringLiteral("可開立銷貨單 %1 張，含稅合計 %2（稅額 %3）；預收單 %4 張，合計 %5。")
            .arg(*bills[0][0], *bills[0][1], *bills[0][2], *receipts[0][0], *receipts[0][1]);
    EXPECT_EQ(overview[1], written) << overview[1].toStdString() << " / " << written.toStdString();
    EXPECT_EQ(receipts, (Rows{{QStringLiteral("2"), QStringLiteral("50")}}));
}

// Weeks after go-live: the collection window has recorded 40 against
// A002's bill, A003's receivable is corrected, A004's advance has gone to
// zero and A005 is new. A001 is as it was posted.
class CheckAfterGoLive : public ::testing::Test {
protected:
    CheckAfterGoLive() {
        testing_support::insertCustomers(
            db, {{.id = "A001", .name = "a1", .receivable = 1000, .advance = 100},
                 {.id = "A002", .name = "a2", .receivable = 500},
                 {.id = "A003", .name = "a3", .receivable = 100},
                 {.id = "A004", .name = "a4", .advance = 50}});
        OpeningRun(folder).post();
        db.runScript(QStringLiteral(
            "UPDATE CUSTSALE_MASTER SET PAYED_AMT = 40, SURPLUS = SURPLUS - 40 WHERE "
            "CUST_CORP_ID = 'A002';\n"
            "UPDATE CUSTOMER_ACCOUNTS SET BEFORE_NOTPAY = 150 WHERE CORP_ID = 'A003';\n"
            "UPDATE CUSTOMER_ACCOUNTS SET BEFORE_ADVPAY = 0 WHERE CORP_ID = 'A004';\n"
            "INSERT INTO CUSTOMER VALUES ('A005', 'a5', '', '0', 'N');\n"
            "INSERT INTO CUSTOMER_ACCOUNTS VALUES ('A005', 300, NULL);\n"));
    }

    // Each prediction as "customer group".
    static std::vector<QString> predicted(const CheckFindings& findings) {
        std::vector<QString> groups;
        for (const CheckFindings::Prediction& prediction : findings.predictions)
            groups.push_back(prediction.customer + u' ' + prediction.group);
        return groups;
    }

    TestDatabase db;
    ProgramFolder folder{db};
};

TEST_F(CheckAfterGoLive, PredictsEachCustomersGroupAndHowManyDocumentsStayInUse) {
    OpeningRun run(folder);
    run.observer.answerRerunNext(RerunChoice::CorrectChanged);
    const std::optional<CheckFindings> findings = run.check();
    ASSERT_TRUE(findings.has_value());

    EXPECT_EQ(
        predicted(*findings),
        (std::vector<QString>{QStringLiteral("A002 使用中保留"), QStringLiteral("A003 需更正"),
                              QStringLiteral("A004 刪除"), QStringLiteral("A005 新增")}));
    EXPECT_TRUE(findings->overview().contains(
        QStringLiteral("只更正變動的客戶：不變 1 位、需更正 1 位、新增 1 位、刪除 1 位、"
                       "使用中保留 1 位。\n1 張期初單據已被其他作業使用，開帳時保留不動。")))
        << findings->overview().toStdString();
}

// Cancelled midway, the check predicts for the customers it checked and
// for no other.
TEST_F(CheckAfterGoLive, CancelledMidwayItPredictsOnlyForTheCustomersItChecked) {
    OpeningRun run(folder);
    run.observer.answerRerunNext(RerunChoice::CorrectChanged);
    run.observer.cancelAfter(2);
    const std::optional<CheckFindings> findings = run.check();
    ASSERT_TRUE(findings.has_value());
    ASSERT_TRUE(findings->cancelled);
    ASSERT_LT(findings->checked, 5);

    // The list's customers in order, with the group each is in (A001 none:
    // it is unchanged and not predicted).
    const std::vector<QString> groups = {QString(), QStringLiteral("A002 使用中保留"),
                                         QStringLiteral("A003 需更正"), QStringLiteral("A004 刪除"),
                                         QStringLiteral("A005 新增")};
    std::vector<QString> checked;
    for (int row = 0; row < findings->checked; ++row) {
        if (!groups[static_cast<std::size_t>(row)].isEmpty())
            checked.push_back(groups[static_cast<std::size_t>(row)]);
    }
    EXPECT_EQ(predicted(*findings), checked);
}

// A check of twenty thousand customers leaves nothing for the posting after
// it to clean up: everything it wrote is removed as it ends, so its
// transaction ends as one that changed nothing (the oldest transaction of
// interest moves past it) and the posting meets none of its records to back
// out. (Firebird undoes a small transaction's work on a plain rollback too;
// from about this many customers it marks the transaction dead instead.)
TEST(LargeCheck, LeavesNoRecordsForThePostingAfterItToBackOut) {
    TestDatabase db;
    db.runScriptFile(testing_support::schemaFolder() + QStringLiteral("/suite-indexes.sql"));
    db.execute(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE i INTEGER = 1; BEGIN WHILE (i <= 20000) DO BEGIN "
        "INSERT INTO CUSTOMER VALUES ('K' || LPAD(:i, 5, '0'), 'customer', '', '0', 'N'); "
        "INSERT INTO CUSTOMER_ACCOUNTS VALUES ('K' || LPAD(:i, 5, '0'), 100, 10); "
        "i = i + 1; END END"));
    const ProgramFolder folder(db);
    OpeningRun run(folder);
    const qint64 beforeCheck =
        db.scalar(QStringLiteral("SELECT MON$NEXT_TRANSACTION FROM MON$DATABASE"))
            .value_or(QString())
            .toLongLong();
    ASSERT_TRUE(run.check().has_value());

    const auto backouts = [&db] {
        return db
            .scalar(QStringLiteral("SELECT r.MON$RECORD_BACKOUTS FROM MON$DATABASE d "
                                   "JOIN MON$RECORD_STATS r ON r.MON$STAT_ID = d.MON$STAT_ID"))
            .value_or(QString())
            .toLongLong();
    };
    const qint64 backoutsBefore = backouts();
    const PostingRun posting = run.post();
    ASSERT_EQ(posting.end, PostingRun::End::Completed);
    EXPECT_EQ(backouts() - backoutsBefore, 0);
    EXPECT_GT(db.scalar(QStringLiteral("SELECT MON$OLDEST_TRANSACTION FROM MON$DATABASE"))
                  .value_or(QString())
                  .toLongLong(),
              beforeCheck);
}

} // namespace
