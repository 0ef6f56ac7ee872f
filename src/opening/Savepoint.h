#pragma once

#include "sql/SQLQuery.h"

/// Where a part of a transaction's work begins, to be undone alone. A
/// savepoint of the same name taken again replaces the one before, whose
/// work then belongs to the transaction.
class Savepoint final {
public:
    Savepoint(sql::SQLQuery& query, const char* name)
        : query_(query)
        , name_(QLatin1String(name)) {
        query_.setSql(QStringLiteral("SAVEPOINT ") + name_);
        query_.execSql();
    }

    Savepoint(const Savepoint&) = delete;
    Savepoint& operator=(const Savepoint&) = delete;

    void undo() {
        query_.setSql(QStringLiteral("ROLLBACK TO SAVEPOINT ") + name_);
        query_.execSql();
    }

private:
    sql::SQLQuery& query_;
    QString name_;
};
