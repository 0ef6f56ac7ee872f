#include "sql/InsertStatement.h"

namespace sql {

QString insertStatement(const QString& table, const QStringList& columns) {
    QStringList params;
    for (const QString& column : columns)
        params.append(u':' + column);
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(table, columns.join(QStringLiteral(", ")), params.join(QStringLiteral(", ")));
}

} // namespace sql
