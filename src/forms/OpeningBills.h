#pragma once

#include "forms/BillWriter.h"
#include "forms/PostingContext.h"

#include <cstdint>

struct PostingSummary;

/// The opening sales bills of a posting: for the customer at hand, a fresh
/// number of the base date, the master row and its one line selling the
/// placeholder product for the opening receivable, the totals, and the bill
/// writer to store it.
class OpeningBills {
public:
    explicit OpeningBills(const PostingContext& context);

    /// Writes the bill of the customer at hand: counted in the summary as a
    /// bill when stored, as a refused bill (customer and number) when not.
    void post(PostingSummary& summary);

private:
    QString openFreshBill();
    std::int64_t openingNumbersInUse();
    void openBuffers(const QString& number);
    void fillMaster(const QString& number);
    void fillLine();

    const PostingContext& context_;
    BillWriter writer_;
};
