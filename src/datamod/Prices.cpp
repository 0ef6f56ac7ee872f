// Where several rows could answer one question, the queries take them in a
// fixed order, so that the same question always gets the same price (see
// Prices.h): products by how they match, then PROD_ID; quotations by
// the latest INI_DATE, then the greatest bill number; past sales by the
// greatest bill number, then the latest entered line.

#include "datamod/Prices.h"

#include "dataset/ClientDataSet.h"

namespace {

using dataset::FieldDef;
using sql::FieldKind;
using sql::Value;

// The product whose PROD_ID, PROD_ID2 or PROD_BARCODE is :PRODID and that has
// costs, best match first.
const char* const productMatch =
    "FROM PRODUCT P JOIN PRODUCT2 P2 ON P2.PROD_ID = P.PROD_ID "
    "WHERE P.PROD_ID = :PRODID OR P.PROD_ID2 = :PRODID OR P.PROD_BARCODE = :PRODID "
    "ORDER BY CASE WHEN P.PROD_ID = :PRODID THEN 0 WHEN P.PROD_ID2 = :PRODID THEN 1 ELSE 2 END, "
    "P.PROD_ID";

FieldDef textField(const char* name, int width) {
    return {QLatin1String(name), FieldKind::Text, width, QString(), false};
}

FieldDef doubleField(const char* name) {
    return {QLatin1String(name), FieldKind::Double, 0, QString(), false};
}

// A stored number; `fallback` for null. Doubles are taken as stored: their
// 15-digit text would round some prices.
double numberOf(const Value& value, double fallback) {
    if (const double* number = value.floating())
        return *number;
    return value.asNumber(fallback);
}

// The one row of a price packet, built as the in-memory dataset whose XML
// data packet is the result. Fields that nothing sets stay null.
class PricePacket {
public:
    explicit PricePacket(std::vector<FieldDef> fields) {
        row_.setFieldDefs(std::move(fields));
        row_.createDataSet();
        row_.append();
    }

    void set(const char* field, const Value& value) { row_.setValue(QLatin1String(field), value); }

    QString xml() {
        row_.post();
        return row_.xmlData();
    }

private:
    dataset::ClientDataSet row_;
};

// The bill number, price and discount of the first row of a quotation or sale
// query; nothing for no row.
struct PricedLine {
    Value billId;
    double price = 0;
    double discount = 100;
};

std::optional<PricedLine> firstPricedLine(const sql::SQLQuery& query) {
    if (query.isEmpty())
        return std::nullopt;
    return PricedLine{query.fieldByName(QStringLiteral("MASTERBILLID")),
                      numberOf(query.fieldByName(QStringLiteral("B_PRICE")), 0),
                      numberOf(query.fieldByName(QStringLiteral("U_DIS")), 100)};
}

void setPricedLine(PricePacket& packet, const PricedLine& line) {
    packet.set("B_PRICE", line.price);
    packet.set("U_DIS", line.discount);
    packet.set("MASTERBILLID", line.billId);
}

// The customer's HISTPRICE_YN; empty for an unknown customer or NULL.
QString historyFlag(sql::SQLQuery& query, const QString& customer) {
    query.setSql(QStringLiteral("SELECT FIRST 1 CORP_ID, HISTPRICE_YN FROM CUSTOMER"));
    query.addSql(QStringLiteral("WHERE CORP_ID = :CORP_ID"));
    query.setParam(QStringLiteral("CORP_ID"), customer);
    query.open();
    return query.fieldByName(QStringLiteral("HISTPRICE_YN")).asText();
}

// The matched product's DEFINE_PRICE at a price level; 0 for none. The
// sub-select fails when the product has two prices at the level.
double levelPrice(sql::SQLQuery& query, const QString& product, int level) {
    query.setSql(QStringLiteral(
        "SELECT FIRST 1 P.PROD_ID, P.PROD_BARCODE, P.PROD_NAME, P.PROD_SCALE, P.PROD_ENAME, "
        "P.PD_ITEMID, P.PD_CLASSID, P.UNIT_ID, P.TAX_KIND, P.STK_QTY_YN, P.MS_YN, "
        "P.STOP_SALE_YN, P2.STD_COST, P2.LAST_COST,"));
    query.addSql(QStringLiteral("(SELECT PP.DEFINE_PRICE FROM PROD_PRICE PP "
                                "WHERE PP.PROD_ID = P.PROD_ID AND PP.PRICE_NO = :PRICE_NO) "
                                "AS DEFINE_PRICE"));
    query.addSql(QLatin1String(productMatch));
    query.setParam(QStringLiteral("PRICE_NO"), level);
    query.setParam(QStringLiteral("PRODID"), product);
    query.open();
    return numberOf(query.fieldByName(QStringLiteral("DEFINE_PRICE")), 0);
}

// The quotation line for the product and customer that holds on the date.
std::optional<PricedLine> validQuotation(sql::SQLQuery& query, const QString& customer,
                                         const QString& product, const QString& date) {
    query.setSql(QStringLiteral(
        "SELECT FIRST 1 MASTERBILLID, B_PRICE, U_DIS, V_PRICE FROM CUSTQUOTE_DETAIL"));
    query.addSql(QStringLiteral("WHERE TEMPPRODID = :TEMPPRODID AND CUST_CORP_ID = :CUST_CORP_ID "
                                "AND INI_DATE <= :SALE_DATE AND END_DATE >= :SALE_DATE"));
    query.addSql(QStringLiteral("ORDER BY INI_DATE DESC, MASTERBILLID DESC"));
    query.setParam(QStringLiteral("TEMPPRODID"), product);
    query.setParam(QStringLiteral("CUST_CORP_ID"), customer);
    query.setParam(QStringLiteral("SALE_DATE"), date);
    query.open();
    return firstPricedLine(query);
}

// The customer's last sale line of the product.
std::optional<PricedLine> lastSale(sql::SQLQuery& query, const QString& customer,
                                   const QString& product) {
    query.setSql(QStringLiteral(
        "SELECT FIRST 1 MASTERBILLID, B_PRICE, U_DIS, V_PRICE FROM CUSTSALE_DETAIL"));
    query.addSql(QStringLiteral("WHERE TEMPPRODID = :TEMPPRODID AND CUST_CORP_ID = :CUST_CORP_ID"));
    query.addSql(QStringLiteral("ORDER BY MASTERBILLID DESC, KEYINTIME DESC"));
    query.setParam(QStringLiteral("TEMPPRODID"), product);
    query.setParam(QStringLiteral("CUST_CORP_ID"), customer);
    query.open();
    return firstPricedLine(query);
}

} // namespace

namespace datamod {

std::optional<double> Prices::cost(const QString& product, int priceNo) {
    if (priceNo < 0 || priceNo > 3)
        return std::nullopt;
    query_.setSql(QStringLiteral(
        "SELECT FIRST 1 P2.PROD_ID, P2.STD_COST, P2.LAST_COST, P.PROD_ID2, P.PROD_BARCODE"));
    query_.addSql(QLatin1String(productMatch));
    query_.setParam(QStringLiteral("PRODID"), product);
    query_.open();
    const double standard = numberOf(query_.fieldByName(QStringLiteral("STD_COST")), 0);
    if (priceNo != 2)
        return standard;
    const double last = numberOf(query_.fieldByName(QStringLiteral("LAST_COST")), 0);
    return last != 0 ? last : standard;
}

QString Prices::inPrice(const QString& supplier, const QString& product, int priceNo) {
    PricePacket packet({textField("TEMPPRODID", 20), textField("SUPP_CORP_ID", 20),
                        doubleField("B_PRICE"), doubleField("U_DIS")});
    packet.set("TEMPPRODID", product);
    packet.set("SUPP_CORP_ID", supplier);
    if (const std::optional<double> price = cost(product, priceNo))
        packet.set("B_PRICE", *price);
    packet.set("U_DIS", 100.0);
    return packet.xml();
}

QString Prices::costPrice(const QString& product, int priceNo) {
    PricePacket packet({textField("TEMPPRODID", 20), doubleField("COST_PRICE")});
    packet.set("TEMPPRODID", product);
    if (const std::optional<double> price = cost(product, priceNo))
        packet.set("COST_PRICE", *price);
    return packet.xml();
}

QString Prices::salePrice(const QString& customer, const QString& product, int priceNo,
                          const QString& date) {
    PricePacket packet({textField("TEMPPRODID", 20), textField("CUST_CORP_ID", 20),
                        textField("HISTPRICE_YN", 1), doubleField("B_PRICE"), doubleField("U_DIS"),
                        textField("MASTERBILLID", 20)});
    packet.set("TEMPPRODID", product);
    packet.set("CUST_CORP_ID", customer);
    const QString history = historyFlag(query_, customer);
    packet.set("HISTPRICE_YN", history);
    packet.set("B_PRICE", levelPrice(query_, product, priceNo));
    packet.set("U_DIS", 100.0);
    if (const std::optional<PricedLine> quotation = validQuotation(query_, customer, product, date))
        setPricedLine(packet, *quotation);
    if (history == QLatin1String("Y")) {
        if (const std::optional<PricedLine> sale = lastSale(query_, customer, product))
            setPricedLine(packet, *sale);
    }
    return packet.xml();
}

} // namespace datamod
