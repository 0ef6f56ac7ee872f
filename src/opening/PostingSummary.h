#pragma once

#include "opening/OpeningTotals.h"

#include <QString>
#include <variant>
#include <vector>

/// What a posting wrote, for the clerk: every document written, the bills
/// that could not be stored and the advances that were not written, with
/// the counts the box at the end of a run shows.
struct PostingSummary {
    /// A document written, with the opening amount it was written for: a
    /// sales bill with the totals of its master row as stored, or an advance
    /// receipt (net and total the advance, no tax).
    struct Document {
        enum class Kind { Bill, Receipt };
        Kind kind;
        QString number;
        QString customer;
        QString name;
        double opening = 0;
        double net = 0;
        double tax = 0;
        double total = 0;
    };
    struct RefusedBill {
        QString customer;
        QString number; ///< the number the bill had taken, which stays used
        QString name;
        double receivable = 0;
        QString reason; ///< the database's text
    };
    /// An advance that was not written: the customer had an opening receipt
    /// already.
    struct EarlierReceipt {
        QString customer;
        QString name;
        double advance = 0;
    };

    /// The documents of one kind written, summed as they were written.
    struct Totals {
        qint64 count = 0;
        AmountSum opening, net, tax, total;
    };
    /// What storing one bill came to: written, or refused.
    using BillOutcome = std::variant<Document, RefusedBill>;

    std::vector<Document> written; ///< in the order they were written
    int skipped = 0;               ///< customers that received no document
    std::vector<RefusedBill> refused;
    std::vector<EarlierReceipt> earlierReceipts;

    void add(const Document& document);
    void add(const RefusedBill& bill);
    void add(const EarlierReceipt& receipt);
    void add(const BillOutcome& bill);

    const Totals& totals(Document::Kind kind) const;
    int bills() const;
    int receipts() const;
    /// The counts, one per line.
    QString counts() const;
    /// Each refused bill with its customer and number; empty when none.
    QString refusals() const;

private:
    Totals bills_;
    Totals receipts_;
};
