#pragma once

#include "errors/ProgramError.h"

#include <vector>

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
    /// A sub-select that should give one row gave several ("multiple rows in
    /// singleton select").
    bool isSeveralRowsForOne() const;
    /// A text the connection's character set cannot carry ("Cannot
    /// transliterate character between character sets").
    bool isUntranslatable() const;

    /// Every gds code of the server's status, in order (the first is gdsCode()).
    void setCodes(std::vector<long> codes) { codes_ = std::move(codes); }

private:
    bool holds(long code) const;

    int sqlCode_;
    QString sqlState_;
    long gdsCode_;
    std::vector<long> codes_;
};

} // namespace sql
