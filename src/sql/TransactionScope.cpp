#include "sql/TransactionScope.h"

#include "sql/SQLConnection.h"

namespace sql {

TransactionScope::TransactionScope(SQLConnection& connection, const QStringList& protectedTables)
    : connection_(connection) {
    connection_.startTransaction(protectedTables);
}

TransactionScope::TransactionScope(SQLConnection& connection, WaitAtMost bound,
                                   const QStringList& protectedTables)
    : connection_(connection) {
    connection_.startTransactionWaitingAtMost(bound.seconds, protectedTables);
}

TransactionScope::~TransactionScope() {
    if (!open_ || !connection_.inTransaction())
        return;
    try {
        connection_.rollback();
    } catch (...) {
        // The error that ended the scope is the one the caller must see; a
        // failed rollback has released the transaction all the same.
    }
}

void TransactionScope::commit() {
    connection_.commit();
    open_ = false;
}

AutocommitScope::AutocommitScope(SQLConnection& connection)
    : connection_(connection) {
    connection_.holdAutocommit();
}

AutocommitScope::AutocommitScope(SQLConnection& connection, WaitAtMost bound)
    : connection_(connection) {
    connection_.holdAutocommit(bound.seconds);
}

AutocommitScope::~AutocommitScope() {
    try {
        connection_.releaseAutocommit();
    } catch (...) {
        // Every write of the scope was committed when it ran; a lost
        // connection fails the end of a transaction that holds nothing.
    }
}

} // namespace sql
