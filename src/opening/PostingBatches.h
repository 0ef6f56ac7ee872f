#pragma once

#include "opening/CustomerBatches.h"
#include "opening/RerunPlan.h"
#include "opening/RunContext.h"
#include "opening/RunNumbers.h"

/// The posting's steps over the customers, a batch at a time
/// (CustomerBatches), each batch committed as it returns: the progress
/// counts a customer only once it is committed. A customer that the batch
/// did not store is stored alone right after, in its place in the list: its
/// bill in a transaction of its own, which meets the database's refusal in
/// its own words, then its receipt.
class PostingBatches final : public CustomerBatches {
public:
    PostingBatches(const RunContext& context, const RerunPlan& plan, RerunChoice choice,
                   PostingSummary& summary);

    void take(const CustomerRow& customer, int position) override;

private:
    void settle(const Taken& taken, std::optional<DocumentBatch::Outcome> outcome) override;
    Taken prepared(const CustomerRow& customer, int position);
    void settleStored(const Taken& taken);
    void postAlone(const Taken& taken, const std::optional<QString>& firstTry);
    void keep(const CustomerRow& customer);
    void record(const Taken& taken, const std::optional<PostingSummary::BillOutcome>& bill,
                bool receipt);

    const RerunPlan& plan_;
    RerunChoice choice_;
    PostingSummary& summary_;
    RunNumbers numbers_;
    OpeningBills bills_;
    AdvanceReceipts receipts_;
};
