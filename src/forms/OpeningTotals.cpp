/*
 * Reads opening balances and adds them up over the customer list. One customer can count towards
 * both a bill and a receipt, since the two columns are tested separately. The totals repeat the
 * above-zero test of qualifies(), so the two must change together.
 */
#include "forms/OpeningTotals.h"

#include "dataset/ClientDataSet.h"

#include <cmath>

namespace {

// Compensated (Neumaier) summation: a hundred thousand amounts with cents add
// up to the figure a clerk gets on paper, not to one off in its last digits.
class Sum {
public:
    void add(double amount) {
        const double total = total_ + amount;
        // The rounding error is taken from the larger operand, before total_ changes. Adding 1e16,
        // 1 and -1e16 leaves total_ at 0 and correction_ at 1, so value() gives 1.
        correction_ += std::abs(total_) >= std::abs(amount) ? (total_ - total) + amount
                                                            : (amount - total) + total_;
        total_ = total;
    }
    double value() const { return total_ + correction_; }

private:
    double total_ = 0;
    double correction_ = 0;
};

} // namespace

double openingAmount(const sql::Value& amount) {
    return amount.asNumber(0);
}

bool qualifies(const sql::Value& amount) {
    return openingAmount(amount) > 0;
}

OpeningTotals openingTotals(const dataset::ClientDataSet& customers) {
    OpeningTotals totals;
    totals.customers = customers.recordCount();
    const int receivableColumn = customers.fieldIndex(QStringLiteral("BEFORE_NOTPAY"));
    const int advanceColumn = customers.fieldIndex(QStringLiteral("BEFORE_ADVPAY"));
    Sum receivable;
    Sum advance;
    for (int row = 0; row < totals.customers; ++row) {
        // Negative amounts offset nothing: 500, -200 and 300 give 2 bills and 800.
        if (const double amount = openingAmount(customers.valueAt(row, receivableColumn));
            amount > 0) {
            receivable.add(amount);
            ++totals.bills;
        }
        if (const double amount = openingAmount(customers.valueAt(row, advanceColumn));
            amount > 0) {
            advance.add(amount);
            ++totals.receipts;
        }
    }
    totals.receivable = receivable.value();
    totals.advance = advance.value();
    return totals;
}
