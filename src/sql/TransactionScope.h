#pragma once

#include <QStringList>

namespace sql {

class SQLConnection;

/// A bound on a transaction's wait for another transaction's lock.
struct WaitAtMost {
    int seconds;
};

/// The connection's explicit transaction for the length of a scope: started
/// by the constructor, committed only by commit(), rolled back by the
/// destructor on every other way out (an error included).
class TransactionScope {
public:
    /// Starts the transaction; `protectedTables` as SQLConnection::startTransaction.
    explicit TransactionScope(SQLConnection& connection, const QStringList& protectedTables = {});
    /// Starts the transaction; a wait for a lock gives up after the bound
    /// (SQLConnection::startTransactionWaitingAtMost).
    TransactionScope(SQLConnection& connection, WaitAtMost bound,
                     const QStringList& protectedTables = {});
    ~TransactionScope();
    TransactionScope(const TransactionScope&) = delete;
    TransactionScope& operator=(const TransactionScope&) = delete;

    /// Commits; a failed commit leaves the transaction for the destructor to
    /// roll back.
    void commit();

private:
    SQLConnection& connection_;
    bool open_ = true;
};

/// For the length of a scope, the connection's writes outside an explicit
/// transaction share one transaction that the server commits after each of
/// them (SQLConnection::holdAutocommit): each write is committed when it
/// returns, as before, in one round trip to the server instead of three.
class AutocommitScope {
public:
    explicit AutocommitScope(SQLConnection& connection);
    /// As above, but a write's wait for another transaction's lock gives up
    /// after the bound with the server's error (DatabaseError::isLockWait),
    /// when the scope starts the shared transaction.
    AutocommitScope(SQLConnection& connection, WaitAtMost bound);
    /// Ends the shared transaction; its writes are committed already, so a
    /// failure to end it loses nothing.
    ~AutocommitScope();
    AutocommitScope(const AutocommitScope&) = delete;
    AutocommitScope& operator=(const AutocommitScope&) = delete;

private:
    SQLConnection& connection_;
};

} // namespace sql
