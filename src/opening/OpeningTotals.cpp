#include "opening/OpeningTotals.h"

#include "dataset/ClientDataSet.h"

#include <cmath>

void AmountSum::add(double amount) {
    const double total = total_ + amount;
    correction_ += std::abs(total_) >= std::abs(amount) ? (total_ - total) + amount
                                                        : (amount - total) + total_;
    total_ = total;
}

double openingAmount(const sql::Value& amount) {
    return amount.asNumber(0);
}

bool qualifies(double amount) {
    return amount > 0;
}

bool qualifies(const sql::Value& amount) {
    return qualifies(openingAmount(amount));
}

OpeningTotals openingTotals(const dataset::ClientDataSet& customers, int firstRow) {
    OpeningTotals totals;
    totals.customers = customers.recordCount() - firstRow;
    const int receivableColumn = customers.fieldIndex(QStringLiteral("BEFORE_NOTPAY"));
    const int advanceColumn = customers.fieldIndex(QStringLiteral("BEFORE_ADVPAY"));
    AmountSum receivable;
    AmountSum advance;
    for (int row = firstRow; row < customers.recordCount(); ++row) {
        if (const double amount = openingAmount(customers.valueAt(row, receivableColumn));
            qualifies(amount)) {
            receivable.add(amount);
            ++totals.bills;
        }
        if (const double amount = openingAmount(customers.valueAt(row, advanceColumn));
            qualifies(amount)) {
            advance.add(amount);
            ++totals.receipts;
        }
    }
    totals.receivable = receivable.value();
    totals.advance = advance.value();
    return totals;
}
