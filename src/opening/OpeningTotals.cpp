#include "opening/OpeningTotals.h"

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
