// The program as a clerk meets it: a database account with rights on the
// suite's tables only (no DDL, not the owner), a suite database that never
// held anything of the program's own, and the real Qt dialogs, each read for
// a while before it is answered.

#include "ClerkAccount.h"
#include "ClerkAtTheScreen.h"
#include "Customers.h"
#include "ProgramFolder.h"
#include "ProgramWindow.h"
#include "TestDatabase.h"
#include "datamod/TSimpleDataMod.h"
#include "forms/CheckReport.h"
#include "forms/TFormVantrel.h"
#include "opening/run/PostingLock.h"
#include "sql/SQLConnection.h"
#include "sql/SQLQuery.h"
#include "ui/ProgramLanguage.h"
#include "ui/QtMessageBoxes.h"

#include <QDateEdit>
#include <QSettings>
#include <QTableWidget>
#include <QToolButton>
#include <gtest/gtest.h>

using testing_support::ClerkAccount;
using testing_support::ClerkAtTheScreen;
using testing_support::ProgramFolder;
using testing_support::TestDatabase;
using testing_support::TextRow;

namespace {

using Rows = std::vector<TextRow>;

const QString& done = testing_support::postingDoneText;
const QString& refused = testing_support::billRefusedText;

/// One start of the program as the clerk, with Qt's own message boxes.
struct ClerkProgram : testing_support::ProgramWindow<ui::QtMessageBoxes> {
    explicit ClerkProgram(const ProgramFolder& folder)
        : ProgramWindow(folder.path(), testing_support::testBaseDate) {}
};

class ClerkWorkstation : public ::testing::Test {
protected:
    // `count` customers with an opening receivable each, amounts with tax
    // (code 1, the bill totals the receivable); those in `refusedAt`
    // (positions from 1) have bills the database refuses as too long for a column.
    void addCustomers(int count, std::initializer_list<int> refusedAt = {}) {
        std::vector<testing_support::Customer> customers;
        for (int i = 1; i <= count; ++i) {
            const bool refuse = std::find(refusedAt.begin(), refusedAt.end(), i) != refusedAt.end();
            customers.push_back({.id = QStringLiteral("C%1").arg(i, 3, 10, QLatin1Char('0')),
                                 .name = QStringLiteral("客戶%1").arg(i, 3, 10, QLatin1Char('0')),
                                 .receivable = 100,
                                 .taxFlag = QStringLiteral("1"),
                                 .billRefused = refuse});
        }
        testing_support::insertCustomers(db, customers);
    }

    Rows rows(const char* statement) { return db.query(QLatin1String(statement)); }

    std::vector<QString> kindsAndTexts(const ClerkAtTheScreen& clerk) {
        std::vector<QString> shown;
        for (const auto& box : clerk.read)
            shown.push_back(box.kind + u':' + box.text);
        return shown;
    }

    TestDatabase db;
    ClerkAccount clerk{db};
    ProgramFolder folder{clerk.connectionLines()};
};

// The table upgrade on a complete database only reads the catalogue, and the
// posting's lock needs no table of the program's own: the clerk's start shows
// no box, and the clerk posts. While another workstation (as a clerk too)
// holds the lock, the press is turned away and writes nothing.
TEST_F(ClerkWorkstation, StartsWithoutABoxIsTurnedAwayWhileAnotherPostsAndThenPosts) {
    db.execute(QStringLiteral("INSERT INTO PARAM_DEFINE VALUES ('in_money_id', 'NTD')"));
    testing_support::insertCustomers(
        db, {{.id = "C01", .name = "大同", .receivable = 1000, .advance = 250}});
    ClerkAtTheScreen person;
    ClerkProgram program(folder);
    EXPECT_TRUE(person.read.empty());
    EXPECT_EQ(program.form.workspace().ClientDataSet1.recordCount(), 1);
    EXPECT_EQ(program.dataModule.SysParams.in_money_id, QStringLiteral("NTD"));
    {
        sql::ConnectionParams otherClerk;
        otherClerk.setLines(clerk.connectionLines());
        PostingLock otherWorkstation(otherClerk);
        ASSERT_TRUE(otherWorkstation.acquire());
        program.form.SpeedButton1->click();
        EXPECT_TRUE(rows("SELECT MASTERBILLID FROM REC_MASTER").empty());
        EXPECT_TRUE(program.form.SpeedButton1->isEnabled());
    }
    program.form.SpeedButton1->click();

    ASSERT_EQ(person.read.size(), 2u);
    EXPECT_EQ(person.read[0].kind, QStringLiteral("warning"));
    EXPECT_TRUE(person.read[0].text.startsWith(QStringLiteral("另一工作站正在執行期初開帳")));
    EXPECT_EQ(person.read[1].kind + u':' + person.read[1].text,
              QStringLiteral("information:") + done);
    EXPECT_EQ(rows("SELECT MASTERBILLID, CUST_CORP_ID, TOTAL_TOTAMT, CR_USER FROM CUSTSALE_MASTER"),
              (Rows{{QStringLiteral("0201102190001"), QStringLiteral("C01"), QStringLiteral("1050"),
                     QString()}}));
    EXPECT_EQ(rows("SELECT MASTERBILLID, CASH_AMT FROM REC_MASTER"),
              (Rows{{QStringLiteral("0201102190001"), QStringLiteral("250")}}));
    EXPECT_FALSE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE "
                                          "RDB$RELATION_NAME = 'OPENING_POSTING_LOCK'"))
                     ->toInt());
}

// Weeks after go-live the accountant corrects C002's receivable. While the
// clerk reads the re-run question, the collection window (a connection of
// its own, whose account may update bills) records 40 against C002's bill
// and commits; the clerk then
// answers "只更正變動的客戶". The bill stays as it is, with its collection,
// and the completion box says why.
TEST_F(ClerkWorkstation, ABillCollectedWhileTheQuestionIsReadIsKeptByTheCorrection) {
    addCustomers(3);
    ClerkAtTheScreen person(1000);
    ClerkProgram(folder).form.SpeedButton1->click();
    db.execute(
        QStringLiteral("UPDATE CUSTOMER_ACCOUNTS SET BEFORE_NOTPAY = 150 WHERE CORP_ID = 'C002'"));
    person.whileReading = [this](const QString& text) {
        if (text != QStringLiteral("期初開帳已執行確定重新開帳 ?"))
            return;
        db.execute(QStringLiteral("UPDATE CUSTSALE_MASTER SET PAYED_AMT = 40, SURPLUS = SURPLUS - "
                                  "40, CHG_DATETIME = '2011/03/01 09:00:00' WHERE CUST_CORP_ID = "
                                  "'C002'"));
    };
    person.answerNextQuestionWith(QStringLiteral("只更正變動的客戶"));
    ClerkProgram(folder).form.SpeedButton1->click();

    ASSERT_EQ(person.read.size(), 3u);
    EXPECT_EQ(person.read[1].text, QStringLiteral("期初開帳已執行確定重新開帳 ?"));
    EXPECT_TRUE(person.read[1].informative.contains(
        QStringLiteral("不變 2 位、需更正 1 位、新增 0 位、刪除 0 位、使用中保留 0 位")))
        << person.read[1].informative.toStdString();
    EXPECT_EQ(person.read[2].kind + u':' + person.read[2].text,
              QStringLiteral("information:") + done);
    EXPECT_TRUE(person.read[2].informative.contains(
        QStringLiteral("詢問後才被其他作業使用而保留的客戶：1 位")))
        << person.read[2].informative.toStdString();
    EXPECT_EQ(rows("SELECT TRIM(m.CUST_CORP_ID), CAST(d.AMT AS INTEGER), CAST(m.PAYED_AMT AS "
                   "INTEGER) FROM CUSTSALE_MASTER m JOIN CUSTSALE_DETAIL d ON d.MASTERBILLID = "
                   "m.MASTERBILLID ORDER BY 1"),
              (Rows{{QStringLiteral("C001"), QStringLiteral("100"), QStringLiteral("0")},
                    {QStringLiteral("C002"), QStringLiteral("100"), QStringLiteral("40")},
                    {QStringLiteral("C003"), QStringLiteral("100"), QStringLiteral("0")}}));
}

// The third answer, given in the real question: only C002, whose
// receivable the accountant corrected, gets a new bill; C001 and C003 keep
// theirs under their numbers.
TEST_F(ClerkWorkstation, TheThirdAnswerCorrectsOnlyTheChangedCustomer) {
    addCustomers(3);
    ClerkAtTheScreen person(300);
    ClerkProgram(folder).form.SpeedButton1->click();
    db.execute(
        QStringLiteral("UPDATE CUSTOMER_ACCOUNTS SET BEFORE_NOTPAY = 150 WHERE CORP_ID = 'C002'"));
    person.answerNextQuestionWith(QStringLiteral("只更正變動的客戶"));
    ClerkProgram(folder).form.SpeedButton1->click();

    ASSERT_EQ(person.read.size(), 3u);
    EXPECT_EQ(person.read[1].text, QStringLiteral("期初開帳已執行確定重新開帳 ?"));
    EXPECT_EQ(person.read[2].text, done);
    EXPECT_EQ(
        rows("SELECT m.MASTERBILLID, TRIM(m.CUST_CORP_ID), CAST(d.AMT AS INTEGER) FROM "
             "CUSTSALE_MASTER m JOIN CUSTSALE_DETAIL d ON d.MASTERBILLID = m.MASTERBILLID "
             "ORDER BY 2"),
        (Rows{{QStringLiteral("0201102190001"), QStringLiteral("C001"), QStringLiteral("100")},
              {QStringLiteral("0201102190004"), QStringLiteral("C002"), QStringLiteral("150")},
              {QStringLiteral("0201102190003"), QStringLiteral("C003"), QStringLiteral("100")}}));
}

// The list as the window showed it changes in the suite's customer window
// before the press: the clerk is asked, reads the totals before and after,
// declines, and nothing is written.
struct ListChangeCase {
    const char* name;
    const char* change;
    const char* question;
};

class ListReadAgain : public ClerkWorkstation,
                      public ::testing::WithParamInterface<ListChangeCase> {};

TEST_P(ListReadAgain, AsksTheClerkWithTheTotalsBeforeAndAfter) {
    testing_support::insertCustomers(
        db, {{.id = "C001", .name = "a", .receivable = 100, .advance = 10},
             {.id = "C002", .name = "b", .receivable = 200},
             {.id = "C003", .name = "c", .receivable = 300, .advance = 30}});
    ClerkAtTheScreen person(300);
    ClerkProgram program(folder);
    db.execute(QString::fromUtf8(GetParam().change));
    program.form.SpeedButton1->click();

    ASSERT_EQ(person.read.size(), 1u);
    EXPECT_EQ(person.read[0].kind, QStringLiteral("question"));
    EXPECT_EQ(person.read[0].text, QString::fromUtf8(GetParam().question));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM CUSTSALE_MASTER"), (Rows{{QStringLiteral("0")}}));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ListReadAgain,
    ::testing::Values(
        ListChangeCase{"OnlyAnAdvance",
                       "UPDATE CUSTOMER_ACCOUNTS SET BEFORE_ADVPAY = 25 WHERE CORP_ID = 'C001'",
                       "客戶期初帳款在畫面顯示後已被修改：1 位客戶有異動，畫面已改為目前的資料。\n"
                       "修改前：3 位客戶，期初未收 600，期初預收 40\n"
                       "修改後：3 位客戶，期初未收 600，期初預收 55\n\n"
                       "是否依目前顯示的資料確定開帳？"},
        ListChangeCase{"ACustomerDeleted", "DELETE FROM CUSTOMER WHERE CORP_ID = 'C002'",
                       "客戶期初帳款在畫面顯示後已被修改：1 位客戶有異動，畫面已改為目前的資料。\n"
                       "修改前：3 位客戶，期初未收 600，期初預收 40\n"
                       "修改後：2 位客戶，期初未收 400，期初預收 40\n\n"
                       "是否依目前顯示的資料確定開帳？"}),
    [](const auto& info) { return std::string(info.param.name); });

// Qt's own words in the boxes read in Chinese beside the program's own texts
// and captions, which stay as given; Alt+Y still answers Yes. A box without a
// caption of its own carries the program's name.
TEST_F(ClerkWorkstation, QtsOwnWordsReadInChineseBesideTheProgramsOwn) {
    addCustomers(2, {2}); // a refused bill gives the completion box its details
    ClerkAtTheScreen person(300);
    ClerkProgram(folder).form.SpeedButton1->click();
    person.answerNextQuestion(true);
    ClerkProgram(folder).form.SpeedButton1->click();

    ASSERT_EQ(person.read.size(), 5u);
    const QString ok = QStringLiteral("確定");
    for (const int refusal : {0, 3}) {
        SCOPED_TRACE(refusal);
        EXPECT_EQ(person.read[refusal].text, refused);
        EXPECT_EQ(person.read[refusal].buttons, QStringList({ok}));
    }
    for (const int completion : {1, 4}) {
        SCOPED_TRACE(completion);
        EXPECT_EQ(person.read[completion].title, ui::programName());
        EXPECT_EQ(person.read[completion].text, done);
        EXPECT_EQ(person.read[completion].buttons,
                  QStringList({ok, QStringLiteral("儲存報表…"), QStringLiteral("顯示詳情...")}));
    }
    const ClerkAtTheScreen::Box& question = person.read[2];
    EXPECT_EQ(question.title, QStringLiteral("Confirm"));
    EXPECT_EQ(question.text, QStringLiteral("期初開帳已執行確定重新開帳 ?"));
    EXPECT_EQ(question.buttons, QStringList({QStringLiteral("只更正變動的客戶"),
                                             QStringLiteral("是(&Y)"), QStringLiteral("否(&N)")}));
    EXPECT_EQ(question.yesKey, QStringLiteral("Alt+Y"));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM CUSTSALE_MASTER"), (Rows{{QStringLiteral("1")}}));
}

// A refused bill's box, with the database's reason below its text, comes up
// before the progress dialog would (the second customer) and again while the
// dialog shows (near the end): each is on top, read and answered, and the
// run goes on to its completion box.
TEST_F(ClerkWorkstation, BoxesDuringARunAreOnTopAndAnsweringThemLetsTheRunGoOn) {
    addCustomers(40, {2, 38});
    ClerkAtTheScreen person;
    ClerkProgram program(folder);
    program.form.SpeedButton1->click();

    EXPECT_EQ(person.coveredBoxes, 0);
    EXPECT_EQ(kindsAndTexts(person), (std::vector<QString>{QStringLiteral("warning:") + refused,
                                                           QStringLiteral("warning:") + refused,
                                                           QStringLiteral("information:") + done}));
    ASSERT_EQ(person.read.size(), 3u);
    // Below the box's text, why: the database's words and what they mean.
    EXPECT_TRUE(person.read[0].informative.startsWith(
        QStringLiteral("arithmetic exception, numeric overflow, or string truncation\n")))
        << person.read[0].informative.toStdString();
    EXPECT_TRUE(person.read[0].informative.endsWith(
        QStringLiteral("\n說明：資料太長：欄位最多可存 1 個字，這筆資料有 2 個字。")))
        << person.read[0].informative.toStdString();
    EXPECT_FALSE(person.read[0].progressBeneath);
    EXPECT_TRUE(person.read[1].progressBeneath);
    EXPECT_EQ(person.read.back().informative,
              QStringLiteral("銷貨單：38 張\n預收單：0 張\n未開立單據的客戶：0 位\n"
                             "無法存檔的銷貨單：2 張"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM CUSTSALE_MASTER")),
              QStringLiteral("38"));
}

// Another window of the suite holds the base date's counter in its open bill
// transaction: the run waits for it with the progress dialog up, and the
// clerk's Cancel ends the run with nothing written.
TEST_F(ClerkWorkstation, WhileABillNumberWaitsTheClerkCancelsAndNothingIsWritten) {
    addCustomers(3);
    db.execute(QStringLiteral("INSERT INTO CUSTSALE_NUM VALUES ('2011/02/19', 5, 'x')"));
    sql::SQLConnection otherWindow;
    otherWindow.params().setLines(clerk.connectionLines());
    otherWindow.startTransaction();
    sql::SQLQuery draw(&otherWindow);
    draw.setSql(
        QStringLiteral("UPDATE CUSTSALE_NUM SET LAST_ID = 6 WHERE BILL_DATE = '2011/02/19'"));
    draw.execSql();

    ClerkAtTheScreen person;
    person.cancelProgressAfter(1500);
    ClerkProgram program(folder);
    program.form.SpeedButton1->click();
    otherWindow.rollback();

    EXPECT_TRUE(person.sawProgress);
    EXPECT_EQ(kindsAndTexts(person),
              (std::vector<QString>{QStringLiteral("information:開帳已取消：已處理 0 / 3 位客戶。\n"
                                                   "這次開帳沒有寫入任何單據。")}));
    ASSERT_EQ(person.read.size(), 1u);
    EXPECT_EQ(person.read[0].title, ui::programName());
    EXPECT_TRUE(person.read[0].buttons.contains(QStringLiteral("儲存報表…")));
    EXPECT_TRUE(rows("SELECT MASTERBILLID FROM CUSTSALE_MASTER").empty());
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT LAST_ID FROM CUSTSALE_NUM")), QStringLiteral("5"));
}

// The clerk checks before posting: the check writes nothing (not even the
// date's counter), finds the one bill the database refuses, and leaves the
// window usable with its findings open beside it; the posting then refuses
// that bill alone, in the real box that the clerk reads and answers.
TEST_F(ClerkWorkstation, ACheckWritesNothingAndFindsTheBillThePostingThenRefuses) {
    addCustomers(30, {3});
    ClerkAtTheScreen person;
    ClerkProgram program(folder);
    program.form.CheckButton->click();
    auto* report = program.form.findChild<CheckReport*>(QStringLiteral("CheckReport"));
    ASSERT_NE(report, nullptr);
    EXPECT_TRUE(report->isVisible());
    ASSERT_EQ(report->refusals->rowCount(), 1);
    EXPECT_EQ(report->refusals->item(0, 0)->text(), QStringLiteral("C003"));
    EXPECT_TRUE(person.read.empty());
    EXPECT_EQ(rows("SELECT (SELECT COUNT(*) FROM CUSTSALE_MASTER) + (SELECT COUNT(*) FROM "
                   "REC_MASTER) + (SELECT COUNT(*) FROM CUSTSALE_NUM) + (SELECT COUNT(*) FROM "
                   "PRODUCT) FROM RDB$DATABASE"),
              (Rows{{QStringLiteral("0")}}));

    program.form.SpeedButton1->click();
    EXPECT_EQ(kindsAndTexts(person), (std::vector<QString>{QStringLiteral("warning:") + refused,
                                                           QStringLiteral("information:") + done}));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM CUSTSALE_MASTER WHERE CUST_CORP_ID <> 'C003'"),
              (Rows{{QStringLiteral("29")}}));
}

} // namespace
