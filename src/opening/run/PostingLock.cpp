#include "opening/run/PostingLock.h"

#include "datamod/Catalogue.h"
#include "opening/OpeningObserver.h"
#include "opening/SuiteTables.h"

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
    QStringList tables{suite_tables::openingBalances};
    if (earlierLockTableExists())
        tables.append(QLatin1String(earlierLockTable));
    return connection_.tryStartTransaction(tables);
}

bool PostingLock::earlierLockTableExists() {
    return tableExists(catalogue_, QLatin1String(earlierLockTable));
}

bool PostingLock::acquireFor(RunKind kind, OpeningObserver& observer) {
    if (acquire())
        return true;
    observer.turnedAway(kind);
    return false;
}
