#include "datamod/PostingLock.h"

PostingLock::PostingLock(const sql::ConnectionParams& params) {
    connection_.params() = params;
}

bool PostingLock::acquire() {
    return connection_.tryStartTransaction({QLatin1String(table)});
}
