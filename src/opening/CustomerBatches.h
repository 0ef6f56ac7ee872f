#pragma once

#include "opening/AdvanceReceipts.h"
#include "opening/CustomerWalk.h"
#include "opening/DocumentBatch.h"
#include "opening/OpeningBills.h"

#include <QSet>
#include <chrono>
#include <optional>
#include <vector>

/// Steps over the customers that store their documents a batch at a time
/// (DocumentBatch): one round trip for many customers. A batch holds at most
/// as many customers as are done, so the first go one at a time, and grows
/// to the batch's capacity while batches come back quickly; one that takes
/// long halves the next, so a Cancel is answered soon. Customers are settled
/// in the list's order: one that the batch did not store is settled before
/// any customer after it is written, and a customer is taken only after the
/// customer of the same id before it is settled.
class CustomerBatches : public CustomerSteps {
public:
    void finish() override { flush(); }
    int done() const override { return done_; }

protected:
    /// A customer taken and not yet settled.
    struct Taken {
        CustomerRow customer;
        int position = 0;
        bool posts = false; ///< false: nothing of it is stored
        std::optional<OpeningBills::Prepared> bill = std::nullopt;
        std::optional<ReceiptRow> receipt = std::nullopt;
        std::optional<std::size_t> entry = std::nullopt; ///< its place in the batch's entries
    };

    explicit CustomerBatches(sql::SQLConnection& connection);
    ~CustomerBatches() override = default;

    CustomerBatches(const CustomerBatches&) = delete;
    CustomerBatches& operator=(const CustomerBatches&) = delete;

    /// Settles whatever was taken of a customer of the same id first.
    void makeRoomFor(const CustomerRow& customer);
    /// Whether customers are taken and not yet settled.
    bool pending() const { return !taken_.empty(); }
    /// Takes a customer; the batch goes when it is full.
    void enqueue(Taken taken);
    /// Stores and settles every customer taken.
    void flush();
    /// Counts a customer settled at once, with nothing taken before it.
    void settledAtOnce() { ++done_; }

    /// Settles a customer: `outcome` is the batch's, none for a customer
    /// without documents in it; a customer whose documents the batch did not
    /// store (refused, its number taken, its receipt's place changed, the
    /// statement failed as a whole: Refused) is for the steps to store alone.
    virtual void settle(const Taken& taken, std::optional<DocumentBatch::Outcome> outcome) = 0;

private:
    std::vector<DocumentBatch::Outcome> storeBatch();
    static std::optional<DocumentBatch::Outcome>
    outcomeOf(const Taken& taken, const std::vector<DocumentBatch::Outcome>& outcomes);
    void resize(std::chrono::milliseconds took);

    DocumentBatch batch_;
    std::vector<Taken> taken_;
    QSet<QString> takenCustomers_; ///< their ids as the database compares them
    int size_ = 1;                 ///< customers to take before the batch goes
    int done_ = 0;
};
