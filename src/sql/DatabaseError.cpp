#include "sql/DatabaseError.h"

#include <firebird/Interface.h>

namespace sql {

DatabaseError::DatabaseError(const QString& message, int sqlCode, QString sqlState, long gdsCode)
    : ProgramError(message)
    , sqlCode_(sqlCode)
    , sqlState_(std::move(sqlState))
    , gdsCode_(gdsCode) {}

bool DatabaseError::isLockWait() const {
    return gdsCode_ == isc_deadlock || gdsCode_ == isc_lock_timeout;
}

} // namespace sql
