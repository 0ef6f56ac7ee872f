#pragma once

#include "sql/Value.h"

#include <QString>

/// One customer of the list as a run takes it, read once per customer.
struct CustomerRow {
    QString id;        ///< CORP_ID
    QString name;      ///< CORP_NAME; a null text where the customer has none
    double receivable; ///< BEFORE_NOTPAY, 0 when empty or unreadable
    double advance;    ///< BEFORE_ADVPAY, 0 when empty or unreadable
    QString parent;    ///< PARANT_CORP, whose accounts the customer's belong to
    /// TAX_FLAG as stored: the bill's master row and its totals read it each
    /// with the default of its own rule.
    sql::Value taxFlag;

    /// "CORP_ID CORP_NAME", as the progress names the customer at hand.
    QString caption() const { return id + u' ' + name; }
};
