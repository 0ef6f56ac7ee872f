// Price lookups against the real server. Every packet is loaded back into a
// client dataset, as a caller of the suite loads it, before it is read.

#include "ProgramFolder.h"
#include "ScriptedMessageBoxes.h"
#include "TestDatabase.h"
#include "ValuePrinter.h"
#include "datamod/TSimpleDataMod.h"
#include "sql/DatabaseError.h"

#include <gtest/gtest.h>

using dataset::ClientDataSet;
using sql::FieldKind;
using sql::Value;
using testing_support::ProgramFolder;
using testing_support::ScriptedMessageBoxes;
using testing_support::TestDatabase;

namespace {

// Turns a table's optional price into the value a packet field is compared with: no number becomes
// a null Value, which is not the same as a price of 0. The cost cases depend on that difference.
Value price(std::optional<double> number) {
    return number ? Value(*number) : Value();
}

// Fixture for the price lookups. A test adds rows through db, calls a lookup of dataModule, hands
// the returned packet to load() and then reads single fields with field(). Nothing is preset here,
// so a test that adds no rows sees what the lookups return when they find nothing.
class Prices : public ::testing::Test {
protected:
    // The packet as a caller's dataset, on its one row.
    const ClientDataSet& load(const QString& xml) {
        // The same dataset takes every packet in turn, so field() and the returned reference speak
        // of the latest load only.
        loaded.loadXmlData(xml);
        // A lookup that finds nothing must still return one row, as the cases with unknown
        // products rely on.
        EXPECT_EQ(loaded.recordCount(), 1);
        return loaded;
    }

    // Reads the current row of the packet loaded last, so load() has to come first.
    Value field(const char* name) const { return loaded.value(QLatin1String(name)); }

    // Products: PROD_ID, PROD_ID2, PROD_BARCODE and, unless null, the costs.
    void addProduct(const char* id, const char* id2, const char* barcode, const char* stdCost,
                    const char* lastCost, bool withCosts = true) {
        // The id is set between quotes as it stands, while the second id and the bar code pass
        // through quoted(), which supplies the quotes itself or writes NULL.
        db.execute(QStringLiteral("INSERT INTO PRODUCT (PROD_ID, PROD_ID2, PROD_BARCODE) "
                                  "VALUES ('%1', %2, %3)")
                       .arg(QLatin1String(id), quoted(id2), quoted(barcode)));
        // The costs go in unquoted, as SQL expressions. This lets a test pass "NULL" or a CAST as
        // well as a number. Without costs the product has no PRODUCT2 row at all, which differs
        // from a row holding nulls.
        if (withCosts)
            db.execute(
                QStringLiteral("INSERT INTO PRODUCT2 VALUES ('%1', %2, %3)")
                    .arg(QLatin1String(id), QLatin1String(stdCost), QLatin1String(lastCost)));
    }

    // A null pointer becomes the SQL word NULL, without quotes. Other text is enclosed unchanged,
    // so it must not contain an apostrophe.
    static QString quoted(const char* text) {
        return text ? QStringLiteral("'%1'").arg(QLatin1String(text)) : QStringLiteral("NULL");
    }

    // The order of these members matters: folder is built from db, and dataModule from the
    // folder's path and boxes. They are destroyed in reverse, so the data module goes before what
    // it was given.
    TestDatabase db;
    ProgramFolder folder{db};
    ScriptedMessageBoxes boxes;
    TSimpleDataMod dataModule{folder.path(), boxes};
    ClientDataSet loaded;
};

TEST_F(Prices, PacketsCarryTheFieldsOfEachLookupInOrder) {
    struct Case {
        const char* lookup;
        QString xml;
        QStringList fields; // name, kind (T or D) and width
    };
    // All three lookups run while this list is built, before the loop starts and with no product
    // added by the test. The packets therefore show the layout for a product that is not found.
    const std::vector<Case> cases = {
        {"in",
         dataModule.GetInPrice(QStringLiteral("S1"), QStringLiteral("P"), 1),
         {"TEMPPRODID T20", "SUPP_CORP_ID T20", "B_PRICE D", "U_DIS D"}},
        {"cost",
         dataModule.GetCostPrice(QStringLiteral("P"), 4),
         {"TEMPPRODID T20", "COST_PRICE D"}},
        {"sale",
         dataModule.GetSalePrice(QStringLiteral("C"), QStringLiteral("P"), 1,
                                 QStringLiteral("2012/07/01")),
         {"TEMPPRODID T20", "CUST_CORP_ID T20", "HISTPRICE_YN T1", "B_PRICE D", "U_DIS D",
          "MASTERBILLID T20"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lookup);
        // The raw text is checked before loading, because a loaded dataset no longer shows how the
        // packet was written.
        EXPECT_TRUE(c.xml.contains(QLatin1String("<DATAPACKET Version=\"2.0\">")));
        EXPECT_TRUE(c.xml.contains(
            QLatin1String("<FIELD attrname=\"TEMPPRODID\" fieldtype=\"string\" WIDTH=\"20\"/>")));
        // The blank after ROW keeps a longer tag that begins with the same letters from being
        // counted.
        EXPECT_EQ(c.xml.count(QLatin1String("<ROW ")), 1);
        load(c.xml);
        QStringList fields;
        // Each field is written as its name and kind, in packet order: a text field TEMPPRODID of
        // width 20 gives "TEMPPRODID T20", and a double B_PRICE gives "B_PRICE D". Comparing the
        // lists thus checks order, kind and width together.
        for (const dataset::FieldDef& field : loaded.fields())
            fields.append(field.name + u' ' +
                          (field.kind == FieldKind::Double
                               ? QStringLiteral("D")
                               : QStringLiteral("T%1").arg(field.width)));
        EXPECT_EQ(fields, c.fields);
    }
    // Nulls are left out of the row: no cost for price number 4, no bill number
    // for a price that does not come from a bill.
    EXPECT_FALSE(cases[1].xml.contains(QLatin1String("COST_PRICE=")));
    // A price that is not found is written as 0 and stays in the row, unlike the null cost above.
    EXPECT_TRUE(cases[0].xml.contains(QLatin1String("B_PRICE=\"0\"")));
    EXPECT_FALSE(cases[2].xml.contains(QLatin1String("MASTERBILLID=")));
}

// Price numbers 0, 1 and 3 give the standard cost. Number 2 gives the last cost, unless that is 0
// or null, when the standard cost is used: P1 falls back to 12.5, P2 gives 13, and P3 keeps its -2
// because a negative cost counts. Other numbers give null.
TEST_F(Prices, CostAndPurchasePriceFollowThePriceNumber) {
    addProduct("P1", nullptr, nullptr, "12.5", "0");
    addProduct("P2", nullptr, nullptr, "12.5", "13");
    addProduct("P3", nullptr, nullptr, "12.5", "-2");
    addProduct("P4", nullptr, nullptr, "12.5", "NULL");
    addProduct("P5", nullptr, nullptr, "NULL", "NULL");
    addProduct("P6", nullptr, nullptr, "CAST(1 AS DOUBLE PRECISION) / 3", "0");
    // The costs 7 and 8 are never stored, since the last argument is false; they would show up in
    // the result only if the lookup found them.
    addProduct("P7", nullptr, nullptr, "7", "8", false);
    addProduct("P8", "ALT8", "4710008", "20", "21");
    struct Case {
        const char* id;
        int priceNo;
        std::optional<double> price;
    };
    // The price number decides about null even without a product: NOPE gives 0 for number 1 but
    // null for number 4. The id is matched with regard to case, so p1 does not find P1, and an
    // apostrophe in it must not break the query.
    const std::vector<Case> cases = {
        {"P1", 0, 12.5},
        {"P1", 1, 12.5},
        {"P1", 2, 12.5},
        {"P1", 3, 12.5},
        {"P1", 4, std::nullopt},
        {"P1", -1, std::nullopt},
        {"P1", 100, std::nullopt},
        {"P2", 1, 12.5},
        {"P2", 2, 13},
        {"P2", 3, 12.5},
        {"P3", 2, -2},
        {"P4", 2, 12.5},
        {"P5", 0, 0},
        {"P5", 2, 0},
        {"P6", 0, 1.0 / 3}, // as stored, not through a 15-digit text
        {"P7", 1, 0},       // no PRODUCT2 row: not found
        {"NOPE", 1, 0},
        {"NOPE", 4, std::nullopt},
        {"P'1", 1, 0},
        {"4710008", 0, 20},
        {"4710008", 2, 21},
        {"ALT8", 3, 20},
        {"p1", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + std::to_string(c.priceNo));
        const QString id = QString::fromUtf8(c.id);

        load(dataModule.GetCostPrice(id, c.priceNo));
        // The packet repeats the id that was asked for, not the PROD_ID found: asking for 4710008
        // finds P8 but returns 4710008.
        EXPECT_EQ(field("TEMPPRODID"), Value(id));
        EXPECT_EQ(field("COST_PRICE"), price(c.price));

        // The purchase lookup must agree with the cost lookup in every case. No supplier is
        // stored, so the supplier id is simply handed back, non-ASCII text included.
        load(dataModule.GetInPrice(QStringLiteral("供應商S1"), id, c.priceNo));
        EXPECT_EQ(field("TEMPPRODID"), Value(id));
        EXPECT_EQ(field("SUPP_CORP_ID"), Value(QStringLiteral("供應商S1")));
        EXPECT_EQ(field("B_PRICE"), price(c.price));
        // The discount stays 100 even where the price is null.
        EXPECT_EQ(field("U_DIS"), Value(100.0));
    }
}

TEST_F(Prices, SeveralMatchingProductsAreTakenInAFixedOrder) {
    // Inserted so that the table's own order would give another answer.
    addProduct("XC", nullptr, "X1", "3", "0");
    addProduct("XB", "X1", nullptr, "2", "0");
    addProduct("X1", nullptr, nullptr, "1", "0");
    addProduct("YC", nullptr, "Y1", "3", "0");
    addProduct("YB", "Y1", nullptr, "2", "0");
    addProduct("ZB", nullptr, "Z1", "5", "0");
    addProduct("ZA", nullptr, "Z1", "6", "0");
    // Runs after all products are in, since it copies their costs. Each level 1 price is ten times
    // the product's own cost, so the sale price also tells which product was chosen: 20 for Y1
    // means YB.
    db.execute(
        QStringLiteral("INSERT INTO PROD_PRICE SELECT PROD_ID, 1, STD_COST * 10 FROM PRODUCT2"));
    const std::vector<std::pair<const char*, double>> cases = {
        {"X1", 1}, // its own PROD_ID before a second id and a bar code
        {"Y1", 2}, // a second id before a bar code
        {"Z1", 6}, // among equal matches the smallest PROD_ID
    };
    for (const auto& [id, cost] : cases) {
        SCOPED_TRACE(id);
        load(dataModule.GetCostPrice(QLatin1String(id), 1));
        EXPECT_EQ(field("COST_PRICE"), Value(cost));
        // No customer, quotation or past sale exists in this test, so the price can come only from
        // the price level.
        load(dataModule.GetSalePrice(QStringLiteral("C"), QLatin1String(id), 1,
                                     QStringLiteral("2012/07/01")));
        EXPECT_EQ(field("B_PRICE"), Value(cost * 10));
    }
}

// Adds customers, price levels, quotations and past sales, arranged so that each source of a sale
// price gives a different amount and the result shows which one was used.
class SalePrice : public Prices {
protected:
    SalePrice() {
        addProduct("S1", nullptr, "471S1", "50", "0");
        addProduct("S2", nullptr, nullptr, "50", "0");
        // The customers come first because later statements select from CUSTOMER to make one row
        // for each of them. CQ is left out of the common quotation so that only its own
        // overlapping ones apply.
        db.runScript(QStringLiteral(
            "INSERT INTO CUSTOMER (CORP_ID, HISTPRICE_YN) VALUES ('CN', 'N');\n"
            "INSERT INTO CUSTOMER (CORP_ID, HISTPRICE_YN) VALUES ('CY', 'Y');\n"
            "INSERT INTO CUSTOMER (CORP_ID, HISTPRICE_YN) VALUES ('Cy', 'y');\n"
            "INSERT INTO CUSTOMER (CORP_ID, HISTPRICE_YN) VALUES ('C0', NULL);\n"
            "INSERT INTO CUSTOMER (CORP_ID, HISTPRICE_YN) VALUES ('CQ', 'N');\n"
            "INSERT INTO PROD_PRICE VALUES ('S1', 1, 80);\n"
            "INSERT INTO PROD_PRICE VALUES ('S1', 2, NULL);\n"
            "INSERT INTO PROD_PRICE VALUES ('S2', 1, 40);\n"
            // One quotation of S1 for July 2012 to each of CN, CY, Cy and C0.
            "INSERT INTO CUSTQUOTE_DETAIL SELECT 'Q001', 'S1', CORP_ID, '2012/07/01', "
            "'2012/07/31', 75, 90, 67.5 FROM CUSTOMER WHERE CORP_ID <> 'CQ';\n"
            // Quotations with null amounts, for S2 to CN.
            "INSERT INTO CUSTQUOTE_DETAIL VALUES ('Q005', 'S2', 'CN', '2012/07/01', '2012/07/31', "
            "60, NULL, 60);\n"
            "INSERT INTO CUSTQUOTE_DETAIL VALUES ('Q006', 'S2', 'CN', '2012/08/01', '2012/08/31', "
            "NULL, 85, 0);\n"
            // Overlapping quotations of S1 to CQ, inserted out of order.
            "INSERT INTO CUSTQUOTE_DETAIL VALUES ('Q010', 'S1', 'CQ', '2012/07/01', '2012/07/31', "
            "50, 100, 50);\n"
            "INSERT INTO CUSTQUOTE_DETAIL VALUES ('Q009', 'S1', 'CQ', '2012/07/10', '2012/07/31', "
            "52, 100, 52);\n"
            "INSERT INTO CUSTQUOTE_DETAIL VALUES ('Q011', 'S1', 'CQ', '2012/07/10', '2012/07/20', "
            "55, 100, 55);\n"
            // Past sales: S1 to CY and Cy; a later bill of S1 to someone else;
            // two lines of S2 on one bill to CY, the later entered second.
            "INSERT INTO CUSTSALE_DETAIL (MASTERBILLID, KEYINTIME, TEMPPRODID, CUST_CORP_ID, "
            "B_PRICE, U_DIS) SELECT 'S0002', '120601-100000 000', 'S1', CORP_ID, 70, 95 "
            "FROM CUSTOMER WHERE CORP_ID IN ('CY', 'Cy');\n"
            "INSERT INTO CUSTSALE_DETAIL (MASTERBILLID, KEYINTIME, TEMPPRODID, CUST_CORP_ID, "
            "B_PRICE, U_DIS) SELECT 'S0010', '120602-100000 000', 'S1', CORP_ID, 72, NULL "
            "FROM CUSTOMER WHERE CORP_ID IN ('CY', 'Cy');\n"
            "INSERT INTO CUSTSALE_DETAIL (MASTERBILLID, KEYINTIME, TEMPPRODID, CUST_CORP_ID, "
            "B_PRICE, U_DIS) VALUES ('S0099', '120603-100000 000', 'S1', 'CN', 99, 99);\n"
            "INSERT INTO CUSTSALE_DETAIL (MASTERBILLID, KEYINTIME, TEMPPRODID, CUST_CORP_ID, "
            "B_PRICE, U_DIS) VALUES ('S0020', '120701-100000 000', 'S2', 'CY', 10, 80);\n"
            "INSERT INTO CUSTSALE_DETAIL (MASTERBILLID, KEYINTIME, TEMPPRODID, CUST_CORP_ID, "
            "B_PRICE, U_DIS) VALUES ('S0020', '120701-110000 000', 'S2', 'CY', 11, 100);"));
    }
};

// A customer whose flag is exactly Y gets the last sale, even when a quotation is valid; otherwise
// a quotation valid on the date applies, both end days included, and then the price level. For CQ
// on 2012/07/15 all three quotations are valid: Q009 and Q011 share the latest start, and the
// greater bill Q011 gives 55. On 2012/07/25 Q011 has ended, so Q009 gives 52.
TEST_F(SalePrice, LastSaleOverQuotationOverPriceLevel) {
    struct Case {
        const char* what;
        const char* customer;
        const char* product;
        int level;
        const char* date;
        const char* history;
        double price;
        double discount;
        const char* bill; // nullptr for none
    };
    const std::vector<Case> cases = {
        {"day before the quotation", "CN", "S1", 1, "2012/06/30", "N", 80, 100, nullptr},
        {"first day", "CN", "S1", 1, "2012/07/01", "N", 75, 90, "Q001"},
        {"last day", "CN", "S1", 1, "2012/07/31", "N", 75, 90, "Q001"},
        {"day after", "CN", "S1", 1, "2012/08/01", "N", 80, 100, nullptr},
        {"level with a null price", "CN", "S1", 2, "2012/08/01", "N", 0, 100, nullptr},
        {"level without a row", "CN", "S1", 3, "2012/08/01", "N", 0, 100, nullptr},
        {"bar code finds the level only", "CN", "471S1", 1, "2012/07/15", "N", 80, 100, nullptr},
        {"null discount in the quotation", "CN", "S2", 1, "2012/07/15", "N", 60, 100, "Q005"},
        {"null price in the quotation", "CN", "S2", 1, "2012/08/15", "N", 0, 85, "Q006"},
        {"history Y: greatest bill", "CY", "S1", 1, "2012/07/15", "Y", 72, 100, "S0010"},
        {"history Y without a quotation", "CY", "S1", 1, "2013/01/01", "Y", 72, 100, "S0010"},
        {"history Y: last line of the bill", "CY", "S2", 1, "2012/07/15", "Y", 11, 100, "S0020"},
        {"history y does not count", "Cy", "S1", 1, "2012/07/15", "y", 75, 90, "Q001"},
        {"history null", "C0", "S1", 1, "2012/07/15", "", 75, 90, "Q001"},
        {"unknown customer", "C9", "S1", 1, "2012/07/15", "", 80, 100, nullptr},
        {"unknown product", "CN", "NOPE", 1, "2012/07/15", "N", 0, 100, nullptr},
        {"quoted product id", "CN", "S'1", 1, "2012/07/15", "N", 0, 100, nullptr},
        {"latest start, then greatest bill", "CQ", "S1", 1, "2012/07/15", "N", 55, 100, "Q011"},
        {"latest start still valid", "CQ", "S1", 1, "2012/07/25", "N", 52, 100, "Q009"},
        {"earlier start only", "CQ", "S1", 1, "2012/07/05", "N", 50, 100, "Q010"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load(dataModule.GetSalePrice(QString::fromUtf8(c.customer), QString::fromUtf8(c.product),
                                     c.level, QString::fromUtf8(c.date)));
        EXPECT_EQ(field("TEMPPRODID"), Value(QString::fromUtf8(c.product)));
        EXPECT_EQ(field("CUST_CORP_ID"), Value(QString::fromUtf8(c.customer)));
        EXPECT_EQ(field("HISTPRICE_YN").asText(), QString::fromUtf8(c.history));
        // Null amounts never reach the packet as null here: a missing price is reported as 0 and a
        // missing discount as 100, as with Q006 and Q005.
        EXPECT_EQ(field("B_PRICE"), Value(c.price));
        EXPECT_EQ(field("U_DIS"), Value(c.discount));
        // The bill number names the quotation or sale that supplied the price and is null when the
        // price level did.
        EXPECT_EQ(field("MASTERBILLID"), c.bill ? Value(QString::fromUtf8(c.bill)) : Value());
    }
}

TEST_F(SalePrice, TwoPricesAtOneLevelRaiseTheDatabaseError) {
    // S1 already has 80 at level 1 from the constructor, so this makes a second row. The date used
    // below lies after quotation Q001 ends, which lets the lookup reach the price level.
    db.execute(QStringLiteral("INSERT INTO PROD_PRICE VALUES ('S1', 1, 81)"));
    EXPECT_THROW(dataModule.GetSalePrice(QStringLiteral("CN"), QStringLiteral("S1"), 1,
                                         QStringLiteral("2012/08/01")),
                 sql::DatabaseError);
    // Level 2 has a single row, so the doubled level does not affect it, and the data module still
    // answers after the error.
    load(dataModule.GetSalePrice(QStringLiteral("CN"), QStringLiteral("S1"), 2,
                                 QStringLiteral("2012/08/01")));
    EXPECT_EQ(field("B_PRICE"), Value(0.0));
}

} // namespace
