/*
 * Sorts server errors into kinds by gds code, from the first code alone or from the whole status.
 */
#include "sql/DatabaseError.h"

#include <algorithm>
#include <firebird/Interface.h>

namespace sql {

DatabaseError::DatabaseError(const QString& message, int sqlCode, QString sqlState, long gdsCode)
    : ProgramError(message)
    , sqlCode_(sqlCode)
    , sqlState_(std::move(sqlState))
    , gdsCode_(gdsCode) {}

bool DatabaseError::isLockWait() const {
    // A lock code further down the status does not count here.
    return gdsCode_ == isc_deadlock || gdsCode_ == isc_lock_timeout;
}

bool DatabaseError::isSeveralRowsForOne() const {
    return holds(isc_sing_select_err);
}

bool DatabaseError::isUntranslatable() const {
    return holds(isc_transliteration_failed);
}

bool DatabaseError::holds(long code) const {
    // gdsCode_ is tested too because codes_ stays empty until setCodes is called.
    return gdsCode_ == code || std::find(codes_.begin(), codes_.end(), code) != codes_.end();
}

} // namespace sql
