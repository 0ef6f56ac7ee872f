#pragma once

#include "opening/RunContext.h"

#include <map>
#include <optional>
#include <set>
#include <vector>

/// A column of a receipt's row and the value it receives.
struct ReceiptColumn {
    const char* name;
    sql::Value value;
};
/// A receipt's row as REC_MASTER receives it, in its columns' order.
using ReceiptRow = std::vector<ReceiptColumn>;

/// The advance receipts of a posting: a customer's opening advance as one
/// receipt in REC_MASTER, numbered with the flag, the base date and the
/// customer's position in the list.
class AdvanceReceipts final {
public:
    explicit AdvanceReceipts(const RunContext& context);

    AdvanceReceipts(const AdvanceReceipts&) = delete;
    AdvanceReceipts& operator=(const AdvanceReceipts&) = delete;

    /// Writes the advance of `customer`, at `position` (from 1) in the list.
    /// False when there is none to write: no advance above zero, or an
    /// opening receipt of the customer's already. A number that another
    /// customer's receipt holds is refused (PostingRefused).
    bool write(const CustomerRow& customer, int position);
    /// The row of the receipt that write() would write now, when it would
    /// write one without refusing it; for a caller that writes it itself and
    /// then tells written().
    std::optional<ReceiptRow> due(const CustomerRow& customer, int position);
    /// Whether write() would refuse the advance of `customer`: one is owed,
    /// and another receipt holds its number.
    bool refuses(const CustomerRow& customer, int position);
    /// Forgets what it read of the opening receipts: the next question reads
    /// them again, with what other windows wrote meanwhile.
    void forget() { known_.reset(); }
    /// Notes the receipt of due() as written.
    void written(const CustomerRow& customer, int position);
    /// REC_MASTER's columns that a receipt's row fills, in its order.
    static QStringList columns();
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
    bool owed(const CustomerRow& customer);
    void refuseTakenNumber(const QString& number, const QString& customer);
    ReceiptRow row(const CustomerRow& customer, const QString& number) const;
    void insert(const ReceiptRow& row);

    const RunContext& context_;
    std::optional<OpeningReceipts> known_;
};
