// The placeholder product X99X ("期初帳款") that every opening sales bill's
// one line sells: created when missing, never changed when present.

#include "forms/TFormVantrel.h"
#include "sql/InsertStatement.h"

namespace {

struct ProductColumn {
    const char* name;
    sql::Value value;
};

// The row as a new database receives it; its audit columns stay empty texts.
const std::vector<ProductColumn>& placeholderRow() {
    static const std::vector<ProductColumn> row = {
        {"PROD_ID", "X99X"},       {"PROD_BARCODE", "X99X"},
        {"PROD_NAME", "期初帳款"}, {"PROD_SNAME", "期初帳款"},
        {"PROD_SCALE", ""},        {"PROD_ID2", ""},
        {"PD_ITEMID", ""},         {"PD_ITEMNAME", ""},
        {"UNIT_ID", "PC"},         {"TAX_KIND", "Y"},
        {"STK_QTY_YN", "N"},       {"MS_YN", "N"},
        {"WEBSHOW_YN", "N"},       {"STOP_IN_YN", "N"},
        {"STOP_SALE_YN", "N"},     {"DEL_FLAG_YN", "N"},
        {"SALE_PRICE", 0.0},       {"CHG_DATETIME", ""},
        {"CHG_USER", ""},          {"CHG_HOST", ""},
        {"CR_DATETIME", ""},       {"CR_USER", ""},
        {"CR_HOST", ""},           {"WUID", ""},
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

void TFormVantrel::EnsureOpeningProduct() {
    SQLQuery1.setSql(QStringLiteral("SELECT PROD_ID FROM PRODUCT WHERE PROD_ID = 'X99X' "));
    SQLQuery1.open();
    if (!SQLQuery1.isEmpty())
        return;
    SQLQuery1.setSql(placeholderInsert());
    for (const ProductColumn& column : placeholderRow())
        SQLQuery1.setParam(QLatin1String(column.name), column.value);
    SQLQuery1.execSql();
}
