#pragma once

#include <QString>

namespace sql {
class SQLQuery;
} // namespace sql

/// Whether the database has a table of the name `table` (as the catalogue
/// holds it: upper case), asked with `query`.
bool tableExists(sql::SQLQuery& query, const QString& table);
