#include "datamod/PostingLock.h"

namespace {

// The table that earlier versions of the program reserved instead. While a
// database still holds it, a posting reserves it too, so a workstation not
// yet upgraded and an upgraded one never post at once.
const char* const earlierLockTable = "OPENING_POSTING_LOCK";

} // namespace

PostingLock::PostingLock(const sql::ConnectionParams& params) {
    connection_.params() = params;
}

bool PostingLock::acquire() {
    QStringList tables{QLatin1String(table)};
    if (earlierLockTableExists())
        tables.append(QLatin1String(earlierLockTable));
    return connection_.tryStartTransaction(tables);
}

bool PostingLock::earlierLockTableExists() {
    catalogue_.setSql(QStringLiteral(
        "SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :RELATION_NAME"));
    catalogue_.setParam(QStringLiteral("RELATION_NAME"), earlierLockTable);
    catalogue_.open();
    return !catalogue_.isEmpty();
}
