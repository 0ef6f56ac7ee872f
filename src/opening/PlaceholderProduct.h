#pragma once

class QString;

namespace sql {
class SQLQuery;
} // namespace sql

/// Creates the placeholder product ("期初帳款") that every opening sales
/// bill's one line sells when the database lacks it; never changes it when
/// present.
void ensurePlaceholderProduct(sql::SQLQuery& query);

/// Opens `query` on one row: the placeholder product's columns, for a bill
/// line to copy (null when the product is missing), beside what the database
/// holds under an opening bill's number: BILL_ROWS sales bills, LINE_ROWS
/// bill lines and CHANGE_ROWS stock changes of the opening flag. One round
/// trip tells whether a number is free and reads what its line sells.
void readPlaceholderProductBeside(sql::SQLQuery& query, const QString& billNumber);
