// A run on a database that earlier runs gave opening documents, weeks after
// go-live: the suite's windows have built on some of them. Each case posts
// four customers, changes the database as a colleague or another window
// would, runs again with an answer and reads back what is stored.

#include "Customers.h"
#include "OpeningRun.h"
#include "ProgramFolder.h"
#include "TestDatabase.h"
#include "sql/SQLConnection.h"
#include "sql/SQLQuery.h"

#include <gtest/gtest.h>

namespace {

using testing_support::Customer;
using testing_support::OpeningRun;
using testing_support::ProgramFolder;
using testing_support::TestDatabase;
using End = PostingRun::End;

struct Case {
    const char* name;
    const char* meanwhile; ///< statements run after the first posting
    RerunChoice choice;
    const char* whileAsked; ///< statements another window commits while the question waits
    End end;
    /// Each customer's documents after the re-run, "customer kind amount"
    /// with "=" when its number is the first posting's and "*" when not.
    std::vector<const char*> documents;
    int differences = 0;       ///< in-use differences the run reports
    int keptSinceQuestion = 0; ///< customers found in use only as their documents were replaced
    const char* groups = "";   ///< the question's groups; empty: not looked at
    /// Each in-use difference as "customer usage difference"; none: not
    /// looked at.
    std::vector<const char*> usages = {};
    const char* counts = "";     ///< the completion box's counts; empty: not looked at
    const char* reconciled = ""; ///< the report's last word on the reconciliation
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

// A001 owes 1000 and has 100 in advance, A002 owes 500, A003 100, A004 has 50
// in advance only.
class Rerun : public ::testing::TestWithParam<Case> {
protected:
    Rerun() {
        testing_support::insertCustomers(
            db, {{.id = "A001", .name = "a1", .receivable = 1000, .advance = 100},
                 {.id = "A002", .name = "a2", .receivable = 500},
                 {.id = "A003", .name = "a3", .receivable = 100},
                 {.id = "A004", .name = "a4", .advance = 50}});
    }

    // Every opening document with its customer, its amount and its number.
    std::map<QString, QString> stored() {
        std::map<QString, QString> documents;
        for (const auto& row : db.query(QStringLiteral(
                 "SELECT TRIM(m.CUST_CORP_ID) || ' bill ' || CAST(SUM(d.AMT) AS INTEGER), "
                 "m.MASTERBILLID FROM CUSTSALE_MASTER m JOIN CUSTSALE_DETAIL d ON "
                 "d.MASTERBILLID = m.MASTERBILLID GROUP BY m.CUST_CORP_ID, m.MASTERBILLID "
                 "UNION ALL SELECT TRIM(CUST_CORP_ID) || ' receipt ' || CAST(CASH_AMT AS "
                 "INTEGER), MASTERBILLID FROM REC_MASTER")))
            documents.emplace(*row[0], *row[1]);
        return documents;
    }

    TestDatabase db;
    ProgramFolder folder{db};
};

TEST_P(Rerun, KeepsWhatIsInUseAndPostsWhatTheDatabaseHolds) {
    const Case& c = GetParam();
    ASSERT_EQ(OpeningRun(folder).post().end, End::Completed);
    const std::map<QString, QString> first = stored();
    if (*c.meanwhile)
        db.runScript(QString::fromUtf8(c.meanwhile));

    OpeningRun run(folder);
    run.observer.answerRerunNext(c.choice);
    if (*c.whileAsked)
        run.observer.whileAsked = [this, &c] { db.runScript(QString::fromUtf8(c.whileAsked)); };
    const PostingRun outcome = run.post();

    EXPECT_EQ(outcome.end, c.end);
    EXPECT_EQ(run.observer.rerunQuestions, 1);
    EXPECT_EQ(static_cast<int>(outcome.summary.differences.size()), c.differences);
    EXPECT_EQ(outcome.summary.keptSinceQuestion, c.keptSinceQuestion);
    const std::map<QString, QString> now = stored();
    std::vector<std::string> documents;
    for (const auto& [document, number] : now) {
        const auto before = first.find(document);
        const bool same = before != first.end() && before->second == number;
        documents.push_back(document.toStdString() + (same ? " =" : " *"));
    }
    EXPECT_EQ(documents, std::vector<std::string>(c.documents.begin(), c.documents.end()));
    if (*c.groups) {
        EXPECT_EQ(run.observer.lastRerunQuestion.groups, QString::fromUtf8(c.groups));
    }
    if (!c.usages.empty()) {
        std::vector<std::string> usages;
        for (const PostingSummary::InUseDifference& difference : outcome.summary.differences)
            usages.push_back(QStringLiteral("%1 %2 %3")
                                 .arg(difference.customer, difference.usage)
                                 .arg(difference.difference())
                                 .toStdString());
        EXPECT_EQ(usages, std::vector<std::string>(c.usages.begin(), c.usages.end()));
    }
    if (*c.counts) {
        EXPECT_EQ(outcome.summary.counts(), QString::fromUtf8(c.counts));
    }
    if (*c.reconciled) {
        const RunReport report = run.report(outcome);
        const auto reconciliation =
            std::find_if(report.sections.begin(), report.sections.end(), [](const auto& section) {
                return section.title == QStringLiteral("對帳");
            });
        ASSERT_NE(reconciliation, report.sections.end());
        ASSERT_FALSE(reconciliation->notes.isEmpty());
        EXPECT_EQ(reconciliation->notes.last(), QString::fromUtf8(c.reconciled));
    }
}

const char* const unchangedDocuments[] = {
    "A001 bill 1000 =", "A001 receipt 100 =", "A002 bill 500 =", "A003 bill 100 =",
    "A004 receipt 50 ="};

INSTANTIATE_TEST_SUITE_P(
    Cases, Rerun,
    ::testing::Values(
        Case{"Unchanged",
             "",
             RerunChoice::CorrectChanged,
             "",
             End::Unchanged,
             {std::begin(unchangedDocuments), std::end(unchangedDocuments)}},
        Case{"Changed",
             "UPDATE CUSTOMER_ACCOUNTS SET BEFORE_NOTPAY = 200 WHERE CORP_ID = 'A003';",
             RerunChoice::CorrectChanged,
             "",
             End::Completed,
             {"A001 bill 1000 =", "A001 receipt 100 =", "A002 bill 500 =", "A003 bill 200 *",
              "A004 receipt 50 ="}},
        Case{"New",
             "INSERT INTO CUSTOMER VALUES ('A005', 'a5', '', '0', 'N');\n"
             "INSERT INTO CUSTOMER_ACCOUNTS VALUES ('A005', 300, NULL);",
             RerunChoice::CorrectChanged,
             "",
             End::Completed,
             {"A001 bill 1000 =", "A001 receipt 100 =", "A002 bill 500 =", "A003 bill 100 =",
              "A004 receipt 50 =", "A005 bill 300 *"}},
        // A customer gone from the list is no customer of the run: it gets
        // no document, and is not counted among the list's customers.
        Case{"Gone",
             "DELETE FROM CUSTOMER WHERE CORP_ID = 'A002';",
             RerunChoice::CorrectChanged,
             "",
             End::Completed,
             {"A001 bill 1000 =", "A001 receipt 100 =", "A003 bill 100 =", "A004 receipt 50 ="},
             0,
             0,
             "不變 3 位、需更正 0 位、新增 0 位、刪除 1 位、使用中保留 0 位",
             {},
             "銷貨單：0 張\n預收單：0 張\n未開立單據的客戶：0 位\n無法存檔的銷貨單：0 張\n"
             "保留的期初單據：4 張（使用中 0 張）",
             "差額均已說明。"},
        // A004's advance gone to zero: its receipt is removed, and A004 is
        // a customer given no document.
        Case{"Zero",
             "UPDATE CUSTOMER_ACCOUNTS SET BEFORE_ADVPAY = 0 WHERE CORP_ID = 'A004';",
             RerunChoice::CorrectChanged,
             "",
             End::Completed,
             {"A001 bill 1000 =", "A001 receipt 100 =", "A002 bill 500 =", "A003 bill 100 ="},
             0,
             0,
             "不變 3 位、需更正 0 位、新增 0 位、刪除 1 位、使用中保留 0 位",
             {},
             "銷貨單：0 張\n預收單：0 張\n未開立單據的客戶：1 位\n無法存檔的銷貨單：0 張\n"
             "保留的期初單據：4 張（使用中 0 張）",
             "差額均已說明。"},
        // A collection of 400 against A001's bill, then its receivable
        // corrected: the bill and its receipt stay, the 200 is the
        // accountant's to settle, and there is nothing else to correct.
        Case{"Collected",
             "UPDATE CUSTSALE_MASTER SET PAYED_AMT = 400, SURPLUS = SURPLUS - 400 WHERE "
             "CUST_CORP_ID = 'A001';\n"
             "UPDATE CUSTOMER_ACCOUNTS SET BEFORE_NOTPAY = 1200 WHERE CORP_ID = 'A001';",
             RerunChoice::CorrectChanged,
             "",
             End::Unchanged,
             {std::begin(unchangedDocuments), std::end(unchangedDocuments)}},
        Case{"CollectedThenEveryCustomerReposted",
             "UPDATE CUSTSALE_MASTER SET PAYED_AMT = 400, SURPLUS = SURPLUS - 400 WHERE "
             "CUST_CORP_ID = 'A001';",
             RerunChoice::RepostAll,
             "",
             End::Completed,
             {"A001 bill 1000 =", "A001 receipt 100 =", "A002 bill 500 *", "A003 bill 100 *",
              "A004 receipt 50 ="}},
        Case{"AdvanceApplied",
             "UPDATE REC_MASTER SET TOT_PATCHEDAMT = 50 WHERE CUST_CORP_ID = 'A004';\n"
             "UPDATE CUSTOMER_ACCOUNTS SET BEFORE_ADVPAY = 80 WHERE CORP_ID = 'A004';",
             RerunChoice::RepostAll,
             "",
             End::Completed,
             {"A001 bill 1000 *", "A001 receipt 100 =", "A002 bill 500 *", "A003 bill 100 *",
              "A004 receipt 50 ="},
             1,
             0,
             "",
             {"A004 已沖銷 50 30"},
             "",
             "差額均已說明。"},
        // The collection window records 400 against A002's bill and leaves
        // its balance alone; the customer window corrects A002 and A003.
        Case{"CollectedWithTheBalanceLeftAlone",
             "UPDATE CUSTSALE_MASTER SET PAYED_AMT = 400 WHERE CUST_CORP_ID = 'A002';\n"
             "UPDATE CUSTOMER_ACCOUNTS SET BEFORE_NOTPAY = 600 WHERE CORP_ID = 'A002';\n"
             "UPDATE CUSTOMER_ACCOUNTS SET BEFORE_NOTPAY = 150 WHERE CORP_ID = 'A003';",
             RerunChoice::CorrectChanged,
             "",
             End::Completed,
             {"A001 bill 1000 =", "A001 receipt 100 =", "A002 bill 500 =", "A003 bill 150 *",
              "A004 receipt 50 ="},
             1,
             0,
             "不變 2 位、需更正 1 位、新增 0 位、刪除 0 位、使用中保留 1 位",
             {"A002 已收款 400 100"},
             "",
             "差額均已說明。"},
        // An allowance of 300 on A002's bill: its balance only.
        Case{"AllowanceOnly",
             "UPDATE CUSTSALE_MASTER SET SURPLUS = SURPLUS - 300 WHERE CUST_CORP_ID = 'A002';\n"
             "UPDATE CUSTOMER_ACCOUNTS SET BEFORE_NOTPAY = 600 WHERE CORP_ID = 'A002';\n"
             "UPDATE CUSTOMER_ACCOUNTS SET BEFORE_NOTPAY = 150 WHERE CORP_ID = 'A003';",
             RerunChoice::CorrectChanged,
             "",
             End::Completed,
             {"A001 bill 1000 =", "A001 receipt 100 =", "A002 bill 500 =", "A003 bill 150 *",
              "A004 receipt 50 ="},
             1,
             0,
             "不變 2 位、需更正 1 位、新增 0 位、刪除 0 位、使用中保留 1 位",
             {"A002 未收餘額已改為 225 100"},
             "",
             "差額均已說明。"},
        // A002's bill collected, then A002 gone from the list: the bill
        // stays, and its whole amount is the accountant's to settle.
        Case{"CollectedThenGone",
             "UPDATE CUSTSALE_MASTER SET PAYED_AMT = 400, SURPLUS = SURPLUS - 400 WHERE "
             "CUST_CORP_ID = 'A002';\n"
             "DELETE FROM CUSTOMER WHERE CORP_ID = 'A002';\n"
             "UPDATE CUSTOMER_ACCOUNTS SET BEFORE_NOTPAY = 150 WHERE CORP_ID = 'A003';",
             RerunChoice::CorrectChanged,
             "",
             End::Completed,
             {"A001 bill 1000 =", "A001 receipt 100 =", "A002 bill 500 =", "A003 bill 150 *",
              "A004 receipt 50 ="},
             1,
             0,
             "不變 2 位、需更正 1 位、新增 0 位、刪除 0 位、使用中保留 1 位",
             {"A002 已收款 400 -500"},
             "",
             "差額均已說明。"},
        Case{"EditedByAnotherWindow",
             "UPDATE CUSTSALE_MASTER SET CHG_DATETIME = '2011/03/01 09:00:00' WHERE "
             "CUST_CORP_ID = 'A002';\n"
             "UPDATE CUSTOMER_ACCOUNTS SET BEFORE_NOTPAY = 600 WHERE CORP_ID = 'A002';\n"
             "UPDATE CUSTOMER_ACCOUNTS SET BEFORE_NOTPAY = 150 WHERE CORP_ID = 'A003';",
             RerunChoice::CorrectChanged,
             "",
             End::Completed,
             {"A001 bill 1000 =", "A001 receipt 100 =", "A002 bill 500 =", "A003 bill 150 *",
              "A004 receipt 50 ="},
             1},
        // While the question waits, the collection window records 40
        // against A003's bill, whose receivable the list corrects: the
        // correction keeps it.
        Case{"CollectedWhileAsked",
             "UPDATE CUSTOMER_ACCOUNTS SET BEFORE_NOTPAY = 200 WHERE CORP_ID = 'A003';",
             RerunChoice::CorrectChanged,
             "UPDATE CUSTSALE_MASTER SET PAYED_AMT = 40, SURPLUS = SURPLUS - 40, "
             "CHG_DATETIME = '2011/03/01 09:00:00' WHERE CUST_CORP_ID = 'A003';",
             End::Completed,
             {std::begin(unchangedDocuments), std::end(unchangedDocuments)},
             1,
             1},
        // ... and the receipt window applies 30 of A001's advance before Yes:
        // A001 keeps its bill and its receipt.
        Case{"AppliedWhileAskedThenEveryCustomerReposted",
             "",
             RerunChoice::RepostAll,
             "UPDATE REC_MASTER SET TOT_PATCHEDAMT = 30 WHERE CUST_CORP_ID = 'A001';",
             End::Completed,
             {"A001 bill 1000 =", "A001 receipt 100 =", "A002 bill 500 *", "A003 bill 100 *",
              "A004 receipt 50 ="},
             0,
             1},
        // A receipt window whose clock runs behind notes a cheque on A004's
        // receipt and stamps its own, earlier time.
        Case{"EditedUnderAnEarlierClock",
             "UPDATE REC_MASTER SET REMARK = 'cheque', BANK_IO = 50, CASH_AMT = 50, "
             "CHG_DATETIME = '2000/01/01 08:00:00' WHERE CUST_CORP_ID = 'A004';\n"
             "UPDATE CUSTOMER_ACCOUNTS SET BEFORE_ADVPAY = 80 WHERE CORP_ID = 'A004';\n"
             "UPDATE CUSTOMER_ACCOUNTS SET BEFORE_NOTPAY = 150 WHERE CORP_ID = 'A003';",
             RerunChoice::CorrectChanged,
             "",
             End::Completed,
             {"A001 bill 1000 =", "A001 receipt 100 =", "A002 bill 500 =", "A003 bill 150 *",
              "A004 receipt 50 ="},
             1},
        // A window saves A002's bill without changing a column: a new
        // version of the row, the same columns, not in use.
        Case{"SavedUnchangedByAnotherWindow",
             "UPDATE CUSTSALE_MASTER SET NOTE = NOTE WHERE CUST_CORP_ID = 'A002';\n"
             "UPDATE CUSTSALE_DETAIL SET REMARK = REMARK WHERE CUST_CORP_ID = 'A002';\n"
             "UPDATE CUSTOMER_ACCOUNTS SET BEFORE_NOTPAY = 600 WHERE CORP_ID = 'A002';",
             RerunChoice::CorrectChanged,
             "",
             End::Completed,
             {"A001 bill 1000 =", "A001 receipt 100 =", "A002 bill 600 *",
              "A003 bill 100 =", "A004 receipt 50 ="}},
        // A sales window notes a remark on the line of A002's bill only.
        Case{"LineEditedOnly",
             "UPDATE CUSTSALE_DETAIL SET REMARK = 'note' WHERE CUST_CORP_ID = 'A002';\n"
             "UPDATE CUSTOMER_ACCOUNTS SET BEFORE_NOTPAY = 600 WHERE CORP_ID = 'A002';",
             RerunChoice::RepostAll,
             "",
             End::Completed,
             {"A001 bill 1000 *", "A001 receipt 100 =", "A002 bill 500 =", "A003 bill 100 *",
              "A004 receipt 50 ="},
             1},
        // A new customer sorts between A003 and A004: its position's receipt
        // number is A004's, which stays; its receipt takes a free number.
        Case{"NewCustomerAtAKeptReceiptsPosition",
             "INSERT INTO CUSTOMER VALUES ('A0035', 'a35', '', '0', 'N');\n"
             "INSERT INTO CUSTOMER_ACCOUNTS VALUES ('A0035', 700, 300);",
             RerunChoice::CorrectChanged,
             "",
             End::Completed,
             {"A001 bill 1000 =", "A001 receipt 100 =", "A002 bill 500 =", "A003 bill 100 =",
              "A0035 bill 700 *", "A0035 receipt 300 *", "A004 receipt 50 ="}},
        Case{"NewCustomerAtTheReceiptPositionOfOneInUse",
             "INSERT INTO CUSTOMER VALUES ('A0035', 'a35', '', '0', 'N');\n"
             "INSERT INTO CUSTOMER_ACCOUNTS VALUES ('A0035', 700, 300);\n"
             "UPDATE REC_MASTER SET TOT_PATCHEDAMT = 10 WHERE CUST_CORP_ID = 'A004';",
             RerunChoice::RepostAll,
             "",
             End::Completed,
             {"A001 bill 1000 *", "A001 receipt 100 =", "A002 bill 500 *", "A003 bill 100 *",
              "A0035 bill 700 *", "A0035 receipt 300 *", "A004 receipt 50 ="}}),
    [](const auto& info) { return std::string(info.param.name); });

// A run cancelled after two customers leaves the others for the next: a
// correction posts them and touches the two done; a second correction of
// the same list writes nothing.
TEST(RerunAfterCancel, ACorrectionCompletesACancelledRunAndASecondWritesNothing) {
    TestDatabase db;
    ProgramFolder folder{db};
    testing_support::insertCustomers(db, {{.id = "A001", .name = "a1", .receivable = 1000},
                                          {.id = "A002", .name = "a2", .receivable = 500},
                                          {.id = "A003", .name = "a3", .advance = 30}});
    OpeningRun cancelled(folder);
    cancelled.observer.cancelAfter(2);
    ASSERT_EQ(cancelled.post().end, End::Cancelled);
    const auto documents = [&db] {
        return db.query(QStringLiteral("SELECT MASTERBILLID, CUST_CORP_ID FROM CUSTSALE_MASTER "
                                       "UNION ALL SELECT MASTERBILLID, CUST_CORP_ID FROM "
                                       "REC_MASTER ORDER BY 1"));
    };
    const auto afterCancel = documents();
    ASSERT_EQ(afterCancel.size(), 2u);

    OpeningRun completing(folder);
    completing.observer.answerRerunNext(RerunChoice::CorrectChanged);
    const PostingRun completed = completing.post();
    EXPECT_EQ(completed.end, End::Completed);
    EXPECT_EQ(completing.observer.lastRerunQuestion.groups,
              QStringLiteral("不變 2 位、需更正 0 位、新增 1 位、刪除 0 位、使用中保留 0 位"));
    const auto afterCorrection = documents();
    ASSERT_EQ(afterCorrection.size(), 3u);
    for (const auto& row : afterCancel)
        EXPECT_NE(std::find(afterCorrection.begin(), afterCorrection.end(), row),
                  afterCorrection.end());
    EXPECT_EQ(completed.summary.kept.size(), 2u);

    OpeningRun again(folder);
    again.observer.answerRerunNext(RerunChoice::CorrectChanged);
    EXPECT_EQ(again.post().end, End::Unchanged);
    EXPECT_EQ(again.observer.nothingToCorrectShown.size(), 1u);
    EXPECT_EQ(documents(), afterCorrection);
}

// The collection window holds A003's bill in a transaction not yet
// committed while the list's correction of A003 comes to it: the run does
// not wait, keeps the bill as being changed, and goes on.
TEST(HeldDocument, IsKeptAsBeingChangedAndTheRunGoesOn) {
    TestDatabase db;
    ProgramFolder folder{db};
    testing_support::insertCustomers(db, {{.id = "A001", .name = "a1", .receivable = 1000},
                                          {.id = "A003", .name = "a3", .receivable = 100}});
    ASSERT_EQ(OpeningRun(folder).post().end, End::Completed);
    db.execute(QStringLiteral("UPDATE CUSTOMER_ACCOUNTS SET BEFORE_NOTPAY = BEFORE_NOTPAY + 1"));
    sql::SQLConnection otherWindow;
    otherWindow.params().setLines(db.connectionLines());
    otherWindow.startTransaction();
    sql::SQLQuery collect(&otherWindow);
    collect.setSql(
        QStringLiteral("UPDATE CUSTSALE_MASTER SET PAYED_AMT = 40 WHERE CUST_CORP_ID = 'A003'"));
    collect.execSql();

    OpeningRun run(folder);
    run.observer.answerRerunNext(RerunChoice::CorrectChanged);
    const PostingRun outcome = run.post();
    otherWindow.rollback();

    EXPECT_EQ(outcome.end, End::Completed);
    EXPECT_EQ(outcome.summary.replacedCustomers, 1);
    ASSERT_EQ(outcome.summary.kept.size(), 1u);
    EXPECT_EQ(outcome.summary.kept[0].customer, QStringLiteral("A003"));
    EXPECT_EQ(outcome.summary.kept[0].usage, QStringLiteral("其他作業正在修改"));
    EXPECT_TRUE(outcome.summary.kept[0].sinceQuestion);
    EXPECT_EQ(
        db.query(QStringLiteral("SELECT TRIM(m.CUST_CORP_ID), CAST(d.AMT AS INTEGER) FROM "
                                "CUSTSALE_MASTER m JOIN CUSTSALE_DETAIL d ON "
                                "d.MASTERBILLID = m.MASTERBILLID ORDER BY 1")),
        (std::vector<testing_support::TextRow>{{QStringLiteral("A001"), QStringLiteral("1001")},
                                               {QStringLiteral("A003"), QStringLiteral("100")}}));
}

// A correction of every customer cancelled midway: each customer carries
// either its corrected bill or its earlier one, never none, and the box
// says how many of each.
TEST(CancelledCorrection, LeavesEachCustomerCorrectedOrAsItWas) {
    TestDatabase db;
    ProgramFolder folder{db};
    std::vector<Customer> customers;
    for (int i = 1; i <= 60; ++i)
        customers.push_back({.id = QStringLiteral("B%1").arg(i, 3, 10, QLatin1Char('0')),
                             .name = QStringLiteral("b"),
                             .receivable = 100.0 + i});
    testing_support::insertCustomers(db, customers);
    ASSERT_EQ(OpeningRun(folder).post().end, End::Completed);
    db.execute(QStringLiteral("UPDATE CUSTOMER_ACCOUNTS SET BEFORE_NOTPAY = BEFORE_NOTPAY + 1"));

    OpeningRun run(folder);
    run.observer.answerRerunNext(RerunChoice::RepostAll);
    run.observer.cancelAfter(20);
    const PostingRun outcome = run.post();

    ASSERT_EQ(outcome.end, End::Cancelled);
    const auto counted = db.query(QStringLiteral(
        "SELECT COUNT(*), SUM(CASE WHEN d.AMT = a.BEFORE_NOTPAY THEN 1 ELSE 0 END), "
        "COUNT(DISTINCT m.CUST_CORP_ID) FROM CUSTSALE_MASTER m JOIN CUSTSALE_DETAIL d ON "
        "d.MASTERBILLID = m.MASTERBILLID JOIN CUSTOMER_ACCOUNTS a ON a.CORP_ID = m.CUST_CORP_ID"));
    const int corrected = outcome.summary.replacedCustomers;
    EXPECT_GE(corrected, 20);
    EXPECT_LT(corrected, 60);
    EXPECT_EQ(counted,
              (std::vector<testing_support::TextRow>{
                  {QStringLiteral("60"), QString::number(corrected), QStringLiteral("60")}}));
    EXPECT_TRUE(outcome.cancelledText().contains(
        QStringLiteral("已更正 %1 位客戶的期初單據，%2 位客戶仍保留原有的期初單據。")
            .arg(corrected)
            .arg(60 - corrected)))
        << outcome.cancelledText().toStdString();
}

// A new customer whose position's receipt number a kept receipt holds: its
// receipt takes the first number after the list's, and the report says so.
TEST(RenumberedReceipt, TakesTheFirstFreeNumberAndTheReportSaysSo) {
    TestDatabase db;
    ProgramFolder folder{db};
    testing_support::insertCustomers(db, {{.id = "A001", .name = "a1", .advance = 100},
                                          {.id = "A002", .name = "a2", .advance = 50}});
    ASSERT_EQ(OpeningRun(folder).post().end, End::Completed);
    db.runScript(QStringLiteral("INSERT INTO CUSTOMER VALUES ('A0015', 'a15', '', '0', 'N');\n"
                                "INSERT INTO CUSTOMER_ACCOUNTS VALUES ('A0015', NULL, 30);"));

    OpeningRun run(folder);
    run.observer.answerRerunNext(RerunChoice::CorrectChanged);
    const PostingRun outcome = run.post();

    EXPECT_EQ(outcome.end, End::Completed);
    EXPECT_EQ(db.query(QStringLiteral("SELECT MASTERBILLID, TRIM(CUST_CORP_ID) FROM REC_MASTER "
                                      "ORDER BY 1")),
              (std::vector<testing_support::TextRow>{
                  {QStringLiteral("0201102190001"), QStringLiteral("A001")},
                  {QStringLiteral("0201102190002"), QStringLiteral("A002")},
                  {QStringLiteral("0201102190004"), QStringLiteral("A0015")}}));
    const RunReport report = run.report(outcome);
    QStringList notes;
    for (const auto& section : report.sections)
        notes += section.notes;
    EXPECT_TRUE(notes.contains(QStringLiteral(
        "A0015 的預收單號 0201102190002 已屬於保留的期初預收單，改用 0201102190004。")))
        << notes.join(u'\n').toStdString();
}

// A correction on another base date: the question names the earlier
// documents' date, the changed customer's bill takes the new one and the
// kept documents keep theirs.
TEST(AnotherBaseDate, IsNamedInTheQuestionAndKeptDocumentsKeepTheirDate) {
    TestDatabase db;
    ProgramFolder folder{db};
    testing_support::insertCustomers(db, {{.id = "A001", .name = "a1", .receivable = 1000},
                                          {.id = "A002", .name = "a2", .receivable = 500}});
    ASSERT_EQ(OpeningRun(folder).post().end, End::Completed);
    db.execute(
        QStringLiteral("UPDATE CUSTOMER_ACCOUNTS SET BEFORE_NOTPAY = 600 WHERE CORP_ID = 'A002'"));

    OpeningRun run(folder);
    run.baseDate = QDate(2011, 3, 1);
    run.observer.answerRerunNext(RerunChoice::CorrectChanged);
    const PostingRun outcome = run.post();

    EXPECT_EQ(outcome.end, End::Completed);
    EXPECT_EQ(run.observer.lastRerunQuestion.dates, QStringList{QStringLiteral("2011/02/19")});
    EXPECT_EQ(run.observer.lastRerunQuestion.baseDate, QStringLiteral("2011/03/01"));
    ASSERT_EQ(outcome.summary.kept.size(), 1u);
    EXPECT_EQ(outcome.summary.kept[0].date, QStringLiteral("2011/02/19"));
    const RunReport report = run.report(outcome);
    const auto kept =
        std::find_if(report.sections.begin(), report.sections.end(),
                     [](const auto& s) { return s.title == QStringLiteral("保留的期初單據"); });
    ASSERT_NE(kept, report.sections.end());
    ASSERT_EQ(kept->rows.size(), 1u);
    EXPECT_EQ(std::get<QString>(kept->rows[0][2]), QStringLiteral("2011/02/19"));
    EXPECT_EQ(db.query(QStringLiteral("SELECT TRIM(CUST_CORP_ID), BILL_DATE FROM CUSTSALE_MASTER "
                                      "ORDER BY 1")),
              (std::vector<testing_support::TextRow>{
                  {QStringLiteral("A001"), QStringLiteral("2011/02/19")},
                  {QStringLiteral("A002"), QStringLiteral("2011/03/01")}}));
}

// A colleague corrects an amount in the suite's customer window while the
// list is shown: the run reads the list again under its lock, says so and
// posts only once the clerk agrees to what is now shown.
TEST(ChangedList, IsReadAgainAndPostedOnlyOnceTheClerkAgrees) {
    TestDatabase db;
    ProgramFolder folder{db};
    testing_support::insertCustomers(db, {{.id = "A001", .name = "a1", .receivable = 1000}});
    OpeningRun run(folder);
    db.execute(
        QStringLiteral("UPDATE CUSTOMER_ACCOUNTS SET BEFORE_NOTPAY = 2000 WHERE CORP_ID = 'A001'"));

    EXPECT_EQ(run.post().end, End::ListDeclined);
    ASSERT_EQ(run.observer.listChanges.size(), 1u);
    EXPECT_EQ(run.observer.listChanges[0].customers, 1);
    EXPECT_EQ(run.observer.listChanges[0].before.receivable, 1000);
    EXPECT_EQ(run.observer.listChanges[0].after.receivable, 2000);
    EXPECT_EQ(run.workspace.totals().receivable, 2000);
    EXPECT_EQ(db.query(QStringLiteral("SELECT COUNT(*) FROM CUSTSALE_MASTER"))[0][0],
              QStringLiteral("0"));

    EXPECT_EQ(run.post().end, End::Completed);
    EXPECT_EQ(
        db.query(QStringLiteral("SELECT CAST(SUM(AMT) AS INTEGER) FROM CUSTSALE_DETAIL"))[0][0],
        QStringLiteral("2000"));
}

} // namespace
