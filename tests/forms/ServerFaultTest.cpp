// "確定開帳" while the database server fails: the test's own server, killed
// (SIGKILL) while the window is idle or at points of a run and started again
// by its guard, as a crash of the server machine would do. The clerk sees the
// database's error about the lost connection, every opening document is
// whole or absent, and a new start of the program posts every customer
// exactly once.

#include "ProgramFolder.h"
#include "ProgramWindow.h"
#include "RunWatcher.h"
#include "TestDatabase.h"
#include "datamod/TSimpleDataMod.h"
#include "forms/TFormVantrel.h"

#include <QFile>
#include <QProcess>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QThread>
#include <QToolButton>
#include <QUuid>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <optional>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using testing_support::Program;
using testing_support::ProgramFolder;
using testing_support::RunWatcher;
using testing_support::TestDatabase;
using testing_support::TestServer;

namespace {

constexpr int customers = 120;

int freePort() {
    const int handle = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(handle, reinterpret_cast<sockaddr*>(&address), length);
    ::getsockname(handle, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(handle);
    return ntohs(address.sin_port);
}

/// A Firebird server of the test's own (scripts/firebird-server.sh), so that
/// killing it touches no other test. It stops with this object, or with the
/// test process when that ends without unwinding (a crash, an abort, a kill).
class PrivateServer {
public:
    PrivateServer() {
        script({QStringLiteral("start"), dir_.path(), QString::number(port_), password_,
                QString::number(::getpid())});
    }
    ~PrivateServer() { script({QStringLiteral("stop"), dir_.path()}); }

    TestServer server() const {
        return {QStringLiteral("127.0.0.1/%1").arg(port_), QStringLiteral("SYSDBA"), password_,
                dir_.filePath(QStringLiteral("data"))};
    }

    /// SIGKILL to the server process; its guard starts a new one.
    void kill() const {
        QFile pidFile(dir_.filePath(QStringLiteral("server.pid")));
        ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
        const pid_t pid = pidFile.readAll().trimmed().toInt();
        ASSERT_GT(pid, 0);
        ASSERT_EQ(::kill(pid, SIGKILL), 0);
    }

private:
    static void script(const QStringList& arguments) {
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(QStringLiteral(FIREBIRD_SERVER_SCRIPT), arguments);
        ASSERT_TRUE(process.waitForFinished(60000));
        ASSERT_EQ(process.exitCode(), 0) << arguments.join(u' ').toStdString();
    }

    QTemporaryDir dir_;
    int port_ = freePort();
    QString password_ = QUuid::createUuid().toString(QUuid::Id128).left(20);
};

struct KillPoint {
    const char* name;
    int customer;    ///< customers done when the server dies; -1: before the click
    bool insideBill; ///< while that customer's bill transaction is open
};

void PrintTo(const KillPoint& point, std::ostream* out) {
    *out << point.name;
}

class ServerKilled : public ::testing::TestWithParam<KillPoint> {
protected:
    ServerKilled() {
        db.execute(
            QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                           "INSERT INTO CUSTOMER VALUES ('C' || LPAD(:I, 4, '0'), '客戶' || :I, "
                           "'', '2', 'N'); "
                           "INSERT INTO CUSTOMER_ACCOUNTS VALUES ('C' || LPAD(:I, 4, '0'), 100 + "
                           ":I, 10 + :I); "
                           "I = I + 1; END END")
                .arg(customers));
    }

    // Waits until the guard's new server lets the test in again.
    void reattachWhenBack() {
        for (int attempt = 0;; ++attempt) {
            try {
                db.reattach();
                return;
            } catch (const std::exception&) {
                if (attempt == 300)
                    throw;
                QThread::msleep(100);
            }
        }
    }

    // What must hold after any failure: each named count is 0.
    void expectNothingHalfWritten() {
        const std::vector<std::pair<const char*, const char*>> violations = {
            {"bills without exactly one line",
             "SELECT COUNT(*) FROM CUSTSALE_MASTER m WHERE (SELECT COUNT(*) FROM CUSTSALE_DETAIL d "
             "WHERE d.MASTERBILLID = m.MASTERBILLID) <> 1"},
            {"lines without their bill",
             "SELECT COUNT(*) FROM CUSTSALE_DETAIL d WHERE NOT EXISTS (SELECT 1 FROM "
             "CUSTSALE_MASTER m WHERE m.MASTERBILLID = d.MASTERBILLID)"},
            {"bills whose totals are not their line's amount",
             "SELECT COUNT(*) FROM CUSTSALE_MASTER m JOIN CUSTSALE_DETAIL d ON d.MASTERBILLID = "
             "m.MASTERBILLID JOIN CUSTOMER_ACCOUNTS a ON a.CORP_ID = m.CUST_CORP_ID WHERE "
             "d.AMT <> a.BEFORE_NOTPAY OR m.TOTAL_NETAMT <> d.AMT OR m.TOTAL_TOTAMT <> d.AMT "
             "OR m.TOTAL_SURPLUS <> d.AMT"},
            {"customers with two bills",
             "SELECT COUNT(*) FROM (SELECT CUST_CORP_ID FROM CUSTSALE_MASTER GROUP BY "
             "CUST_CORP_ID HAVING COUNT(*) > 1)"},
            {"customers with two receipts",
             "SELECT COUNT(*) FROM (SELECT CUST_CORP_ID FROM REC_MASTER GROUP BY CUST_CORP_ID "
             "HAVING COUNT(*) > 1)"},
            {"numbers in use that the counter has not passed",
             "SELECT COUNT(*) FROM CUSTSALE_MASTER m WHERE CAST(SUBSTRING(m.MASTERBILLID FROM 10) "
             "AS INTEGER) >= COALESCE((SELECT LAST_ID FROM CUSTSALE_NUM WHERE BILL_DATE = "
             "'2011/02/19'), 1)"},
        };
        for (const auto& [name, statement] : violations)
            EXPECT_EQ(db.scalar(QLatin1String(statement)), QStringLiteral("0")) << name;
    }

    int count(const char* statement) { return db.scalar(QLatin1String(statement))->toInt(); }

    // Kills the server once a statement that inserts a line has been running
    // for a while: the slow customer's, its master row written.
    // Only this thread uses the test's own connection meanwhile.
    void killDuringTheSlowLine() {
        int seenRunning = 0;
        for (int poll = 0; poll < 1200 && seenRunning < 3; ++poll) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            seenRunning = count("SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$STATE = 1 AND "
                                "MON$SQL_TEXT CONTAINING 'INSERT INTO CUSTSALE_DETAIL'") > 0
                              ? seenRunning + 1
                              : 0;
        }
        privateServer.kill();
    }

    PrivateServer privateServer;
    TestDatabase db{{.forcedWrites = true, .server = privateServer.server()}};
    ProgramFolder folder_{db};
};

TEST_P(ServerKilled, NothingIsHalfWrittenAndANewStartPostsEveryCustomerOnce) {
    const KillPoint point = GetParam();
    const QString slowCustomer = QStringLiteral("C%1").arg(point.customer + 1, 4, 10, QChar(u'0'));
    if (point.insideBill) // holds that bill's write open, its master written, until the end
        db.execute(QStringLiteral("CREATE TRIGGER SLOW_LINE FOR CUSTSALE_DETAIL BEFORE INSERT AS "
                                  "DECLARE I BIGINT = 0; BEGIN IF (NEW.CUST_CORP_ID = '%1') THEN "
                                  "WHILE (I < 1000000000) DO I = I + 1; END")
                       .arg(slowCustomer));
    {
        Program program(folder_);
        std::jthread killer;
        std::optional<RunWatcher> kill;
        if (point.customer < 0) {
            privateServer.kill();
            reattachWhenBack();
        } else if (point.insideBill) {
            killer = std::jthread([&] { killDuringTheSlowLine(); });
        } else {
            kill.emplace(program.form, point.customer,
                         [&](QProgressDialog&) { privateServer.kill(); });
        }
        program.form.SpeedButton1->click();
        killer = {};

        const auto& shown = program.boxes.shown();
        ASSERT_FALSE(shown.empty());
        // The server's end is told once, as the error that ended the run:
        // no customer's bill was refused.
        if (point.insideBill) {
            EXPECT_EQ(shown.size(), 1u);
        }
        EXPECT_EQ(shown.back().kind, QStringLiteral("error"));
        EXPECT_TRUE(shown.back().text.contains(QLatin1String("connection")))
            << shown.back().text.toStdString();
        program.form.SpeedButton2->click();
        EXPECT_FALSE(program.form.isVisible());
    }
    reattachWhenBack();
    expectNothingHalfWritten();
    if (point.customer < 0) {
        EXPECT_EQ(count("SELECT COUNT(*) FROM CUSTSALE_MASTER") +
                      count("SELECT COUNT(*) FROM REC_MASTER"),
                  0);
    }
    if (point.insideBill) {
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM CUSTSALE_MASTER WHERE "
                                           "CUST_CORP_ID = '%1'")
                                .arg(slowCustomer)),
                  QStringLiteral("0"));
        db.execute(QStringLiteral("DROP TRIGGER SLOW_LINE"));
    }

    Program again(folder_);
    if (count("SELECT COUNT(*) FROM CUSTSALE_MASTER") > 0)
        again.boxes.answerNext(true);
    again.form.SpeedButton1->click();
    EXPECT_EQ(again.lastBox(), QStringLiteral("information:期初帳款開立完成..!"));
    expectNothingHalfWritten();
    EXPECT_EQ(count("SELECT COUNT(DISTINCT CUST_CORP_ID) FROM CUSTSALE_MASTER"), customers);
    EXPECT_EQ(count("SELECT COUNT(DISTINCT CUST_CORP_ID) FROM REC_MASTER"), customers);
}

// A correction of every customer (each receivable one more) when the server
// dies a third of the way: each customer carries its corrected bill or its
// earlier one, never none and never two, and a new start corrects the rest.
using ServerKilledInACorrection = ServerKilled;

TEST_F(ServerKilledInACorrection, LeavesEachCustomerCorrectedOrAsItWas) {
    {
        Program first(folder_);
        first.form.SpeedButton1->click();
        ASSERT_EQ(first.lastBox(), QStringLiteral("information:期初帳款開立完成..!"));
    }
    db.execute(QStringLiteral("UPDATE CUSTOMER_ACCOUNTS SET BEFORE_NOTPAY = BEFORE_NOTPAY + 1"));
    {
        Program program(folder_);
        program.boxes.answerNext(true);
        RunWatcher kill(program.form, customers / 3,
                        [&](QProgressDialog&) { privateServer.kill(); });
        program.form.SpeedButton1->click();
        EXPECT_EQ(program.boxes.shown().back().kind, QStringLiteral("error"));
        program.form.SpeedButton2->click();
    }
    reattachWhenBack();
    const auto eachCustomer = [this](const char* condition) {
        return count(QStringLiteral("SELECT COUNT(*) FROM CUSTOMER_ACCOUNTS a WHERE %1")
                         .arg(QLatin1String(condition))
                         .toUtf8()
                         .constData());
    };
    EXPECT_EQ(eachCustomer("(SELECT COUNT(*) FROM CUSTSALE_MASTER m JOIN CUSTSALE_DETAIL d ON "
                           "d.MASTERBILLID = m.MASTERBILLID WHERE m.CUST_CORP_ID = a.CORP_ID AND "
                           "d.AMT IN (a.BEFORE_NOTPAY, a.BEFORE_NOTPAY - 1)) = 1"),
              customers);
    EXPECT_EQ(eachCustomer("(SELECT COUNT(*) FROM REC_MASTER r WHERE r.CUST_CORP_ID = a.CORP_ID) "
                           "= 1"),
              customers);
    const int corrected = eachCustomer("EXISTS (SELECT 1 FROM CUSTSALE_DETAIL d WHERE "
                                       "d.CUST_CORP_ID = a.CORP_ID AND d.AMT = a.BEFORE_NOTPAY)");
    EXPECT_GT(corrected, 0);
    EXPECT_LT(corrected, customers);

    Program again(folder_);
    again.boxes.answerThirdNext();
    again.form.SpeedButton1->click();
    EXPECT_EQ(again.lastBox(), QStringLiteral("information:期初帳款開立完成..!"));
    expectNothingHalfWritten();
    EXPECT_EQ(count("SELECT COUNT(DISTINCT CUST_CORP_ID) FROM CUSTSALE_MASTER"), customers);
}

INSTANTIATE_TEST_SUITE_P(Points, ServerKilled,
                         ::testing::Values(KillPoint{"idle", -1, false},
                                           KillPoint{"early", 3, false},
                                           KillPoint{"middle", customers / 2, false},
                                           KillPoint{"inside_a_bill", customers / 3, true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
