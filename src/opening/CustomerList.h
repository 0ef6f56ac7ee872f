#pragma once

#include "opening/CustomerRow.h"
#include "opening/OpeningTotals.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace dataset {
class ClientDataSet;
}

/// The customer list that the opening balances are posted from, as rows of
/// a dataset loaded with query(): CORP_ID, CORP_NAME, the opening receivable
/// BEFORE_NOTPAY and advance BEFORE_ADVPAY, PARANT_CORP and TAX_FLAG, in
/// CORP_ID order. The list's column names live here only.
class CustomerList final {
public:
    /// The statement that loads the list.
    static QString query();
    /// The columns that the list carries for the documents but does not
    /// show.
    static QStringList unshownColumns();

    explicit CustomerList(const dataset::ClientDataSet& rows);

    int count() const;
    /// The customer of row `row` (from 0).
    CustomerRow at(int row) const;
    /// Every customer, in the list's order.
    std::vector<CustomerRow> rows() const;
    /// How many customers differ from `earlier` (a snapshot of rows()):
    /// added, gone or changed in any column.
    int differencesFrom(const std::vector<CustomerRow>& earlier) const;
    /// The TAX_FLAG of row `row` alone, for a step that reads nothing else.
    sql::Value taxFlag(int row) const;
    /// What the list adds up to from row `firstRow` (0: the whole list) on,
    /// counted the way a posting counts it. Customers that already have an
    /// opening receipt count too: the posting only learns that from the
    /// database, after asking.
    OpeningTotals totals(int firstRow = 0) const;

    /// A negative amount of the list, which gets no document.
    struct NegativeAmount {
        bool receivable; ///< BEFORE_NOTPAY; false: BEFORE_ADVPAY
        QString id;
        QString name;
        double amount;
    };
    /// Every negative amount, customer by customer in the list's order, the
    /// receivable before the advance.
    std::vector<NegativeAmount> negativeAmounts() const;

private:
    int column(const char* name) const;

    const dataset::ClientDataSet& rows_;
};
