#include "opening/OpeningTotals.h"

#include "datamod/Rounding.h"

#include <algorithm>
#include <cmath>

void AmountSum::add(double amount) {
    const double total = total_ + amount;
    correction_ += std::abs(total_) >= std::abs(amount) ? (total_ - total) + amount
                                                        : (amount - total) + total_;
    total_ = total;
}

double amountDifference(double difference, double scale) {
    const double magnitude = std::max(std::abs(scale), std::abs(difference));
    if (magnitude == 0 || !std::isfinite(magnitude))
        return difference;
    const int wholeDigits = static_cast<int>(std::floor(std::log10(magnitude))) + 1;
    return datamod::Rounding::number(difference, std::clamp(15 - wholeDigits, 0, 15));
}

double differenceOf(double from, double taken) {
    return amountDifference(from - taken, std::max(std::abs(from), std::abs(taken)));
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
