#include "opening/CustomerBatches.h"

#include "opening/EarlierOpening.h"
#include "sql/DatabaseError.h"

#include <QElapsedTimer>
#include <algorithm>

namespace {

using namespace std::chrono_literals;
using Outcome = DocumentBatch::Outcome;

// A batch that comes back within this lets the next one double; one that
// takes longer than the slow mark halves it.
constexpr auto quickBatch = 250ms;
constexpr auto slowBatch = 1000ms;

} // namespace

CustomerBatches::CustomerBatches(sql::SQLConnection& connection)
    : batch_(connection) {}

void CustomerBatches::makeRoomFor(const CustomerRow& customer) {
    if (takenCustomers_.contains(comparableText(customer.id)))
        flush();
}

void CustomerBatches::enqueue(Taken taken) {
    takenCustomers_.insert(comparableText(taken.customer.id));
    taken_.push_back(std::move(taken));
    if (std::cmp_greater_equal(taken_.size(), size_))
        flush();
}

// Stores the customers taken, a batch at a time, and settles each in its
// order; those after one that the batch did not store, which it did not
// try, go in the next batch. So nothing of a customer is written before
// every customer ahead of it is settled, whatever settling one brings (a
// box, the run's end).
void CustomerBatches::flush() {
    while (!taken_.empty()) {
        QElapsedTimer took;
        took.start();
        const std::vector<Outcome> outcomes = storeBatch();
        const auto statement = std::chrono::milliseconds(took.elapsed());
        std::size_t settled = 0;
        for (; settled < taken_.size(); ++settled) {
            const std::optional<Outcome> outcome = outcomeOf(taken_[settled], outcomes);
            if (outcome == Outcome::NotTried)
                break;
            settle(taken_[settled], outcome);
            ++done_;
        }
        taken_.erase(taken_.begin(), taken_.begin() + static_cast<std::ptrdiff_t>(settled));
        resize(statement);
    }
    takenCustomers_.clear();
}

// The outcomes of the customers taken, or none when the statement as a
// whole failed: each customer then goes alone, and meets the database's
// error in its own words.
std::vector<Outcome> CustomerBatches::storeBatch() {
    std::vector<DocumentBatch::Entry> entries;
    for (Taken& taken : taken_) {
        taken.entry.reset();
        if (taken.bill || taken.receipt) {
            taken.entry = entries.size();
            entries.push_back({.bill = taken.bill ? std::optional(taken.bill->rows) : std::nullopt,
                               .receipt = taken.receipt});
        }
    }
    if (entries.empty())
        return {};
    try {
        return batch_.store(entries);
    } catch (const sql::DatabaseError&) {
        return {};
    }
}

// A customer without documents to store has no outcome.
std::optional<Outcome> CustomerBatches::outcomeOf(const Taken& taken,
                                                  const std::vector<Outcome>& outcomes) {
    if (!taken.entry)
        return std::nullopt;
    return outcomes.empty() ? Outcome::Refused : outcomes[*taken.entry];
}

// The next batch: at most as many customers as are done, doubling while
// batches come back quickly, halving after a slow one.
void CustomerBatches::resize(std::chrono::milliseconds took) {
    int next = size_;
    if (took < quickBatch)
        next = size_ * 2;
    else if (took > slowBatch)
        next = size_ / 2;
    size_ = std::clamp(std::min(next, done_), 1, DocumentBatch::capacity);
}
