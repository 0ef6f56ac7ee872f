#include "sql/DatabaseError.h"

namespace sql {

DatabaseError::DatabaseError(const QString& message, int sqlCode, QString sqlState, long gdsCode)
    : ProgramError(message)
    , sqlCode_(sqlCode)
    , sqlState_(std::move(sqlState))
    , gdsCode_(gdsCode) {}

} // namespace sql
