/*
 * Looks a table up by its exact name in Firebird's system table of relations, which lists views
 * too.
 */
#include "datamod/Catalogue.h"

#include "sql/SQLQuery.h"

bool tableExists(sql::SQLQuery& query, const QString& table) {
    query.setSql(QStringLiteral(
        "SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :RELATION_NAME"));
    query.setParam(QStringLiteral("RELATION_NAME"), table);
    query.open();
    return !query.isEmpty();
}
