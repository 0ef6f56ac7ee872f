// Bill numbering against the real server, including several workstations
// (processes) drawing numbers of one new date at the same moment.

#include "ProgramFolder.h"
#include "ScriptedMessageBoxes.h"
#include "TestDatabase.h"
#include "datamod/DocumentNumber.h"
#include "datamod/TSimpleDataMod.h"
#include "sql/DatabaseError.h"
#include "sql/SQLConnection.h"
#include "sql/SQLQuery.h"
#include "sql/TransactionScope.h"

#include <QProcess>
#include <gtest/gtest.h>

#include <optional>
#include <set>

using testing_support::ProgramFolder;
using testing_support::ScriptedMessageBoxes;
using testing_support::TestDatabase;

namespace {

class Numbering : public ::testing::Test {
protected:
    QString next(const QString& date, const QString& flag = QStringLiteral("0")) {
        return dataModule.GetMaxBillID(QStringLiteral("CUSTSALE_NUM"), date, flag);
    }

    std::set<QString> drawAtOnce(const std::vector<QStringList>& modes);
    void expectUnbrokenRun(const std::set<QString>& numbers);

    // The one row of CUSTSALE_NUM, for 2011/02/19 with LAST_ID `lastId`
    // ("NULL" for null); none for nullptr.
    void counterRowOf20110219(const char* lastId) {
        db.execute(QStringLiteral("DELETE FROM CUSTSALE_NUM"));
        if (lastId)
            db.execute(QStringLiteral("INSERT INTO CUSTSALE_NUM VALUES ('2011/02/19', %1, 'x')")
                           .arg(QLatin1String(lastId)));
    }

    std::vector<testing_support::TextRow> rows() {
        return db.query(QStringLiteral(
            "SELECT BILL_DATE, LAST_ID, CHG_DATE FROM CUSTSALE_NUM ORDER BY BILL_DATE"));
    }

    TestDatabase db;
    ProgramFolder folder{db};
    ScriptedMessageBoxes boxes;
    TSimpleDataMod dataModule{folder.path(), boxes};
};

TEST_F(Numbering, CounterRowBeforeAndAfter) {
    struct Case {
        const char* name;
        const char* before; // LAST_ID before the call; nullptr for no row, "NULL" for null
        const char* number;
        const char* after;
    };
    const std::vector<Case> cases = {
        {"no row", nullptr, "0201102190001", "2"},     {"seven", "7", "0201102190007", "8"},
        {"null", "NULL", "0201102190001", "2"},        {"9999", "9999", "0201102199999", "10000"},
        {"10000", "10000", "02011021910000", "10001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        counterRowOf20110219(c.before);
        EXPECT_EQ(next(QStringLiteral("2011/02/19")), QLatin1String(c.number));
        const auto after = rows();
        ASSERT_EQ(after.size(), 1u);
        EXPECT_EQ(after[0][1], QLatin1String(c.after));
        EXPECT_EQ(after[0][2], c.before ? QStringLiteral("x") : QStringLiteral("2011/02/19"));
    }
    EXPECT_FALSE(dataModule.SQLConnection1.inTransaction());
}

// A block of numbers moves the counter once; the numbers of it that were not
// used go back only while the counter still stands at the block's end.
TEST_F(Numbering, ABlockMovesTheCounterOnceAndItsUnusedNumbersGoBackWhileNobodyDrewAfter) {
    const QString date = QStringLiteral("2011/02/19");
    const QString table = QStringLiteral("CUSTSALE_NUM");
    struct Case {
        const char* name;
        const char* before; // LAST_ID before the draw; nullptr for no row
        bool anotherDrawsAfter;
        const char* counterAfter;
    };
    const std::vector<Case> cases = {
        {"no row yet", nullptr, false, "3"},
        {"nobody drew after", "7", false, "9"},
        {"another drew after", "7", true, "13"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        counterRowOf20110219(c.before);
        const std::int64_t first = dataModule.drawCounters(table, date, 5);
        EXPECT_EQ(first, c.before ? 7 : 1);
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT LAST_ID FROM CUSTSALE_NUM")),
                  QString::number(first + 5));
        if (c.anotherDrawsAfter) {
            EXPECT_EQ(next(date),
                      documentNumber(QStringLiteral("0"), numberDateDigits(date), first + 5));
        }
        EXPECT_EQ(dataModule.giveBackCounters(table, date, first + 2, first + 5),
                  !c.anotherDrawsAfter);
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT LAST_ID FROM CUSTSALE_NUM")),
                  QLatin1String(c.counterAfter));
        EXPECT_EQ(next(date),
                  QStringLiteral("020110219%1").arg(QLatin1String(c.counterAfter), 4, u'0'));
    }
    EXPECT_FALSE(dataModule.SQLConnection1.inTransaction());
}

// Two workstations of an older suite could each create a date's row: the
// first row's counter is the number, and every row of the date moves past it.
TEST_F(Numbering, TwoRowsOfADateHandOutTheFirstRowsNumberAndBothMovePastIt) {
    db.runScript(QStringLiteral("INSERT INTO CUSTSALE_NUM VALUES ('2011/02/19', 5, 'x');\n"
                                "INSERT INTO CUSTSALE_NUM VALUES ('2011/02/19', 9, 'y');\n"
                                "INSERT INTO CUSTSALE_NUM VALUES ('2011/02/20', 3, 'z');\n"));
    EXPECT_EQ(next(QStringLiteral("2011/02/19")), QStringLiteral("0201102190005"));
    EXPECT_EQ(next(QStringLiteral("2011/02/19")), QStringLiteral("0201102190006"));
    EXPECT_EQ(db.query(QStringLiteral(
                  "SELECT BILL_DATE, LAST_ID, CHG_DATE FROM CUSTSALE_NUM ORDER BY CHG_DATE")),
              (std::vector<testing_support::TextRow>{
                  {QStringLiteral("2011/02/19"), QStringLiteral("7"), QStringLiteral("x")},
                  {QStringLiteral("2011/02/19"), QStringLiteral("7"), QStringLiteral("y")},
                  {QStringLiteral("2011/02/20"), QStringLiteral("3"), QStringLiteral("z")}}));
}

TEST_F(Numbering, DatesCountIndependentlyAndTheLeadingTextIsKept) {
    EXPECT_EQ(next(QStringLiteral("2011/02/19")), QStringLiteral("0201102190001"));
    EXPECT_EQ(next(QStringLiteral("2011/02/19")), QStringLiteral("0201102190002"));
    EXPECT_EQ(next(QStringLiteral("2011/02/20")), QStringLiteral("0201102200001"));
    EXPECT_EQ(next(QStringLiteral("2011/02/19"), QString()), QStringLiteral("201102190003"));
    EXPECT_EQ(next(QStringLiteral("2011/02/19"), QStringLiteral("SA")),
              QStringLiteral("SA201102190004"));
    const auto after = rows();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0][1], QStringLiteral("5"));
    EXPECT_EQ(after[1][1], QStringLiteral("2"));
}

TEST_F(Numbering, DateTextIsBoundAsAValue) {
    const QString quoted = QStringLiteral("2011'02/19");
    EXPECT_EQ(next(quoted), QStringLiteral("0201102190001"));
    EXPECT_EQ(next(quoted), QStringLiteral("0201102190002"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT BILL_DATE FROM CUSTSALE_NUM")), quoted);
}

TEST_F(Numbering, TableNameThatIsNoPlainIdentifierIsRefusedBeforeAnySql) {
    for (const char* table : {"CUSTSALE_NUM; DROP TABLE CUSTOMER", "CUSTSALE NUM", "", "1NUM"})
        EXPECT_THROW(dataModule.GetMaxBillID(QLatin1String(table), QStringLiteral("2011/02/19"),
                                             QStringLiteral("0")),
                     ArgumentError)
            << table;
    EXPECT_FALSE(dataModule.SQLConnection1.connected());
}

TEST_F(Numbering, MissingTableIsNamedInTheDatabasesOwnWordsAndEndsTheDraw) {
    for (const bool inCallersTransaction : {false, true}) {
        SCOPED_TRACE(inCallersTransaction ? "inside a caller's transaction" : "on its own");
        std::optional<sql::TransactionScope> callers;
        if (inCallersTransaction)
            callers.emplace(dataModule.SQLConnection1);
        try {
            dataModule.GetMaxBillID(QStringLiteral("NO_SUCH_NUM"), QStringLiteral("2011/02/19"),
                                    QStringLiteral("0"));
            ADD_FAILURE() << "no error";
        } catch (const sql::DatabaseError& error) {
            EXPECT_TRUE(error.message().contains(QLatin1String("Table unknown"))) << error.what();
            EXPECT_TRUE(error.message().contains(QLatin1String("NO_SUCH_NUM"))) << error.what();
        }
        EXPECT_EQ(dataModule.SQLConnection1.inTransaction(), inCallersTransaction);
    }
    EXPECT_EQ(next(QStringLiteral("2011/02/19")), QStringLiteral("0201102190001"));
}

TEST_F(Numbering, InsideACallersTransactionTheNumberIsCommittedAtOnce) {
    sql::TransactionScope callers(dataModule.SQLConnection1);
    EXPECT_EQ(next(QStringLiteral("2011/02/19")), QStringLiteral("0201102190001"));
    // Another workstation sees the advanced counter while the caller's
    // transaction is still open, and the caller's rollback gives nothing back.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT LAST_ID FROM CUSTSALE_NUM")), QStringLiteral("2"));
    EXPECT_TRUE(dataModule.SQLConnection1.inTransaction());
    dataModule.SQLConnection1.rollback();
    EXPECT_EQ(next(QStringLiteral("2011/02/19")), QStringLiteral("0201102190002"));
}

// Another window of the suite holds a date's counter in its open bill
// transaction: it has drawn a number and not yet stored its bill.
class HeldCounter : public Numbering {
protected:
    HeldCounter() {
        db.runScript(QStringLiteral("INSERT INTO CUSTSALE_NUM VALUES ('2011/02/19', 7, 'x');\n"
                                    "INSERT INTO CUSTSALE_NUM VALUES ('2030/01/01', 3, 'x');\n"));
    }

    void hold(const char* date) {
        otherWindow.params().setLines(db.connectionLines());
        otherWindow.startTransaction();
        sql::SQLQuery update(&otherWindow);
        update.setSql(QStringLiteral(
            "UPDATE CUSTSALE_NUM SET LAST_ID = LAST_ID + 1 WHERE BILL_DATE = :BILL_DATE"));
        update.setParam(QStringLiteral("BILL_DATE"), QString::fromLatin1(date));
        update.execSql();
    }

    sql::SQLConnection otherWindow;
    int waits = 0;
};

struct DrawEnded {};

// Without waiting on locks, a draw that touched any other row than its own
// date's would fail at once.
TEST_F(HeldCounter, ADrawWaitsForNoOtherDatesCounter) {
    hold("2030/01/01");
    dataModule.SQLConnection1.params().setValue(QStringLiteral("waitonlocks"),
                                                QStringLiteral("False"));
    dataModule.setLockWaitHandler([this] { ++waits; });
    EXPECT_EQ(next(QStringLiteral("2011/02/19")), QStringLiteral("0201102190007"));
    EXPECT_EQ(waits, 0);
}

TEST_F(HeldCounter, WhileTheSameDatesCounterIsHeldTheWaitHandlerRunsAndMayEndTheDraw) {
    hold("2011/02/19");
    dataModule.setLockWaitHandler([this] {
        if (++waits == 2)
            throw DrawEnded();
    });
    EXPECT_THROW(next(QStringLiteral("2011/02/19")), DrawEnded);
    EXPECT_EQ(waits, 2);
    EXPECT_FALSE(dataModule.SQLConnection1.inTransaction());
    otherWindow.rollback();
    EXPECT_EQ(next(QStringLiteral("2011/02/19")), QStringLiteral("0201102190007"));
}

// The other window has drawn a new date's first number, 1, and its open
// transaction holds the date's row that it created: no row lock can guard a
// row that the draw does not see yet. The reservation of the table makes the
// draw wait until that row is committed, and it takes the number after it.
TEST_F(HeldCounter, ANewDatesRowNotYetCommittedMakesTheDrawWaitAndTakeTheNumberAfter) {
    otherWindow.params().setLines(db.connectionLines());
    otherWindow.startTransaction();
    sql::SQLQuery insert(&otherWindow);
    insert.setSql(QStringLiteral("INSERT INTO CUSTSALE_NUM VALUES ('2026/12/15', 2, 'other')"));
    insert.execSql();
    dataModule.setLockWaitHandler([this] {
        if (++waits == 1)
            otherWindow.commit();
    });
    EXPECT_EQ(next(QStringLiteral("2026/12/15")), QStringLiteral("0202612150002"));
    EXPECT_EQ(waits, 1);
    if (otherWindow.inTransaction())
        otherWindow.commit();
    EXPECT_EQ(
        db.query(QStringLiteral(
            "SELECT LAST_ID, CHG_DATE FROM CUSTSALE_NUM WHERE BILL_DATE = '2026/12/15'")),
        (std::vector<testing_support::TextRow>{{QStringLiteral("3"), QStringLiteral("other")}}));
}

TEST_F(HeldCounter, AGiveBackWhileAnotherDrawHoldsTheCounterLeavesTheNumbersUnused) {
    const QString date = QStringLiteral("2011/02/19");
    const QString table = QStringLiteral("CUSTSALE_NUM");
    ASSERT_EQ(dataModule.drawCounters(table, date, 5), 7);
    hold("2011/02/19");
    EXPECT_FALSE(dataModule.giveBackCounters(table, date, 9, 12));
    otherWindow.commit();
    EXPECT_EQ(db.scalar(QStringLiteral(
                  "SELECT LAST_ID FROM CUSTSALE_NUM WHERE BILL_DATE = '2011/02/19'")),
              QStringLiteral("13"));
}

TEST_F(HeldCounter, WithoutWaitingOnLocksTheSameDatesHeldCounterIsAnErrorAtOnce) {
    hold("2011/02/19");
    dataModule.SQLConnection1.params().setValue(QStringLiteral("waitonlocks"),
                                                QStringLiteral("False"));
    dataModule.setLockWaitHandler([this] { ++waits; });
    EXPECT_THROW(next(QStringLiteral("2011/02/19")), sql::DatabaseError);
    EXPECT_EQ(waits, 0);
    EXPECT_FALSE(dataModule.SQLConnection1.inTransaction());
}

TEST_F(HeldCounter, AWaitThatOutlastsItsBoundGivesUpSayingWhatItWaitedFor) {
    hold("2011/02/19");
    dataModule.setLockWaitHandler([this] { ++waits; });
    try {
        next(QStringLiteral("2011/02/19"));
        ADD_FAILURE() << "no error";
    } catch (const sql::DatabaseError& error) {
        EXPECT_TRUE(error.message().startsWith(QStringLiteral(
            "取得 CUSTSALE_NUM 2011/02/19 的單號時，等候其他作業釋放鎖定已逾 30 秒")))
            << error.what();
    }
    EXPECT_GE(waits, 20);
    EXPECT_FALSE(dataModule.SQLConnection1.inTransaction());
    otherWindow.rollback();
    EXPECT_EQ(db.scalar(QStringLiteral(
                  "SELECT LAST_ID FROM CUSTSALE_NUM WHERE BILL_DATE = '2011/02/19'")),
              QStringLiteral("7"));
}

// Four workstations draw 25 numbers each of one new date at the same moment,
// each worker with its mode; no number goes out twice. Returns them all.
std::set<QString> Numbering::drawAtOnce(const std::vector<QStringList>& modes) {
    constexpr int each = 25;
    std::vector<std::unique_ptr<QProcess>> processes;
    for (const QStringList& mode : modes) {
        auto process = std::make_unique<QProcess>();
        process->start(
            QStringLiteral(NUMBERING_WORKER),
            QStringList{folder.path(), QStringLiteral("2026/12/15"), QString::number(each)} + mode);
        processes.push_back(std::move(process));
    }
    std::set<QString> numbers;
    std::size_t drawn = 0;
    for (auto& process : processes) {
        EXPECT_TRUE(process->waitForFinished(60000));
        EXPECT_EQ(process->exitCode(), 0) << process->readAllStandardError().toStdString();
        for (const QByteArray& line : process->readAllStandardOutput().split('\n')) {
            if (line.isEmpty())
                continue;
            numbers.insert(QString::fromLatin1(line));
            ++drawn;
        }
    }
    EXPECT_EQ(drawn, modes.size() * each);
    EXPECT_EQ(numbers.size(), drawn) << "a number went out twice";
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM CUSTSALE_NUM")), QStringLiteral("1"));
    return numbers;
}

// Drawn one at a time, the numbers form one unbroken run from 0001 and the
// counter stands just past it.
void Numbering::expectUnbrokenRun(const std::set<QString>& numbers) {
    int expected = 1;
    for (const QString& number : numbers)
        EXPECT_EQ(number, QStringLiteral("020261215") + QString::asprintf("%.4d", expected++));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT LAST_ID FROM CUSTSALE_NUM")),
              QString::number(numbers.size() + 1));
}

TEST_F(Numbering, WorkstationsDrawingAtOnceNeverShareANumber) {
    expectUnbrokenRun(drawAtOnce({{}, {}, {}, {}}));
}

TEST_F(Numbering, WorkstationsDrawingInsideTheirOwnTransactionsNeverShareANumber) {
    const QStringList caller{QStringLiteral("caller")};
    expectUnbrokenRun(drawAtOnce({caller, caller, caller, caller}));
}

// Postings draw blocks and give back what they leave; beside windows that
// draw one number at a time, a number given back goes out at most once, and
// none lies beyond the counter.
TEST_F(Numbering, WorkstationsDrawingBlocksAndGivingBackBesideSingleDrawsNeverShareANumber) {
    const QStringList blocks{QStringLiteral("blocks")};
    const std::set<QString> numbers = drawAtOnce({{}, blocks, {}, blocks});
    ASSERT_FALSE(numbers.empty());
    const std::optional<QString> counter =
        db.scalar(QStringLiteral("SELECT LAST_ID FROM CUSTSALE_NUM"));
    ASSERT_TRUE(counter.has_value());
    EXPECT_LT(numbers.rbegin()->right(4).toInt(), counter->toInt());
}

} // namespace
