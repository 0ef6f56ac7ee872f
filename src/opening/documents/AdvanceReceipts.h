#pragma once

#include "opening/RunContext.h"
#include "opening/outcome/PostingSummary.h"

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
/// customer's position in the list. Where another customer's receipt holds
/// that number (customers added since an earlier posting shift the
/// positions), the receipt takes the first number after the list's
/// positions that no opening receipt of the date holds.
class AdvanceReceipts final {
public:
    /// `replaced`: the numbers of the earlier receipts that the run
    /// replaces, each by its customer's new one.
    AdvanceReceipts(const RunContext& context, std::set<QString> replaced);

    AdvanceReceipts(const AdvanceReceipts&) = delete;
    AdvanceReceipts& operator=(const AdvanceReceipts&) = delete;

    /// Writes the advance of `customer`, at `position` (from 1) in the
    /// list, stamped, and returns its number; nothing when there is none to
    /// write: no advance above zero, or an opening receipt of the
    /// customer's that stays.
    std::optional<QString> write(const CustomerRow& customer, int position);
    /// The row of the receipt that write() would write now; for a caller
    /// that writes it itself and then tells written().
    std::optional<ReceiptRow> due(const CustomerRow& customer, int position);
    /// Forgets what it read of the opening receipts: the next question reads
    /// them again, with what other windows wrote meanwhile.
    void forget() { known_.reset(); }
    /// Notes the receipt of due() as written.
    void written(const CustomerRow& customer, const ReceiptRow& row);
    /// REC_MASTER's columns that a receipt's row fills, in its order.
    static QStringList columns();
    /// The number of the receipt of the customer at `position`, where no
    /// other customer's receipt holds it.
    QString numberAt(int position) const;
    /// The receipt of `customer` written under `number`, as the summary
    /// notes it.
    PostingSummary::Document document(const CustomerRow& customer, const QString& number) const;
    /// The number a receipt's row carries.
    static QString numberOf(const ReceiptRow& row);

private:
    /// The opening receipts in the database, as far as the tests of a
    /// receipt ask about them.
    struct OpeningReceipts {
        std::multimap<QString, QString> dated; ///< customer -> its dated opening receipts
        std::map<QString, QString> holder;     ///< receipt number -> its customer
    };

    const OpeningReceipts& openingReceipts();
    bool owed(const CustomerRow& customer);
    QString numberFor(const QString& customer, int position);
    QString freeNumber(const QString& customer);
    ReceiptRow row(const CustomerRow& customer, const QString& number) const;
    double carried(const CustomerRow& customer) const;
    void insert(ReceiptRow row);

    const RunContext& context_;
    std::set<QString> replaced_;
    std::optional<OpeningReceipts> known_;
    std::map<QString, QString> freeTaken_; ///< customer -> the free number it was given
};
