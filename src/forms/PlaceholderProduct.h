#pragma once

namespace sql {
class SQLQuery;
} // namespace sql

/// Creates the placeholder product ("期初帳款") that every opening sales
/// bill's one line sells when the database lacks it; never changes it when
/// present.
void ensurePlaceholderProduct(sql::SQLQuery& query);

/// Opens the placeholder product's row in `query`, for a bill line to copy.
void readPlaceholderProduct(sql::SQLQuery& query);
