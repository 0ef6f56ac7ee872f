/*
 * Inserts the placeholder product where the database lacks it and reads it back for the lines of
 * opening bills. One column table supplies both the insert's column list and its parameter values.
 * Each function that takes a query to run replaces that query's SQL, so an earlier result must be
 * read before the call. The combined read leaves its row open, and the caller takes the counts and
 * then the product's columns from it.
 */
#include "opening/documents/PlaceholderProduct.h"

#include "opening/OpeningDocuments.h"
#include "sql/InsertStatement.h"
#include "sql/SQLQuery.h"

namespace {

struct ProductColumn {
    const char* name;
    sql::Value value;
};

// The row as a new database receives it; its audit columns stay empty texts.
const std::vector<ProductColumn>& placeholderRow() {
    // Built at the first call and then shared; a column added here reaches both the statement and
    // its parameters.
    static const std::vector<ProductColumn> row = {
        {"PROD_ID", opening::placeholderProductId()},
        {"PROD_BARCODE", opening::placeholderProductId()},
        {"PROD_NAME", "期初帳款"},
        {"PROD_SNAME", "期初帳款"},
        {"PROD_SCALE", ""},
        {"PROD_ID2", ""},
        {"PD_ITEMID", ""},
        {"PD_ITEMNAME", ""},
        {"UNIT_ID", "PC"},
        {"TAX_KIND", "Y"},
        {"STK_QTY_YN", "N"},
        {"MS_YN", "N"},
        {"WEBSHOW_YN", "N"},
        {"STOP_IN_YN", "N"},
        {"STOP_SALE_YN", "N"},
        {"DEL_FLAG_YN", "N"},
        {"SALE_PRICE", 0.0},
        {"CHG_DATETIME", ""},
        {"CHG_USER", ""},
        {"CHG_HOST", ""},
        {"CR_DATETIME", ""},
        {"CR_USER", ""},
        {"CR_HOST", ""},
        {"WUID", ""},
    };
    return row;
}

QString placeholderInsert() {
    QStringList columns;
    for (const ProductColumn& column : placeholderRow())
        columns.append(QLatin1String(column.name));
    return sql::insertStatement(QStringLiteral("PRODUCT"), columns);
}

} // namespace

void ensurePlaceholderProduct(sql::SQLQuery& query) {
    query.setSql(QStringLiteral("SELECT PROD_ID FROM PRODUCT WHERE PROD_ID = '%1' ")
                     .arg(opening::placeholderProductId()));
    query.open();
    if (!query.isEmpty())
        return;
    query.setSql(placeholderInsert());
    for (const ProductColumn& column : placeholderRow())
        query.setParam(QLatin1String(column.name), column.value);
    query.execSql();
}

ProductRow ProductRow::of(const sql::SQLQuery& query) {
    // Must name every column that a bill line asks for through text(): one left out gives an empty
    // text there, not an error.
    static const char* const copied[] = {"PROD_ID",    "PROD_NAME",    "UNIT_ID",
                                         "TAX_KIND",   "PROD_BARCODE", "PROD_SCALE",
                                         "STK_QTY_YN", "PD_ITEMID",    "SALE_PRICE"};
    ProductRow row;
    for (const char* column : copied)
        row.texts_.insert(QLatin1String(column), query.fieldByName(QLatin1String(column)).asText());
    return row;
}

ProductRow readPlaceholderProduct(sql::SQLQuery& query) {
    // RDB$DATABASE is Firebird's one-row system table; the left join from it gives a row of nulls,
    // not an empty result, when the product is missing.
    query.setSql(QStringLiteral("SELECT PRODUCT.* FROM RDB$DATABASE LEFT JOIN PRODUCT ON "
                                "PRODUCT.PROD_ID = '%1'")
                     .arg(opening::placeholderProductId()));
    query.open();
    return ProductRow::of(query);
}

void readPlaceholderProductBeside(sql::SQLQuery& query, const QString& billNumber) {
    // Counted apart because they decide different things: BILL_ROWS 0, LINE_ROWS 0 and CHANGE_ROWS
    // 3 still make a free number, but tell the bill writer that old stock changes may lie under
    // it.
    query.setSql(
        QStringLiteral(
            "SELECT (SELECT COUNT(*) FROM CUSTSALE_MASTER WHERE MASTERBILLID = :MASTER_ID) "
            "AS BILL_ROWS, "
            "(SELECT COUNT(*) FROM CUSTSALE_DETAIL WHERE MASTERBILLID = :LINE_ID) AS LINE_ROWS, "
            "(SELECT COUNT(*) FROM PROD_CHGDATA WHERE MASTERBILLID = :CHANGE_ID "
            "AND FLAG_ID = :CHANGE_FLAG) AS CHANGE_ROWS, "
            "PRODUCT.* FROM RDB$DATABASE LEFT JOIN PRODUCT ON PRODUCT.PROD_ID = '%1'")
            .arg(opening::placeholderProductId()));
    query.setParam(QStringLiteral("MASTER_ID"), billNumber);
    query.setParam(QStringLiteral("LINE_ID"), billNumber);
    query.setParam(QStringLiteral("CHANGE_ID"), billNumber);
    query.setParam(QStringLiteral("CHANGE_FLAG"), opening::flag());
    query.open();
}
