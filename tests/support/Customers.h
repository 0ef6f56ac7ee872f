#pragma once

#include "TestDatabase.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace testing_support {

/// A customer as a test stores it: a CUSTOMER row and, unless `accounts` is
/// false, its CUSTOMER_ACCOUNTS row with the opening amounts (NULL where
/// none is given).
struct Customer {
    QString id;
    QString name;
    std::optional<double> receivable = {}; ///< BEFORE_NOTPAY
    std::optional<double> advance = {};    ///< BEFORE_ADVPAY
    QString taxFlag = QStringLiteral("0");
    QString parent = {}; ///< PARANT_CORP
    bool accounts = true;
    /// The database refuses the customer's bill (refuseBillsOf).
    bool billRefused = false;
};

/// The database refuses the bills of `customers` as it refuses a text too
/// long for its column: a trigger hands each one's master row a tax code of
/// two characters ("string right truncation").
inline void refuseBillsOf(TestDatabase& db, QStringList customers) {
    for (QString& customer : customers)
        customer = u'\'' + customer.replace(u'\'', QStringLiteral("''")) + u'\'';
    const QString triggers =
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME "
                                 "STARTING WITH 'REFUSE_BILLS_'"))
            .value_or(QString());
    db.execute(
        QStringLiteral("CREATE TRIGGER REFUSE_BILLS_%1 FOR CUSTSALE_MASTER BEFORE INSERT "
                       "AS BEGIN IF (NEW.CUST_CORP_ID IN (%2)) THEN NEW.TAX_FLAG = '12'; END")
            .arg(triggers, customers.join(u',')));
}

/// Stores the customers in `db`.
inline void insertCustomers(TestDatabase& db, const std::vector<Customer>& customers) {
    const auto quoted = [](QString text) {
        return u'\'' + text.replace(u'\'', QStringLiteral("''")) + u'\'';
    };
    const auto amount = [](const std::optional<double>& value) {
        return value ? QString::number(*value, 'g', 15) : QStringLiteral("NULL");
    };
    QString script;
    QStringList refused;
    for (const Customer& customer : customers) {
        if (customer.billRefused)
            refused.append(customer.id);
        script += QStringLiteral("INSERT INTO CUSTOMER VALUES (%1, %2, %3, %4, 'N');\n")
                      .arg(quoted(customer.id), quoted(customer.name), quoted(customer.parent),
                           quoted(customer.taxFlag));
        if (customer.accounts)
            script += QStringLiteral("INSERT INTO CUSTOMER_ACCOUNTS VALUES (%1, %2, %3);\n")
                          .arg(quoted(customer.id), amount(customer.receivable),
                               amount(customer.advance));
    }
    db.runScript(script);
    if (!refused.isEmpty())
        refuseBillsOf(db, refused);
}

/// Fourteen customers with every kind of amount and tax code: a parent
/// company, codes 0 to 3, "02", none and text, no accounts row, zeros,
/// negatives, a tenth of a cent, both amounts, an advance only, and a name
/// with quotes and a semicolon.
inline std::vector<Customer> everyKindOfAmount() {
    return {{.id = "C01", .name = "code 0", .receivable = 1000, .parent = "P1"},
            {.id = "C02", .name = "code 1", .receivable = 1000, .advance = 0, .taxFlag = "1"},
            {.id = "C03", .name = "code 2", .receivable = 1000, .advance = -1, .taxFlag = "2"},
            {.id = "C04", .name = "code 3", .receivable = 1000, .taxFlag = "3"},
            {.id = "C05", .name = "code 02", .receivable = 1000, .taxFlag = "02"},
            {.id = "C06", .name = "no code", .receivable = 1000, .taxFlag = ""},
            {.id = "C07", .name = "text code", .receivable = 1000, .taxFlag = "x"},
            {.id = "C08", .name = "no accounts", .accounts = false},
            {.id = "C09", .name = "zeros", .receivable = 0, .advance = 0},
            {.id = "C10", .name = "negatives", .receivable = -5, .advance = -5},
            {.id = "C11", .name = "a tenth of a cent", .receivable = 0.001},
            {.id = "C12", .name = "both", .receivable = 1234.5, .advance = 300.25},
            {.id = "C13", .name = "advance only", .advance = 500, .taxFlag = "1"},
            {.id = "C14", .name = "O'Brien; --x \"q\" 大同", .receivable = 10, .advance = 20}};
}

/// Five customers C01 to C05 with both opening amounts (100 and 10), C02's
/// bill refused by the database, and C06 with neither.
inline void insertFiveCustomersOneRefused(TestDatabase& db) {
    std::vector<Customer> customers;
    for (int i = 1; i <= 5; ++i)
        customers.push_back({.id = QStringLiteral("C0%1").arg(i),
                             .name = QStringLiteral("客戶%1").arg(i),
                             .receivable = 100,
                             .advance = 10,
                             .billRefused = i == 2});
    customers.push_back({.id = "C06", .name = "nothing", .accounts = false});
    insertCustomers(db, customers);
}

/// Forty customers C01 to C40 with 100 + i receivable, every third with an
/// advance of 10 × i, and a second list row of C21 (CUSTOMER has no key)
/// without amounts of its own: C02's name has a quote, a comma and double
/// quotes, the database refuses C07's bill and
/// C13's bill line.
inline void insertFortyCustomersTwoRefused(TestDatabase& db) {
    std::vector<Customer> customers;
    for (int i = 1; i <= 40; ++i)
        customers.push_back(
            {.id = QStringLiteral("C%1").arg(i, 2, 10, QLatin1Char('0')),
             .name = i == 2 ? QStringLiteral("O'Brien, \"大同\"") : QStringLiteral("客戶%1").arg(i),
             .receivable = 100 + i,
             .advance = i % 3 == 0 ? std::optional<double>(10 * i) : std::nullopt,
             .billRefused = i == 7});
    customers.push_back({.id = "C21", .name = "客戶21", .accounts = false});
    insertCustomers(db, customers);
    db.runScript(QStringLiteral("CREATE EXCEPTION LINE_REFUSED 'C13 line refused';\n"));
    db.execute(QStringLiteral("CREATE TRIGGER REFUSE_C13 FOR CUSTSALE_DETAIL BEFORE INSERT AS "
                              "BEGIN IF (NEW.CUST_CORP_ID = 'C13') THEN EXCEPTION "
                              "LINE_REFUSED; END"));
}

} // namespace testing_support
