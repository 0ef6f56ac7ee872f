#pragma once

#include "opening/CustomerBatches.h"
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

private:
    void keep(const CustomerRow& customer) override;
    void stored(const Taken& taken) override;
    void storeAlone(const Taken& taken, const std::optional<QString>& firstTry) override;
    void record(const Taken& taken, const std::optional<PostingSummary::BillOutcome>& bill,
                bool receipt);

    PostingSummary& summary_;
    RunNumbers numbers_;
};
