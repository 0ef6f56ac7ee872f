#include "datamod/PostingLock.h"

#include "datamod/Catalogue.h"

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
    return tableExists(catalogue_, QLatin1String(earlierLockTable));
}
