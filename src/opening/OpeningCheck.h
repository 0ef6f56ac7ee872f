#pragma once

#include "opening/AdvanceReceipts.h"
#include "opening/CheckFindings.h"
#include "opening/OpeningBills.h"
#include "opening/PostingContext.h"

#include <optional>

/// The check behind "檢查": a rehearsal of the posting that lets the
/// database judge every document a posting would write, and leaves nothing
/// behind. Under the posting's lock and in one transaction that it rolls
/// back, it deletes an earlier posting's documents as a new run would,
/// ensures the placeholder product, and for every customer builds the bill
/// and the receipt exactly as the posting does and writes them; what the
/// database refuses is undone to the customer's savepoint and listed with
/// the database's reason. Bill numbers are those the date's counter would
/// hand out, read without moving it.
class OpeningCheck {
public:
    explicit OpeningCheck(const PostingContext& context);

    /// The findings; nothing when another workstation holds the posting's
    /// lock (the observer is told).
    std::optional<CheckFindings> run();

private:
    void checkCustomer(int position);
    void checkBill();
    void checkReceipt(int position);
    void refuse(const QString& document, const QString& number, const std::exception& error,
                bool endsRun);
    void savepoint(QLatin1StringView name);
    void backToSavepoint(QLatin1StringView name);

    PostingContext context_;
    OpeningBills bills_;
    AdvanceReceipts receipts_;
    CheckFindings findings_;
};
