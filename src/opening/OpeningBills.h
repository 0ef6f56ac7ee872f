#pragma once

#include "opening/AdvanceReceipts.h"
#include "opening/BillWriter.h"
#include "opening/PostingContext.h"
#include "opening/PostingSummary.h"

#include <cstdint>
#include <functional>

/// The opening sales bills of a posting: for the customer at hand, a fresh
/// number of the base date, the master row and its one line selling the
/// placeholder product for the opening receivable, the totals, and the bill
/// writer to store it.
class OpeningBills {
public:
    /// Hands out the next bill number of the base date.
    using NumberSource = std::function<QString()>;

    OpeningBills(const PostingContext& context, NumberSource nextNumber);

    /// Builds the bill of the customer at hand in the buffers under a fresh
    /// number, one that no stored bill or line holds; returns the number.
    QString build();
    /// Builds and stores the bill of the customer at hand, and the
    /// customer's receipt with it when one is given (BillWriter::saveWith):
    /// a document written with its totals when stored, a refused bill with
    /// the database's reason when not.
    PostingSummary::BillOutcome post(const std::optional<ReceiptRow>& receipt);
    /// Whether the last post() wrote the receipt given to it.
    bool receiptWentAlong() const { return writer_.receiptWritten(); }
    /// Writes the bill that build() left in the buffers in the connection's
    /// open transaction (BillWriter::write).
    void write();

private:
    QString openFreshBill();
    std::int64_t openingNumbersInUse();
    bool numberIsFree(const QString& number);
    BillWriter::Stored storedUnder() const;
    void openEmptyBuffers(const QString& number);
    void fillMaster(const QString& number);
    void fillLine();

    const PostingContext& context_;
    NumberSource nextNumber_;
    BillWriter writer_;
    bool stockChangesUnderNumber_ = false; // of the built bill's number
};
