#pragma once

#include "TestDatabase.h"
#include "sql/SQLConnection.h"
#include "sql/SQLQuery.h"

#include <QRegularExpression>
#include <map>

namespace testing_support {

/// The rows that the statements prepared on a connection's attachment have
/// inserted so far, summed by what each statement is: "EXECUTE BLOCK", or
/// "INSERT INTO" and its table; a statement of either kind that inserted
/// nothing counts 0, other statements are left out. The server keeps the
/// count of each prepared statement over all its runs; the monitoring
/// tables are read through the test database's own attachment.
inline std::map<QString, qint64> insertsByStatement(TestDatabase& db,
                                                    sql::SQLConnection& connection) {
    sql::SQLQuery attachment(&connection);
    attachment.setSql(QStringLiteral("SELECT CURRENT_CONNECTION AS ID FROM RDB$DATABASE"));
    attachment.open();
    const std::vector<TextRow> statements = db.query(
        QStringLiteral("SELECT SUBSTRING(s.MON$SQL_TEXT FROM 1 FOR 100), r.MON$RECORD_INSERTS "
                       "FROM MON$STATEMENTS s JOIN MON$RECORD_STATS r "
                       "ON r.MON$STAT_ID = s.MON$STAT_ID WHERE s.MON$ATTACHMENT_ID = %1")
            .arg(attachment.fieldByName(QStringLiteral("ID")).asText()));
    static const QRegularExpression kind(
        QStringLiteral("^\\s*(EXECUTE\\s+BLOCK|INSERT\\s+INTO\\s+\\w+)"),
        QRegularExpression::CaseInsensitiveOption);
    std::map<QString, qint64> inserts;
    for (const TextRow& statement : statements) {
        const QRegularExpressionMatch match = kind.match(statement[0].value_or(QString()));
        if (match.hasMatch())
            inserts[match.captured(1).simplified().toUpper()] += statement[1]->toLongLong();
    }
    return inserts;
}

} // namespace testing_support
