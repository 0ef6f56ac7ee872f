#pragma once

#include "sql/CharacterSet.h"
#include "sql/ConnectionParams.h"
#include "sql/FbOwners.h"
#include "sql/ResultSet.h"
#include "sql/StatementText.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

namespace Firebird {
class IAttachment;
class IProvider;
class ITransaction;
} // namespace Firebird

namespace sql {

class PreparedStatement;

/// One database connection, configured by its name=value parameter list
/// (Database, user_name, password, rolename, sqldialect, servercharset,
/// isolationlevel, waitonlocks, and connecttimeout: the seconds that the
/// attach waits for a server's answer, 15 unless a positive whole number is
/// given; other names are ignored). Statement texts, text values and text
/// results travel in the servercharset (UTF8 when absent); opening refuses a
/// set whose text the program cannot convert.
///
/// It opens explicitly or with the first statement that needs it; the
/// after-connect handler then runs inside the open, before that statement,
/// and an error of the handler reaches the opener while the connection stays
/// open. A statement that writes outside an explicit transaction runs in a
/// short transaction of its own and is committed at once. A plain read
/// outside one runs in the connection's read-only read-committed
/// transaction, kept open between reads on Firebird 3 (on a later server,
/// with isolationlevel RepeatableRead, and for the monitoring tables, each
/// read has a transaction of its own instead): either way it sees what is
/// committed when it runs. Within an
/// AutocommitScope, writes outside an explicit transaction share one
/// transaction instead, which the server commits after each statement.
class SQLConnection {
public:
    SQLConnection();
    ~SQLConnection();
    SQLConnection(const SQLConnection&) = delete;
    SQLConnection& operator=(const SQLConnection&) = delete;

    ConnectionParams& params() { return params_; }
    const ConnectionParams& params() const { return params_; }

    void setAfterConnect(std::function<void()> handler) { afterConnect_ = std::move(handler); }
    /// A failed open adds the database it tried below the server's own text,
    /// and this note below that: where the settings came from, for the clerk
    /// who calls an administrator. Never a password.
    void setOpenFailureNote(const QString& note) { openFailureNote_ = note; }

    void open();
    void close();
    bool connected() const { return connected_; }
    /// Whether transactions wait for another's lock (waitonlocks), as read
    /// when the connection opened.
    bool waitsOnLocks() const { return waitOnLocks_; }
    /// The server's version as it names itself (e.g. "LI-V4.0.5.3140
    /// Firebird 4.0"), read when the connection opened; empty before.
    const QString& serverVersion() const { return serverVersion_; }
    /// The character set the connection's texts travel in, as Firebird
    /// names it; empty before the first connect.
    QString charSetName() const { return charSet_ ? charSet_->name() : QString(); }

    /// Starts the explicit transaction (read committed, record version, wait
    /// on locks); refused while one is open. Tables named in
    /// `protectedTables` (exact names) are reserved for protected write: a
    /// second transaction reserving one of them waits until this one ends.
    void startTransaction(const QStringList& protectedTables = {});
    /// Starts the explicit transaction reserving `protectedTables` for
    /// protected write without waiting, whatever waitonlocks says: false
    /// when another transaction holds one of them, nothing started.
    bool tryStartTransaction(const QStringList& protectedTables);
    /// Starts the explicit transaction as startTransaction, but a wait for
    /// a lock, the reservation's included, gives up after `seconds` with
    /// the server's error (see DatabaseError::isLockWait). With waitonlocks
    /// False it does not wait at all.
    void startTransactionWaitingAtMost(int seconds, const QStringList& protectedTables = {});
    void commit();
    void rollback();
    bool inTransaction() const;

    /// Held by AutocommitScope: while held at least once, a statement that
    /// writes outside an explicit transaction runs in one read-write
    /// transaction kept for the holders, which the server commits after each
    /// statement, as it would commit a short transaction of the statement's
    /// own (a failed statement leaves nothing), without the start and the
    /// commit that such a transaction costs. DDL keeps a transaction of its
    /// own. The kept transaction holds the database's oldest active
    /// transaction back while it lasts, so it is for a bounded run of writes.
    void holdAutocommit();
    /// As holdAutocommit(), and a write's wait for a lock in the kept
    /// transaction, when this holder starts it, gives up after `seconds`.
    void holdAutocommit(int seconds);
    /// Ends the kept transaction with its last holder; everything written in
    /// it is committed already.
    void releaseAutocommit();

    /// Runs a statement with its positional values in the explicit
    /// transaction, or outside one as described above.
    ResultSet run(const StatementText& statement, const std::vector<Value>& values,
                  RowCount count = RowCount::NotCounted);
    /// Prepares a statement without running it and tells whether it returns
    /// a result set (see PreparedStatement::hasCursor). A faulty text raises
    /// the server's error; nothing is executed either way.
    bool returnsResultSet(const StatementText& statement);

private:
    class Transaction;

    void attach();
    void attachNoting();
    void readServerVersion();
    void bindNewerTypes();
    void startExplicit(int lockTimeout, const QStringList& protectedTables);
    std::unique_ptr<Transaction> begin(bool readOnly);
    Firebird::ITransaction* reader();
    void endReaderUnlessKept();
    Firebird::ITransaction* autocommitted();
    ResultSet runOutsideTransaction(const StatementText& statement,
                                    const std::vector<Value>& values, RowCount count);
    PreparedStatement* cached(const StatementText& statement);
    PreparedStatement& prepare(const StatementText& statement, Firebird::ITransaction* transaction);
    ResultSet runIn(Firebird::ITransaction* transaction, PreparedStatement& prepared,
                    const StatementText& statement, const std::vector<Value>& values,
                    RowCount count);
    void clearStatements();

    struct CachedStatement {
        std::unique_ptr<PreparedStatement> statement;
        std::uint64_t lastUse = 0;
    };
    // A prepared statement's positional text, with its hash as parsed.
    struct StatementKey {
        QString positional;
        std::size_t hash;
        bool operator==(const StatementKey& other) const { return positional == other.positional; }
    };
    struct StatementKeyHash {
        std::size_t operator()(const StatementKey& key) const { return key.hash; }
    };

    ConnectionParams params_;
    std::function<void()> afterConnect_;
    QString openFailureNote_;
    bool connected_ = false;
    std::optional<CharacterSet> charSet_;
    unsigned dialect_ = 3;
    bool readCommitted_ = true;
    bool waitOnLocks_ = true;
    QString serverVersion_;
    bool keepsReader_ = true; // the reads' transaction lasts between reads

    fb::Ref<Firebird::IProvider> provider_;
    fb::Attachment attachment_;
    std::unique_ptr<Transaction> explicit_;
    std::unique_ptr<Transaction> reader_;     // the reads' read-committed transaction
    std::unique_ptr<Transaction> autocommit_; // the writes' while held
    int autocommitHolders_ = 0;
    std::optional<int> autocommitWait_; ///< the kept transaction's bound on a lock wait
    std::unordered_map<StatementKey, CachedStatement, StatementKeyHash> statements_;
    std::uint64_t useClock_ = 0;
};

} // namespace sql
