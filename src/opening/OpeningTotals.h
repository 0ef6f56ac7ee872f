#pragma once

#include "sql/Value.h"

/// An opening amount as the posting takes it: the value's text read as a
/// number, 0 when empty or unreadable.
double openingAmount(const sql::Value& amount);
/// True when the posting writes a document for this amount: above zero.
bool qualifies(double amount);
bool qualifies(const sql::Value& amount);

/// `difference`, a difference of amounts as large as `scale`, to the decimals
/// that such amounts hold (15 significant digits): 1018 - 1018.4 is -0.4,
/// not the binary fraction's -0.39999999999997726.
double amountDifference(double difference, double scale);
/// `from` - `taken`, to the decimals that the two amounts hold.
double differenceOf(double from, double taken);

/// A sum of many amounts, compensated (Neumaier): a hundred thousand amounts
/// with cents add up to the figure a clerk gets on paper, not to one off in
/// its last digits.
class AmountSum {
public:
    void add(double amount);
    double value() const { return total_ + correction_; }

private:
    double total_ = 0;
    double correction_ = 0;
};

/// What the customer list as loaded adds up to, counted the way a posting
/// would count it.
struct OpeningTotals {
    int customers = 0;
    double receivable = 0; ///< qualifying BEFORE_NOTPAY amounts
    double advance = 0;    ///< qualifying BEFORE_ADVPAY amounts
    int bills = 0;         ///< one per qualifying receivable
    int receipts = 0;      ///< one per qualifying advance
};
