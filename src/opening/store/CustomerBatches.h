#pragma once

#include "opening/RunContext.h"
#include "opening/documents/AdvanceReceipts.h"
#include "opening/documents/OpeningBills.h"
#include "opening/plan/RerunPlan.h"
#include "opening/store/CustomerWalk.h"
#include "opening/store/DocumentBatch.h"

#include <chrono>
#include <optional>
#include <set>
#include <vector>

/// Steps over the customers that store their documents a batch at a time
/// (DocumentBatch): one round trip for many customers. A batch holds at most
/// as many customers as are done, so the first go one at a time, and grows
/// to the batch's capacity while batches come back quickly; one that takes
/// long halves the next, so a Cancel is answered soon. Customers are settled
/// in the list's order: one that the batch did not store is stored alone
/// (storeAlone) before any customer after it is written; a customer listed
/// twice finds its receipt of the row before in the batch and goes alone.
/// A customer's earlier documents that the plan replaces go in the same
/// statement, or the same transaction, as its new ones, unless one is in use
/// by then (keptInUse). Customers that the plan neither posts nor corrects
/// are kept (keep).
class CustomerBatches : public CustomerSteps {
public:
    void take(const CustomerRow& customer, int position) final;
    void finish() final { flush(); }
    int done() const final { return done_; }

protected:
    /// A customer taken and not yet settled.
    struct Taken {
        CustomerRow customer;
        int position = 0;
        bool posts = false; ///< false: nothing of it is stored or replaced
        std::optional<OpeningBills::Prepared> bill = std::nullopt;
        std::optional<ReceiptRow> receipt = std::nullopt;
        std::vector<const EarlierDocument*> replaced = {}; ///< its earlier documents that go
        std::optional<std::size_t> entry = std::nullopt;   ///< its place in the batch's entries
    };

    CustomerBatches(const RunContext& context, const RerunPlan& plan, RerunChoice choice,
                    OpeningBills::NumberSource nextNumber);
    ~CustomerBatches() override = default;

    CustomerBatches(const CustomerBatches&) = delete;
    CustomerBatches& operator=(const CustomerBatches&) = delete;

    /// A customer that the plan does not post, in its turn.
    virtual void keep(const CustomerRow& customer) = 0;
    /// A customer whose documents the batch stored, in its turn.
    virtual void stored(const Taken& taken) = 0;
    /// Stores the customer's documents alone: its bill under `firstTry` when
    /// that number is free (`bills`), then its receipt (`receipts`), in one
    /// transaction with the removal of the documents it replaces.
    virtual void storeAlone(const Taken& taken, const std::optional<QString>& firstTry) = 0;
    /// A customer whose earlier documents were to be replaced keeps them
    /// all: one is in use by now, or another transaction holds one.
    virtual void keptInUse(const Taken& taken, EarlierOpening::Removal why) = 0;

    OpeningBills& bills() { return bills_; }
    AdvanceReceipts& receipts() { return receipts_; }
    const RerunPlan& plan() const { return plan_; }
    RerunChoice choice() const { return choice_; }

private:
    Taken prepared(const CustomerRow& customer, int position,
                   std::vector<const EarlierDocument*> replaced);
    std::vector<const EarlierDocument*> replacing(const CustomerRow& customer);
    bool pending() const { return !taken_.empty(); }
    void enqueue(Taken taken);
    void flush();
    void settle(const Taken& taken, std::optional<DocumentBatch::Outcome> outcome);
    std::vector<DocumentBatch::Outcome> storeBatch();
    static std::optional<DocumentBatch::Outcome>
    outcomeOf(const Taken& taken, const std::vector<DocumentBatch::Outcome>& outcomes);
    void resize(std::chrono::milliseconds took);

    const RerunPlan& plan_;
    RerunChoice choice_;
    OpeningBills bills_;
    AdvanceReceipts receipts_;
    DocumentBatch batch_;
    std::vector<Taken> taken_;
    std::set<QString> replacedFor_; ///< customers whose earlier documents were handed on
    int size_ = 1;                  ///< customers to take before the batch goes
    int done_ = 0;
};
