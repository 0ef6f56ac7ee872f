#pragma once

#include "errors/ProgramError.h"

namespace sql {

/// The one error type of the SQL layer. For server errors it carries the
/// server's own text (as fbclient formats it), its SQLCODE, SQLSTATE and first
/// gds code; errors found before the server is asked carry only a message.
/// Below the server's text, unchanged, a refusal that a clerk meets (a value
/// too long, a duplicate, a lock, a lost connection, ...) has a line in
/// Traditional Chinese that says what it means, beginning "說明：".
class DatabaseError final : public ProgramError {
public:
    explicit DatabaseError(const QString& message, int sqlCode = 0, QString sqlState = {},
                           long gdsCode = 0);

    QString typeName() const override { return QStringLiteral("DatabaseError"); }
    int sqlCode() const { return sqlCode_; }
    const QString& sqlState() const { return sqlState_; }
    long gdsCode() const { return gdsCode_; }
    /// A wait for another transaction's lock that ran out: a row's (which
    /// Firebird reports as a deadlock) or a table reservation's.
    bool isLockWait() const;

private:
    int sqlCode_;
    QString sqlState_;
    long gdsCode_;
};

} // namespace sql
