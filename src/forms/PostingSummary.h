#pragma once

#include <QString>
#include <vector>

/// What a posting wrote, for the clerk: the counts and the bills that could
/// not be stored.
struct PostingSummary {
    struct RefusedBill {
        QString customer;
        QString number; ///< the number the bill had taken, which stays used
    };

    int bills = 0;
    int receipts = 0;
    int skipped = 0; ///< customers that received no document
    std::vector<RefusedBill> refused;

    /// The counts, one per line.
    QString counts() const;
    /// Each refused bill with its customer and number; empty when none.
    QString refusals() const;
};
