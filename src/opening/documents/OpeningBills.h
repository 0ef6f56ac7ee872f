#pragma once

#include "opening/RunContext.h"
#include "opening/documents/BillBuffers.h"
#include "opening/documents/BillWriter.h"
#include "opening/documents/PlaceholderProduct.h"
#include "opening/outcome/PostingSummary.h"

#include <cstdint>
#include <functional>
#include <optional>

/// The opening sales bills of a run: for a customer, a fresh number of the
/// base date, the master row and its one line selling the placeholder
/// product for the opening receivable, the totals; stored alone by the bill
/// writer, or handed over for a batch (DocumentBatch).
class OpeningBills final {
public:
    /// Hands out the next bill number of the base date.
    using NumberSource = std::function<QString()>;

    /// A bill built for a batch: what the summary notes once it is stored,
    /// and its rows.
    struct Prepared {
        PostingSummary::Document document;
        BillRows rows;
    };

    OpeningBills(const RunContext& context, NumberSource nextNumber);

    OpeningBills(const OpeningBills&) = delete;
    OpeningBills& operator=(const OpeningBills&) = delete;

    /// Builds the bill of `customer` in the buffers under a fresh number,
    /// one that no stored bill or line holds, trying `firstTry` before
    /// drawing one; returns the number.
    QString build(const CustomerRow& customer, const std::optional<QString>& firstTry = {});
    /// Builds and stores the bill of `customer` alone (BillWriter::save),
    /// under `firstTry` when that number is free.
    PostingSummary::BillOutcome post(const CustomerRow& customer,
                                     const std::optional<QString>& firstTry = {});
    /// Builds the bill of `customer` under the next number, unasked whether
    /// it is free (the batch asks as it stores), selling the placeholder
    /// product as the run read it first.
    Prepared prepare(const CustomerRow& customer);
    /// Writes the bill that build() left in the buffers in the connection's
    /// open transaction (BillWriter::write), stamped.
    void write();
    /// The bill that build() left in the buffers, as the summary notes it.
    PostingSummary::Document built(const CustomerRow& customer, const QString& number) const {
        return writtenBill(customer, number);
    }

private:
    QString openFreshBill(const std::optional<QString>& firstTry);
    void fill(const CustomerRow& customer, const QString& number, const ProductRow& product);
    PostingSummary::Document writtenBill(const CustomerRow& customer, const QString& number) const;
    std::int64_t openingNumbersInUse();
    bool numberIsFree(const QString& number);
    BillWriter::Stored storedUnder() const;
    void stamp();
    void openEmptyBuffers(const QString& number);
    void fillMaster(const CustomerRow& customer, const QString& number);
    void fillLine(const CustomerRow& customer, const ProductRow& product);

    const RunContext& context_;
    NumberSource nextNumber_;
    BillWriter writer_;
    bool stockChangesUnderNumber_ = false; // of the built bill's number
    std::optional<ProductRow> product_;    // for prepare(): read at its first call
};
