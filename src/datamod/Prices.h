#pragma once

#include "sql/SQLQuery.h"

#include <QString>
#include <optional>

namespace datamod {

/// Price lookups: the purchase, cost and sale price of a product, each as the
/// data packet of a one-row dataset that a caller loads into its own. Asks
/// with the query object it is given.
///
/// The product is the one whose PROD_ID, PROD_ID2 or PROD_BARCODE equals the
/// product text and that has a PRODUCT2 row. When several match, the one
/// matched by PROD_ID comes first, then by PROD_ID2, then by bar code; among
/// equals the smallest PROD_ID.
class Prices final {
public:
    explicit Prices(sql::SQLQuery& query)
        : query_(query) {}

    /// A product's purchase price: TEMPPRODID, SUPP_CORP_ID (copied from the
    /// arguments), B_PRICE (by `priceNo` as costPrice) and U_DIS (100).
    QString inPrice(const QString& supplier, const QString& product, int priceNo);
    /// A product's cost price: TEMPPRODID and COST_PRICE. `priceNo` 0, 1 and
    /// 3 take PRODUCT2.STD_COST; 2 takes LAST_COST unless it is 0, else
    /// STD_COST; other numbers leave the price null without a query. A
    /// product that is not found costs 0.
    QString costPrice(const QString& product, int priceNo);
    /// A product's sale price to a customer on a date ("YYYY/MM/DD"):
    /// TEMPPRODID, CUST_CORP_ID, HISTPRICE_YN (the customer's flag, empty
    /// for an unknown customer), B_PRICE, U_DIS and MASTERBILLID. The price
    /// is, by precedence: the customer's last sale line of the product
    /// (greatest MASTERBILLID, then the latest KEYINTIME) when HISTPRICE_YN
    /// is exactly "Y"; else a quotation line valid on the date, both ends
    /// included (the latest INI_DATE, then the greatest MASTERBILLID); else
    /// the product's PROD_PRICE at level `priceNo` with U_DIS 100 and no
    /// bill number; else 0. Two PROD_PRICE rows for the product and level
    /// raise the database's error.
    QString salePrice(const QString& customer, const QString& product, int priceNo,
                      const QString& date);

private:
    std::optional<double> cost(const QString& product, int priceNo);

    sql::SQLQuery& query_;
};

} // namespace datamod
