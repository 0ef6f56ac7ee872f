#pragma once

#include "opening/documents/RunNumbers.h"
#include "opening/store/CustomerBatches.h"

/// The posting's steps over the customers, a batch at a time
/// (CustomerBatches), each batch committed as it returns: the progress
/// counts a customer only once it is committed. A customer that the batch
/// did not store is stored alone right after, in its place in the list: its
/// bill in a transaction of its own, which meets the database's refusal in
/// its own words, then its receipt; a customer that replaces earlier
/// documents, with their removal in one transaction, so that it is either
/// corrected or as it was.
class PostingBatches final : public CustomerBatches {
public:
    PostingBatches(const RunContext& context, const RerunPlan& plan, RerunChoice choice,
                   PostingSummary& summary);

private:
    /// What storing a customer that replaces earlier documents came to.
    struct Replacement {
        EarlierOpening::Removal removal = EarlierOpening::Removal::Removed;
        std::optional<PostingSummary::BillOutcome> bill = std::nullopt;
        std::optional<QString> receipt = std::nullopt;
    };

    void keep(const CustomerRow& customer) override;
    void stored(const Taken& taken) override;
    void storeAlone(const Taken& taken, const std::optional<QString>& firstTry) override;
    void keptInUse(const Taken& taken, EarlierOpening::Removal why) override;
    Replacement replaceAlone(const Taken& taken, const std::optional<QString>& firstTry);
    void record(const Taken& taken, const std::optional<PostingSummary::BillOutcome>& bill,
                const std::optional<QString>& receipt);

    const RunContext& context_;
    PostingSummary& summary_;
    RunNumbers numbers_;
};
