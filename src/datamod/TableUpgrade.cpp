#include "datamod/TableUpgrade.h"

#include "datamod/Catalogue.h"
#include "datamod/Identifiers.h"
#include "sql/DatabaseError.h"

namespace {

const char* const productPlaceTable =
    "CREATE TABLE PRODUCT_PLACE (PRODUCTION_PLACE VARCHAR(50) NOT NULL, "
    "CHG_DATETIME VARCHAR(20), CHG_USER VARCHAR(10), CHG_HOST VARCHAR(20), "
    "CR_DATETIME VARCHAR(20), CR_USER VARCHAR(10), CR_HOST VARCHAR(20), WUID VARCHAR(50))";

const char* const productPlaceIndex =
    "CREATE ASC INDEX IX_PROD_PLACE_0 ON PRODUCT_PLACE (PRODUCTION_PLACE)";

const char* const printLabelBarTable =
    "CREATE TABLE PRINTLABELBAR (OID INTEGER NOT NULL, PRN_YN VARCHAR(1), "
    "TEMPPRODID VARCHAR(20), PRN_COUNT INTEGER, V_NAME VARCHAR(100), V_SCALE VARCHAR(30), "
    "PROD_ID VARCHAR(20), PROD_BARCODE VARCHAR(20), SALE_PRICE DOUBLE PRECISION, "
    "PACK_QTY INTEGER, PD_ITEMID VARCHAR(10), REMARK VARCHAR(100), CR_DATETIME VARCHAR(20), "
    "CHG_DATETIME VARCHAR(20), PUT_ID VARCHAR(10), UPPER_QTY INTEGER, SUPP_CORP_ID VARCHAR(20), "
    "SOURCE_TYPE VARCHAR(20), SOURCE_ID VARCHAR(20), KEYINTIME VARCHAR(20))";

// STORY_PURCHASE and STORY_CUSTSALE differ only in the party of columns 25/26.
QString storyTable(const QString& table, const QString& party) {
    return QStringLiteral(
               "CREATE TABLE %1 (MASTERBILLID VARCHAR(20), KEYINTIME VARCHAR(20), "
               "TEMPPRODID VARCHAR(20), B_PRICE DOUBLE PRECISION, U_DIS DOUBLE PRECISION, "
               "V_PRICE DOUBLE PRECISION, MONEY_ID VARCHAR(10), MONEY_RATE DOUBLE PRECISION, "
               "TAX_FLAG VARCHAR(1), TAX_KIND VARCHAR(1), V_GIVE_QTY DOUBLE PRECISION, "
               "PD_SERNO VARCHAR(50), PH_NO VARCHAR(50), PROD_ID VARCHAR(20), "
               "PROD_BARCODE VARCHAR(20), UNIT_ID VARCHAR(10), SALE_PRICE DOUBLE PRECISION, "
               "PACK_QTY DOUBLE PRECISION, QTY DOUBLE PRECISION, GIVE_QTY DOUBLE PRECISION, "
               "BILL_DATE VARCHAR(10), STOCK_ID VARCHAR(10), FLAG VARCHAR(10), "
               "FLAG_ID VARCHAR(2), %2_CORP_ID VARCHAR(20), %2_CORP_IDAC VARCHAR(20), "
               "CHG_DATETIME VARCHAR(20), CHG_USER VARCHAR(10), CHG_HOST VARCHAR(20))")
        .arg(table, party);
}

bool isPositiveWholeNumber(const QString& text) {
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return text.toLongLong() > 0;
}

} // namespace

namespace datamod {

bool TableUpgrade::addColumn(const QString& table, const QString& field, const QString& size) {
    if (!isPlainIdentifier(table) || !isPlainIdentifier(field) || !isPositiveWholeNumber(size))
        return false;
    try {
        query_.setSql(QStringLiteral("SELECT * FROM RDB$RELATION_FIELDS "
                                     "WHERE RDB$RELATION_NAME = :RELATION_NAME "
                                     "AND RDB$FIELD_NAME = :FIELD_NAME"));
        query_.setParam(QStringLiteral("RELATION_NAME"), asciiUpper(table));
        query_.setParam(QStringLiteral("FIELD_NAME"), asciiUpper(field));
        query_.open();
        if (query_.fieldByName(QStringLiteral("RDB$FIELD_NAME")).asText().isEmpty()) {
            query_.setSql(QStringLiteral("ALTER TABLE %1 ADD %2 VARCHAR(%3)")
                              .arg(table, field, QString::number(size.toLongLong())));
            query_.execSql();
        }
        return true;
    } catch (const sql::DatabaseError&) {
        // What the server refuses leaves the column as it was and the connect
        // goes on: a table this database does not have, a clerk's account
        // that may not alter tables, a lost connection (which the next
        // statement reports). A fault of the program's own is not swallowed.
        return false;
    }
}

// Workstations started together on a database that needs the upgrade all
// find a table missing, and the CREATE of all but one fails on the table
// that another has just made. What counts is that the table exists: only a
// failure that leaves it missing ends the upgrade.
void TableUpgrade::createTableUnlessMade(const QString& table, const QString& statement) {
    try {
        query_.setSql(statement);
        query_.execSql();
    } catch (const sql::DatabaseError&) {
        if (!tableExists(query_, table))
            throw;
        return;
    }
    if (table == QLatin1String("PRODUCT_PLACE")) {
        query_.setSql(QLatin1String(productPlaceIndex));
        query_.execSql();
    }
}

void TableUpgrade::run() {
    const QString tables[][2] = {
        {QStringLiteral("PRODUCT_PLACE"), QLatin1String(productPlaceTable)},
        {QStringLiteral("PRINTLABELBAR"), QLatin1String(printLabelBarTable)},
        {QStringLiteral("STORY_PURCHASE"),
         storyTable(QStringLiteral("STORY_PURCHASE"), QStringLiteral("SUPP"))},
        {QStringLiteral("STORY_CUSTSALE"),
         storyTable(QStringLiteral("STORY_CUSTSALE"), QStringLiteral("CUST"))},
    };
    for (const auto& [table, statement] : tables) {
        if (!tableExists(query_, table))
            createTableUnlessMade(table, statement);
    }
    for (const char* table : {"CUSTORDER_DETAIL", "CUSTSALE_DETAIL", "CUSTSALEBK_DETAIL"})
        addColumn(QLatin1String(table), QStringLiteral("PUT_ID"), QStringLiteral("10"));
}

} // namespace datamod
