#pragma once

#include "opening/AdvanceReceipts.h"
#include "opening/CustomerWalk.h"
#include "opening/DocumentBatch.h"
#include "opening/OpeningBills.h"
#include "opening/RerunPlan.h"
#include "opening/RunContext.h"
#include "opening/RunNumbers.h"

#include <QSet>
#include <chrono>
#include <optional>
#include <vector>

/// The posting's steps over the customers. The documents of the customers
/// taken one after another go to the database together, a batch
/// (DocumentBatch) at a time: one round trip for many customers, each
/// committed before the progress counts it. A batch holds at most as many
/// customers as the run has done, so the first go one at a time, and grows
/// to the batch's capacity while batches come back quickly; one that takes
/// long halves the next, so a Cancel is answered soon. A customer that the
/// batch did not store (refused by the database, its number taken, its
/// receipt's place changed meanwhile) is stored alone right after, in its
/// place in the list: its bill in a transaction of its own, which meets the
/// database's refusal in its own words, then its receipt.
class PostingBatches final : public CustomerSteps {
public:
    PostingBatches(const RunContext& context, const RerunPlan& plan, RerunChoice choice,
                   PostingSummary& summary);

    PostingBatches(const PostingBatches&) = delete;
    PostingBatches& operator=(const PostingBatches&) = delete;

    void take(const CustomerRow& customer, int position) override;
    void finish() override;
    int done() const override { return done_; }

private:
    /// A customer taken and not yet done.
    struct Taken {
        CustomerRow customer;
        int position = 0;
        bool posts = false; ///< false: the run keeps its earlier documents
        std::optional<OpeningBills::Prepared> bill = std::nullopt;
        std::optional<ReceiptRow> receipt = std::nullopt;
        std::optional<std::size_t> entry = std::nullopt; ///< its place in the batch's entries
    };

    Taken prepared(const CustomerRow& customer, int position);
    void flush();
    std::vector<DocumentBatch::Outcome> storeBatch();
    static std::optional<DocumentBatch::Outcome>
    outcomeOf(const Taken& taken, const std::vector<DocumentBatch::Outcome>& outcomes);
    void settle(const Taken& taken, std::optional<DocumentBatch::Outcome> outcome);
    void settleStored(const Taken& taken);
    void postAlone(const Taken& taken, const std::optional<QString>& firstTry);
    void keep(const CustomerRow& customer);
    void record(const Taken& taken, const std::optional<PostingSummary::BillOutcome>& bill,
                bool receipt);
    void resize(std::chrono::milliseconds took);

    const RerunPlan& plan_;
    RerunChoice choice_;
    PostingSummary& summary_;
    RunNumbers numbers_;
    OpeningBills bills_;
    AdvanceReceipts receipts_;
    DocumentBatch batch_;
    std::vector<Taken> taken_;
    QSet<QString> takenCustomers_; ///< their ids as the database compares them
    int size_ = 1;                 ///< customers to take before the batch goes
    int done_ = 0;
};
