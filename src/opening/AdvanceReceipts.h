#pragma once

#include "opening/PostingContext.h"

#include <map>
#include <optional>
#include <set>

/// The advance receipts of a posting: a customer's opening advance as one
/// receipt in REC_MASTER, numbered with the flag, the base date and the
/// customer's position in the list.
class AdvanceReceipts {
public:
    explicit AdvanceReceipts(const PostingContext& context);

    /// Writes the advance of the customer at hand, at `position` (from 1) in
    /// the list. False when there is none to write: no advance above zero, or
    /// an opening receipt of the customer's already. A number that another
    /// customer's receipt holds is refused (PostingRefused).
    bool write(int position);
    /// The number of the receipt of the customer at `position`.
    QString numberAt(int position) const;

private:
    /// The opening receipts in the database, as far as the tests of a
    /// receipt ask about them.
    struct OpeningReceipts {
        std::set<QString> customers;       ///< customers with a dated opening receipt
        std::map<QString, QString> holder; ///< receipt number -> its customer
    };

    const OpeningReceipts& openingReceipts();
    void refuseTakenNumber(const QString& number, const QString& customer);
    void insert(const QString& number, const sql::Value& customer, const sql::Value& advance);

    const PostingContext& context_;
    std::optional<OpeningReceipts> known_;
};
