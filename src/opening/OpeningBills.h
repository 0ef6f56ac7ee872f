#pragma once

#include "opening/AdvanceReceipts.h"
#include "opening/BillWriter.h"
#include "opening/PostingSummary.h"
#include "opening/RunContext.h"

#include <cstdint>
#include <functional>

/// The opening sales bills of a run: for a customer, a fresh number of the
/// base date, the master row and its one line selling the placeholder
/// product for the opening receivable, the totals, and the bill writer to
/// store it.
class OpeningBills final {
public:
    /// Hands out the next bill number of the base date.
    using NumberSource = std::function<QString()>;

    /// What posting a customer's bill came to.
    struct Posted {
        PostingSummary::BillOutcome bill; ///< written with its totals, or refused
        bool receiptWentAlong = false;    ///< the receipt given was written with it
    };

    OpeningBills(const RunContext& context, NumberSource nextNumber);

    OpeningBills(const OpeningBills&) = delete;
    OpeningBills& operator=(const OpeningBills&) = delete;

    /// Builds the bill of `customer` in the buffers under a fresh number,
    /// one that no stored bill or line holds; returns the number.
    QString build(const CustomerRow& customer);
    /// Builds and stores the bill of `customer`, and the customer's receipt
    /// with it when one is given (BillWriter::saveWith).
    Posted post(const CustomerRow& customer, const std::optional<ReceiptRow>& receipt);
    /// Writes the bill that build() left in the buffers in the connection's
    /// open transaction (BillWriter::write).
    void write();

private:
    QString openFreshBill();
    std::int64_t openingNumbersInUse();
    bool numberIsFree(const QString& number);
    BillWriter::Stored storedUnder() const;
    void openEmptyBuffers(const QString& number);
    void fillMaster(const CustomerRow& customer, const QString& number);
    void fillLine(const CustomerRow& customer);

    const RunContext& context_;
    NumberSource nextNumber_;
    BillWriter writer_;
    bool stockChangesUnderNumber_ = false; // of the built bill's number
};
