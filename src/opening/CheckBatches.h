#pragma once

#include "opening/CheckFindings.h"
#include "opening/CustomerBatches.h"
#include "opening/RerunPlan.h"
#include "opening/RunContext.h"

/// The check's steps over the customers, in its transaction: each
/// customer's bill and receipt written as the posting writes them, a batch
/// at a time (CustomerBatches), and counted. A customer that the batch did
/// not store is written alone right after, in its place, its bill after a
/// savepoint that a refusal rolls back to: what the database refuses is
/// listed with its reason. Bill numbers are those the date's counter would
/// hand out, read without moving it. Of a customer that has opening
/// documents already, it says what a correction would do.
class CheckBatches final : public CustomerBatches {
public:
    CheckBatches(const RunContext& context, const RerunPlan& plan, CheckFindings& findings);

    void take(const CustomerRow& customer, int position) override;

private:
    void settle(const Taken& taken, std::optional<DocumentBatch::Outcome> outcome) override;
    Taken prepared(const CustomerRow& customer, int position);
    void countStored(const Taken& taken);
    void checkAlone(const Taken& taken, const std::optional<QString>& firstTry);
    void checkBill(const CustomerRow& customer, const std::optional<QString>& firstTry);
    void checkReceipt(const CustomerRow& customer, int position);
    void predict(const CustomerRow& customer);
    void refuse(const CustomerRow& customer, const QString& document, const QString& number,
                const QString& reason, bool endsRun);

    const RunContext& context_;
    const RerunPlan& plan_;
    CheckFindings& findings_;
    OpeningBills bills_;
    AdvanceReceipts receipts_;
};
