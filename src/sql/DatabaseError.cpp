#include "sql/DatabaseError.h"

namespace sql {

DatabaseError::DatabaseError(const QString& message, int sqlCode, QString sqlState, long gdsCode)
    : std::runtime_error(message.toStdString())
    , sqlCode_(sqlCode)
    , sqlState_(std::move(sqlState))
    , gdsCode_(gdsCode) {}

} // namespace sql
