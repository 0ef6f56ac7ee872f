#pragma once

#include "sql/DatabaseError.h"

namespace sql {
class SQLQuery;
}

/// `error`, met as the customer list was loaded, with a line below the
/// database's text that names the customers who cause it and what to do,
/// for the two causes a customer file holds: a customer with more than one
/// row of opening balances, and a name that the connection's character set
/// `charSetName` cannot carry. Any other error comes back as it is, and so
/// does one whose customers `query` cannot find.
sql::DatabaseError explainedListError(const sql::DatabaseError& error, sql::SQLQuery& query,
                                      const QString& charSetName);
