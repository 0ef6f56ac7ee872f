// The connection against the real server: logging in, the implicit open with
// its after-connect handler, per-statement commits and explicit transactions.

#include "SilentPort.h"
#include "TestDatabase.h"
#include "sql/DatabaseError.h"
#include "sql/SQLConnection.h"
#include "sql/SQLQuery.h"
#include "sql/StatementText.h"
#include "sql/TransactionScope.h"
#include "sql/UsageError.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

using sql::DatabaseError;
using sql::SQLConnection;
using sql::SQLQuery;
using sql::UsageError;
using testing_support::TestDatabase;

namespace {

// Runs statements through an SQLConnection while the fixture's `db` looks at the same database
// from outside, where only committed work shows. The fixture fills in the connection's parameters
// but leaves it closed, so a test can set an after-connect handler before the first statement
// opens it. The two helpers use a new query object for each call; whatever lasts from one call to
// the next, such as an explicit transaction or the handler having run, is therefore kept by the
// connection.
class Connection : public ::testing::Test {
protected:
    Connection() { connection.params().setLines(db.connectionLines()); }

    // Gives the first column of the first row as text, or an empty text when there is no row.
    // Errors of the implicit open, the handler and the statement pass through to the test.
    QString scalarThroughProgram(const QString& text) {
        SQLQuery query(&connection);
        query.addSql(text);
        query.open();
        return query.eof() ? QString() : query.result().rows[0][0].asText();
    }

    // Outside an explicit transaction the work is committed when this returns; between
    // startTransaction() and commit() it waits for the commit. A DatabaseError is passed on.
    void execThroughProgram(const QString& text) {
        SQLQuery query(&connection);
        query.addSql(text);
        query.execSql();
    }

    // Declared before the connection and so destroyed after it: the connection is gone before its
    // database object is.
    TestDatabase db;
    SQLConnection connection;
};

TEST_F(Connection, ConnectsWithARoleAndWithout) {
    db.execute(QStringLiteral("CREATE ROLE CLERK"));
    db.execute(QStringLiteral("GRANT CLERK TO SYSDBA"));
    EXPECT_EQ(
        scalarThroughProgram(QStringLiteral("SELECT CURRENT_ROLE FROM RDB$DATABASE")).trimmed(),
        QStringLiteral("NONE"));

    // The role is part of the login, so it takes a connection of its own; the fixture's is already
    // open without one.
    SQLConnection withRole;
    withRole.params().setLines(db.connectionLines());
    withRole.params().setValue(QStringLiteral("rolename"), QStringLiteral("CLERK"));
    SQLQuery query(&withRole);
    query.addSql(QStringLiteral("SELECT CURRENT_ROLE FROM RDB$DATABASE"));
    query.open();
    EXPECT_EQ(query.result().rows[0][0].asText().trimmed(), QStringLiteral("CLERK"));
}

// The server names its release once the connection is open, as the engine
// itself reports it.
TEST_F(Connection, NamesTheServersVersionOnceOpen) {
    // Asking for the version does not open the connection; it stays empty until open().
    EXPECT_EQ(connection.serverVersion(), QString());
    connection.open();
    const QString engine =
        scalarThroughProgram(QStringLiteral("SELECT RDB$GET_CONTEXT('SYSTEM', 'ENGINE_VERSION') "
                                            "FROM RDB$DATABASE"));
    EXPECT_EQ(connection.serverVersion(), db.serverVersion());
    // The version holds the engine's number between "V" and a dot, as "V3.0.11." would for engine
    // 3.0.11. The closing dot keeps 3.0.1 from matching 3.0.11.
    EXPECT_TRUE(connection.serverVersion().contains(u'V' + engine + u'.'))
        << connection.serverVersion().toStdString() << " " << engine.toStdString();
    connection.close();
    // The name belongs to the open connection and is forgotten on close.
    EXPECT_EQ(connection.serverVersion(), QString());
}

// Each case starts from connection lines that work and spoils one value, so the error can only
// come from that value.
TEST_F(Connection, RefusedLoginsCarryTheServersMessage) {
    struct Case {
        const char* name;
        QString parameter;
        QString value;
        const char* message;
    };
    // Port 1 on this machine, where no server is expected to listen, with a database path that
    // does exist: the failure is the network's and not the file's.
    const QString nowhere = QStringLiteral("127.0.0.1/1:") + db.path();
    const std::vector<Case> cases = {
        {"wrong password", QStringLiteral("password"), QStringLiteral("not-the-password"),
         "Your user name and password are not defined"},
        {"no server there", QStringLiteral("Database"), nowhere,
         "Unable to complete network request"},
        {"no such file", QStringLiteral("Database"),
         db.server().address + QStringLiteral(":/nonexistent/x.fdb"), "I/O error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SQLConnection refused;
        refused.params().setLines(db.connectionLines());
        refused.params().setValue(c.parameter, c.value);
        try {
            refused.open();
            ADD_FAILURE() << "the connection opened";
        } catch (const DatabaseError& error) {
            EXPECT_TRUE(error.message().contains(QLatin1String(c.message)))
                << error.message().toStdString();
        }
        // A refused login leaves the object closed, not half open.
        EXPECT_FALSE(refused.connected());
    }
}

TEST_F(Connection, ServerThatNeverAnswersFailsWithinTheConnectTimeout) {
    testing_support::SilentPort silent;
    SQLConnection stuck;
    stuck.params().setLines(db.connectionLines());
    stuck.params().setValue(QStringLiteral("Database"),
                            QStringLiteral("127.0.0.1/%1:%2").arg(silent.port()).arg(db.path()));
    stuck.params().setValue(QStringLiteral("connecttimeout"), QStringLiteral("2"));
    // open() runs in a thread of its own so that a hang shows as a timeout of wait_for(). The
    // future is declared last and its destructor waits for the thread, so `silent` and `stuck`,
    // which the thread uses, outlive it even when the assertion ends the test early.
    auto attempt = std::async(std::launch::async, [&] { stuck.open(); });
    // The two seconds asked for, with room to spare, and far less than the
    // 15 seconds the connection waits when it finds no connecttimeout line.
    ASSERT_EQ(attempt.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    // get() throws the thread's exception again here, where it can be checked.
    EXPECT_THROW(attempt.get(), DatabaseError);
    EXPECT_FALSE(stuck.connected());
}

TEST_F(Connection, FirstStatementOpensAndRunsTheHandlerOnceBeforeIt) {
    int calls = 0;
    connection.setAfterConnect([&] {
        ++calls;
        // This query runs on the connection that is just opening. It must find it open already:
        // another open would call the handler again without end.
        SQLQuery insert(&connection);
        insert.addSql(QStringLiteral("INSERT INTO PARAM_DEFINE (PARAM_ID) VALUES ('opened')"));
        insert.execSql();
    });
    EXPECT_FALSE(connection.connected());

    // A count of 1 shows the order: the handler's row was committed before the statement that
    // caused the opening was run.
    EXPECT_EQ(scalarThroughProgram(QStringLiteral("SELECT COUNT(*) FROM PARAM_DEFINE")),
              QStringLiteral("1"));
    EXPECT_TRUE(connection.connected());
    // A later statement finds the connection open and does not call the handler.
    scalarThroughProgram(QStringLiteral("SELECT COUNT(*) FROM CUSTOMER"));
    EXPECT_EQ(calls, 1);
}

// shared.open() opens the connection, whose handler then gives the same object another text and
// result. When the handler returns, open() must go on with the caller's text and value.
TEST_F(Connection, HandlerMayReuseTheQueryObjectThatOpensTheConnection) {
    SQLQuery shared(&connection);
    connection.setAfterConnect([&] {
        shared.clearSql();
        shared.addSql(QStringLiteral("SELECT 'handler' FROM RDB$DATABASE"));
        shared.open();
    });
    // The handler's text has no parameter ONE, so the caller's value has to be kept aside along
    // with the text; otherwise this statement could not run.
    shared.addSql(QStringLiteral("SELECT 'caller' AS WHO FROM RDB$DATABASE WHERE 1 = :ONE"));
    shared.setParam(QStringLiteral("ONE"), 1);
    shared.open();
    EXPECT_EQ(shared.fieldByName(QStringLiteral("WHO")).asText(), QStringLiteral("caller"));
    EXPECT_EQ(shared.sql().size(), 1);
    EXPECT_TRUE(shared.sql()[0].contains(QLatin1String("caller")));
}

TEST_F(Connection, ReusedQueryObjectKeepsTheCallersStatementWhenItFails) {
    SQLQuery shared(&connection);
    connection.setAfterConnect([&] {
        shared.setSql(QStringLiteral("SELECT 'handler' FROM RDB$DATABASE"));
        shared.open();
    });
    // The table does not exist yet, so the caller's statement fails after the handler has already
    // used the object.
    const QString callers = QStringLiteral("SELECT WHO FROM MADE_LATER WHERE ID = :ID");
    shared.setSql(callers);
    shared.setParam(QStringLiteral("ID"), 7);
    EXPECT_THROW(shared.open(), DatabaseError);
    // The handler's result must not be left behind as if it were the caller's.
    EXPECT_FALSE(shared.active());
    EXPECT_EQ(shared.sql(), QStringList{callers});

    // With the table made, the same object can be opened again without setting anything. The
    // connection is open by now, so the handler does not step in.
    db.runScript(QStringLiteral("CREATE TABLE MADE_LATER (ID INTEGER, WHO VARCHAR(10));\n"
                                "INSERT INTO MADE_LATER VALUES (7, 'caller');"));
    shared.open(); // the caller's text with the caller's value
    EXPECT_EQ(shared.fieldByName(QStringLiteral("WHO")).asText(), QStringLiteral("caller"));
}

// The error of the handler comes out of the statement that opened the connection. The opening
// itself stands, and the next statement runs without calling the handler again.
TEST_F(Connection, HandlerErrorReachesTheOpenerAndLeavesTheConnectionOpen) {
    int calls = 0;
    connection.setAfterConnect([&] {
        ++calls;
        SQLQuery broken(&connection);
        broken.addSql(QStringLiteral("SELECT * FROM NO_SUCH_TABLE"));
        broken.open();
    });
    try {
        scalarThroughProgram(QStringLiteral("SELECT COUNT(*) FROM CUSTOMER"));
        ADD_FAILURE() << "no error";
    } catch (const DatabaseError& error) {
        EXPECT_TRUE(error.message().contains(QLatin1String("NO_SUCH_TABLE")));
        // 42S02 is the SQLSTATE for an unknown table, carried over from the handler's own query.
        EXPECT_EQ(error.sqlState(), QStringLiteral("42S02"));
    }
    EXPECT_TRUE(connection.connected());
    EXPECT_EQ(scalarThroughProgram(QStringLiteral("SELECT COUNT(*) FROM CUSTOMER")),
              QStringLiteral("0"));
    EXPECT_EQ(calls, 1);
}

TEST_F(Connection, StatementsOutsideATransactionCommitAtOnce) {
    // `db` sees the row at once without a commit() from the test; the table created below shows
    // the same for DDL.
    execThroughProgram(QStringLiteral("INSERT INTO CUSTOMER (CORP_ID) VALUES ('A1')"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT CORP_ID FROM CUSTOMER")), QStringLiteral("A1"));

    execThroughProgram(QStringLiteral("CREATE TABLE MADE_HERE (A INTEGER)"));
    EXPECT_EQ(db.scalar(QStringLiteral(
                  "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'MADE_HERE'")),
              QStringLiteral("1"));
}

TEST_F(Connection, OutsideATransactionOnlyPlainSelectsRunReadOnly) {
    // The query below gives one row for each row of PARAM_DEFINE; with an empty table there would
    // be no flag to read.
    db.execute(QStringLiteral("INSERT INTO PARAM_DEFINE (PARAM_ID) VALUES ('one')"));
    // The statement looks up its own transaction in the monitoring tables and returns that
    // transaction's read-only flag, 1 or 0.
    const QString readOnly =
        QStringLiteral("SELECT (SELECT MON$READ_ONLY FROM MON$TRANSACTIONS"
                       " WHERE MON$TRANSACTION_ID = CURRENT_TRANSACTION) FROM PARAM_DEFINE");
    // WITH LOCK writes record locks, so this SELECT needs a transaction that may write.
    const std::vector<std::pair<QString, QString>> cases = {
        {readOnly, QStringLiteral("1")},
        {readOnly + QStringLiteral(" WITH LOCK"), QStringLiteral("0")},
    };
    for (const auto& [text, expected] : cases) {
        // The second run meets a statement that is already prepared and must still choose the same
        // kind of transaction.
        for (const char* run : {"first run", "prepared before"}) {
            SCOPED_TRACE(text.toStdString() + ", " + run);
            EXPECT_EQ(scalarThroughProgram(text), expected);
        }
    }
}

// Plain reads share one read-committed transaction, kept open between them:
// each still sees the latest commit, and the transaction neither holds back
// garbage collection nor keeps a table from being dropped.
// On Firebird 4, whose read-committed transactions read consistently, a
// kept one would hold the oldest snapshot back: there each read has its own.
TEST_F(Connection, ReadsShareOneTransactionThatSeesEveryCommitAndHoldsNothingBack) {
    const bool shared = !db.hasFirebird4Types();
    // The number of the transaction that served the first read; later reads are compared with it.
    const QString reader =
        scalarThroughProgram(QStringLiteral("SELECT CURRENT_TRANSACTION FROM RDB$DATABASE"));
    for (int i = 1; i <= 3; ++i) {
        db.execute(QStringLiteral("INSERT INTO CUSTOMER (CORP_ID) VALUES ('C%1')").arg(i));
        SQLQuery query(&connection);
        // MAX() only lets the transaction number stand beside COUNT(*) without a GROUP BY.
        query.addSql(QStringLiteral("SELECT COUNT(*), MAX(CURRENT_TRANSACTION) FROM CUSTOMER"));
        query.open();
        // Round i must count i rows, also where the reading transaction began before those rows
        // were committed.
        EXPECT_EQ(query.result().rows[0][0].asText(), QString::number(i));
        EXPECT_EQ(query.result().rows[0][1].asText() == reader, shared);
    }
    // Both counters have moved past the first read's transaction, so that one is not what the
    // server keeps old record versions for.
    EXPECT_GT(
        db.scalar(QStringLiteral("SELECT MON$OLDEST_SNAPSHOT FROM MON$DATABASE"))->toLongLong(),
        reader.toLongLong());
    EXPECT_GT(db.scalar(QStringLiteral("SELECT MON$OLDEST_ACTIVE FROM MON$DATABASE"))->toLongLong(),
              reader.toLongLong());

    // The reads above used CUSTOMER; the drop would fail if a kept transaction or prepared
    // statement still held the table.
    execThroughProgram(QStringLiteral("DROP TABLE CUSTOMER"));
    EXPECT_EQ(db.scalar(QStringLiteral(
                  "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'CUSTOMER'")),
              QStringLiteral("0"));
}

// The monitoring tables are read as of a transaction's first look at them:
// each read of them gets a transaction of its own, and with it the present.
TEST_F(Connection, EachReadOfTheMonitoringTablesSeesThePresent) {
    const QString attachments = QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS");
    // This read opens the fixture's connection, so its own attachment is in both counts and the
    // difference is `another` alone.
    const int before = scalarThroughProgram(attachments).toInt();
    SQLConnection another;
    another.params().setLines(db.connectionLines());
    another.open();
    EXPECT_EQ(scalarThroughProgram(attachments).toInt(), before + 1);
}

TEST_F(Connection, ExplicitTransactionCommitsOrRollsBackAllItsStatements) {
    connection.startTransaction();
    EXPECT_TRUE(connection.inTransaction());
    execThroughProgram(QStringLiteral("INSERT INTO CUSTOMER (CORP_ID) VALUES ('GONE1')"));
    execThroughProgram(QStringLiteral("INSERT INTO CUSTOMER (CORP_ID) VALUES ('GONE2')"));
    // Seen from outside there is nothing yet, so the two inserts were not committed one by one.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM CUSTOMER")), QStringLiteral("0"));
    connection.rollback();
    EXPECT_FALSE(connection.inTransaction());
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM CUSTOMER")), QStringLiteral("0"));

    connection.startTransaction();
    execThroughProgram(QStringLiteral("INSERT INTO CUSTOMER (CORP_ID) VALUES ('KEPT1')"));
    execThroughProgram(QStringLiteral("INSERT INTO CUSTOMER (CORP_ID) VALUES ('KEPT2')"));
    connection.commit();
    EXPECT_FALSE(connection.inTransaction());
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM CUSTOMER")), QStringLiteral("2"));
}

// The refusal is a UsageError, a fault of the calling code, and leaves the first transaction open
// and usable. Once that has ended, a new one may start.
TEST_F(Connection, SecondTransactionIsRefusedWhileOneIsOpen) {
    connection.startTransaction();
    EXPECT_THROW(connection.startTransaction(), UsageError);
    EXPECT_TRUE(connection.inTransaction());
    connection.rollback();
    EXPECT_NO_THROW(connection.startTransaction());
    connection.rollback();
}

TEST_F(Connection, TransactionScopeRollsBackUnlessCommitted) {
    // The first insert succeeds and the second throws, so commit() is not reached. Leaving the
    // block destroys the scope, which rolls the first insert back.
    try {
        sql::TransactionScope scope(connection);
        execThroughProgram(QStringLiteral("INSERT INTO CUSTOMER (CORP_ID) VALUES ('GONE')"));
        execThroughProgram(QStringLiteral("INSERT INTO NO_SUCH_TABLE VALUES (1)"));
        scope.commit();
        ADD_FAILURE() << "no error";
    } catch (const DatabaseError&) {
    }
    EXPECT_FALSE(connection.inTransaction());
    {
        sql::TransactionScope scope(connection);
        execThroughProgram(QStringLiteral("INSERT INTO CUSTOMER (CORP_ID) VALUES ('KEPT')"));
        scope.commit();
    }
    EXPECT_FALSE(connection.inTransaction());
    EXPECT_EQ(db.query(QStringLiteral("SELECT CORP_ID FROM CUSTOMER")),
              std::vector<testing_support::TextRow>{{QStringLiteral("KEPT")}});
}

// Within an autocommit scope each write is committed when it returns and a
// failed one leaves nothing, as outside it; the scope's shared transaction
// ends with the scope, and explicit transactions and reads go on as before.
TEST_F(Connection, InAnAutocommitScopeEachWriteIsCommittedWhenItReturns) {
    // Counts the transactions of other attachments that may write. Leaving out CURRENT_CONNECTION
    // keeps the one asking out of the count, and the read-only condition keeps out the program's
    // plain reads.
    const QString openTransactions =
        QStringLiteral("SELECT COUNT(*) FROM MON$TRANSACTIONS WHERE MON$ATTACHMENT_ID <> "
                       "CURRENT_CONNECTION AND MON$READ_ONLY = 0");
    {
        const sql::AutocommitScope scope(connection);
        execThroughProgram(QStringLiteral("INSERT INTO CUSTOMER (CORP_ID) VALUES ('A1')"));
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM CUSTOMER")), QStringLiteral("1"));
        // The failure must undo this statement alone: A1 stays, and A2 can be written afterwards
        // in the same scope.
        EXPECT_THROW(execThroughProgram(QStringLiteral(
                         "INSERT INTO CUSTOMER (CORP_ID) VALUES ('THIS ID IS FAR TOO LONG')")),
                     DatabaseError);
        execThroughProgram(QStringLiteral("INSERT INTO CUSTOMER (CORP_ID) VALUES ('A2')"));
        {
            // Never committed, so its end rolls GONE back without touching the autocommit scope
            // around it.
            sql::TransactionScope explicitOne(connection);
            execThroughProgram(QStringLiteral("INSERT INTO CUSTOMER (CORP_ID) VALUES ('GONE')"));
        }
        EXPECT_EQ(scalarThroughProgram(QStringLiteral("SELECT COUNT(*) FROM CUSTOMER")),
                  QStringLiteral("2"));
        // The scope's shared transaction is still open, although A1 and A2 can already be seen
        // from outside.
        EXPECT_EQ(db.scalar(openTransactions), QStringLiteral("1"));
    }
    EXPECT_EQ(
        db.query(QStringLiteral("SELECT CORP_ID FROM CUSTOMER ORDER BY 1")),
        (std::vector<testing_support::TextRow>{{QStringLiteral("A1")}, {QStringLiteral("A2")}}));
    EXPECT_EQ(db.scalar(openTransactions), QStringLiteral("0"));
}

TEST_F(Connection, KnowsWhetherAStatementReturnsAResultSetWithoutRunningIt) {
    struct Case {
        const char* text;
        bool resultSet;
    };
    // What counts is whether the statement delivers a set of rows to fetch. INSERT with RETURNING
    // hands back a single row and is false; EXECUTE BLOCK is true only with a RETURNS clause.
    const std::vector<Case> cases = {
        {"SELECT CORP_ID FROM CUSTOMER", true},
        {"SELECT CORP_ID FROM CUSTOMER WITH LOCK", true},
        {"EXECUTE BLOCK RETURNS (N INTEGER) AS BEGIN "
         "INSERT INTO CUSTOMER (CORP_ID) VALUES ('BLOCK'); N = 1; SUSPEND; END",
         true},
        {"INSERT INTO CUSTOMER (CORP_ID) VALUES ('INSERT')", false},
        {"INSERT INTO CUSTOMER (CORP_ID) VALUES ('RETURNING') RETURNING CORP_ID", false},
        {"UPDATE CUSTOMER SET CORP_NAME = 'x'", false},
        {"DELETE FROM PARAM_DEFINE", false},
        {"EXECUTE BLOCK AS BEGIN INSERT INTO CUSTOMER (CORP_ID) VALUES ('BLOCK2'); END", false},
        {"CREATE TABLE NOT_MADE (A INTEGER)", false},
    };
    // A row for the DELETE case to remove, should asking ever run the statement.
    db.execute(QStringLiteral("INSERT INTO PARAM_DEFINE (PARAM_ID) VALUES ('kept')"));
    for (const bool inTransaction : {false, true}) {
        if (inTransaction)
            connection.startTransaction();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text);
            const auto statement = sql::StatementText::parse(QString::fromUtf8(c.text));
            EXPECT_EQ(connection.returnsResultSet(statement), c.resultSet);
            // Asked twice: the second answer comes from the prepared statement.
            EXPECT_EQ(connection.returnsResultSet(statement), c.resultSet);
        }
        // Committed and not rolled back, so that anything a question had run would stay and be
        // found below.
        if (inTransaction)
            connection.commit();
    }
    EXPECT_EQ(db.query(QStringLiteral("SELECT CORP_ID FROM CUSTOMER")).size(), 0u);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT PARAM_ID FROM PARAM_DEFINE")),
              QStringLiteral("kept"));
    EXPECT_EQ(db.scalar(QStringLiteral(
                  "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'NOT_MADE'")),
              QStringLiteral("0"));
    // A statement the server cannot prepare has no answer, and its error reaches the caller.
    EXPECT_THROW(connection.returnsResultSet(
                     sql::StatementText::parse(QStringLiteral("SELECT * FROM NO_SUCH_TABLE"))),
                 DatabaseError);
}

} // namespace
