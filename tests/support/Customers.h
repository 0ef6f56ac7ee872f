#pragma once

#include "TestDatabase.h"

#include <QString>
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
};

/// Stores the customers in `db`.
inline void insertCustomers(TestDatabase& db, const std::vector<Customer>& customers) {
    const auto quoted = [](QString text) {
        return u'\'' + text.replace(u'\'', QStringLiteral("''")) + u'\'';
    };
    const auto amount = [](const std::optional<double>& value) {
        return value ? QString::number(*value, 'g', 15) : QStringLiteral("NULL");
    };
    QString script;
    for (const Customer& customer : customers) {
        script += QStringLiteral("INSERT INTO CUSTOMER VALUES (%1, %2, %3, %4, 'N');\n")
                      .arg(quoted(customer.id), quoted(customer.name), quoted(customer.parent),
                           quoted(customer.taxFlag));
        if (customer.accounts)
            script += QStringLiteral("INSERT INTO CUSTOMER_ACCOUNTS VALUES (%1, %2, %3);\n")
                          .arg(quoted(customer.id), amount(customer.receivable),
                               amount(customer.advance));
    }
    db.runScript(script);
}

} // namespace testing_support
