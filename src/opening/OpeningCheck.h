#pragma once

#include "opening/AdvanceReceipts.h"
#include "opening/CheckFindings.h"
#include "opening/OpeningBills.h"
#include "opening/RerunPlan.h"
#include "opening/RunContext.h"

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
class OpeningCheck final {
public:
    explicit OpeningCheck(const RunContext& context);

    OpeningCheck(const OpeningCheck&) = delete;
    OpeningCheck& operator=(const OpeningCheck&) = delete;

    /// The findings; nothing when another workstation holds the posting's
    /// lock (the observer is told).
    std::optional<CheckFindings> run();

private:
    void checkCustomer(const RerunPlan& plan, const CustomerRow& customer, int position);
    void predict(const RerunPlan& plan, const CustomerRow& customer);
    void checkBill(const CustomerRow& customer);
    void checkReceipt(const CustomerRow& customer, int position);
    void refuse(const CustomerRow& customer, const QString& document, const QString& number,
                const QString& reason, bool endsRun);

    RunContext context_;
    OpeningBills bills_;
    AdvanceReceipts receipts_;
    CheckFindings findings_;
};
