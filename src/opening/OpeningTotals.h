#pragma once

#include "sql/Value.h"

#include <QString>
#include <cstdint>
#include <optional>

/// An opening amount as the posting takes it: the value's text read as a
/// number, 0 when empty or unreadable.
double openingAmount(const sql::Value& amount);
/// True when the posting writes a document for this amount: above zero.
bool qualifies(double amount);
bool qualifies(const sql::Value& amount);

/// Why an amount of the list gets no document.
enum class LeftOutReason : std::uint8_t { Negative, Zero, Empty };
/// Why `amount` gets no document; none when it gets one. Empty is a null
/// or a text that reads as no number.
std::optional<LeftOutReason> leftOutReason(const sql::Value& amount);
/// The reason as the clerk reads it: 負數, 零, 空白.
QString reasonText(LeftOutReason reason);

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

/// The amounts of one column of the list that get no document, by reason.
struct LeftOutAmounts {
    int negative = 0;
    AmountSum negatives; ///< what the negative amounts add up to
    int zero = 0;
    int empty = 0;

    void add(double amount, LeftOutReason reason);
    int count() const { return negative + zero + empty; }
};

/// What the customer list as loaded adds up to, counted the way a posting
/// would count it, and what it leaves out.
struct OpeningTotals {
    int customers = 0;
    double receivable = 0;       ///< qualifying BEFORE_NOTPAY amounts
    double advance = 0;          ///< qualifying BEFORE_ADVPAY amounts
    int bills = 0;               ///< one per qualifying receivable
    int receipts = 0;            ///< one per qualifying advance
    double listedReceivable = 0; ///< every BEFORE_NOTPAY amount, as the list shows them
    double listedAdvance = 0;    ///< every BEFORE_ADVPAY amount
    LeftOutAmounts receivableLeftOut;
    LeftOutAmounts advanceLeftOut;
    int customersLeftOut = 0; ///< customers with an amount that gets no document

    /// What the totals leave out and why, column by column, with the
    /// negative amounts' sums ("期初未收 負數 2 位 -1250、空白 1 位；…");
    /// empty when every amount gets its document.
    QString leftOut() const;
    /// The same in a few words: how many customers, and the reasons.
    QString leftOutBriefly() const;
};
