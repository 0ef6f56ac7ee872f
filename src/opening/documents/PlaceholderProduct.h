#pragma once

#include <QHash>
#include <QString>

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

/// What a bill's line copies of the placeholder product: its columns as
/// texts, empty when the product is missing.
class ProductRow {
public:
    /// The columns of the query's current row that a line copies.
    static ProductRow of(const sql::SQLQuery& query);

    QString text(const char* column) const { return texts_.value(QLatin1String(column)); }

private:
    QHash<QString, QString> texts_;
};

/// Reads the placeholder product's row, as readPlaceholderProductBeside does
/// without asking about a number.
ProductRow readPlaceholderProduct(sql::SQLQuery& query);
