#include "opening/store/CustomerBatches.h"

#include "datamod/TSimpleDataMod.h"
#include "opening/OpeningTotals.h"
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

CustomerBatches::CustomerBatches(const RunContext& context, const RerunPlan& plan,
                                 RerunChoice choice, OpeningBills::NumberSource nextNumber)
    : plan_(plan)
    , choice_(choice)
    , bills_(context, std::move(nextNumber))
    , receipts_(context, plan.replacedReceipts(choice))
    , batch_(context.dataModule.SQLConnection1) {}

// A customer whose earlier documents a batch cannot name (more than a bill
// and a receipt) goes alone, after every customer before it.
void CustomerBatches::take(const CustomerRow& customer, int position) {
    std::vector<const EarlierDocument*> replaced = replacing(customer);
    if (!plan_.posts(customer, choice_) && replaced.empty()) {
        if (pending()) {
            enqueue({.customer = customer, .position = position});
        } else {
            keep(customer);
            ++done_;
        }
        return;
    }
    Taken taken = prepared(customer, position, std::move(replaced));
    if (DocumentBatch::names(taken.replaced)) {
        enqueue(std::move(taken));
        return;
    }
    flush();
    storeAlone(taken, taken.bill ? std::optional(taken.bill->document.number) : std::nullopt);
    ++done_;
}

// A customer listed twice replaces its earlier documents with its first row.
std::vector<const EarlierDocument*> CustomerBatches::replacing(const CustomerRow& customer) {
    if (!replacedFor_.insert(comparableText(customer.id)).second)
        return {};
    return plan_.replaced(customer, choice_);
}

CustomerBatches::Taken CustomerBatches::prepared(const CustomerRow& customer, int position,
                                                 std::vector<const EarlierDocument*> replaced) {
    Taken taken{
        .customer = customer, .position = position, .posts = true, .replaced = std::move(replaced)};
    if (!plan_.posts(customer, choice_))
        return taken;
    if (qualifies(customer.receivable))
        taken.bill = bills_.prepare(customer);
    taken.receipt = receipts_.due(customer, position);
    return taken;
}

void CustomerBatches::enqueue(Taken taken) {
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
}

// A customer that the batch did not store goes alone: under the number the
// batch gave it, but for a number taken meanwhile; after a change of the
// opening receipts, with those read again.
void CustomerBatches::settle(const Taken& taken, std::optional<Outcome> outcome) {
    if (!taken.posts) {
        keep(taken.customer);
        return;
    }
    switch (outcome.value_or(Outcome::Stored)) {
    case Outcome::Stored:
        stored(taken);
        return;
    case Outcome::BillNumberTaken:
        storeAlone(taken, std::nullopt);
        return;
    case Outcome::ReceiptsChanged:
        receipts_.forget();
        break;
    case Outcome::InUse:
        keptInUse(taken, EarlierOpening::Removal::InUse);
        return;
    case Outcome::Held:
        keptInUse(taken, EarlierOpening::Removal::Held);
        return;
    case Outcome::Refused:
    case Outcome::NotTried:
        break;
    }
    storeAlone(taken, taken.bill ? std::optional(taken.bill->document.number) : std::nullopt);
}

// The outcomes of the customers taken, or none when the statement as a
// whole failed: each customer then goes alone, and meets the database's
// error in its own words.
std::vector<Outcome> CustomerBatches::storeBatch() {
    std::vector<DocumentBatch::Entry> entries;
    for (Taken& taken : taken_) {
        taken.entry.reset();
        if (taken.bill || taken.receipt || !taken.replaced.empty()) {
            taken.entry = entries.size();
            entries.push_back({.customer = taken.customer.id,
                               .bill = taken.bill ? std::optional(taken.bill->rows) : std::nullopt,
                               .receipt = taken.receipt,
                               .replaced = DocumentBatch::replacedOf(taken.replaced)});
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

// A customer without documents to store or replace has no outcome.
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
