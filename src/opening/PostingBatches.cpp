#include "opening/PostingBatches.h"

#include "datamod/TSimpleDataMod.h"
#include "opening/EarlierOpening.h"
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

PostingBatches::PostingBatches(const RunContext& context, const RerunPlan& plan, RerunChoice choice,
                               PostingSummary& summary)
    : plan_(plan)
    , choice_(choice)
    , summary_(summary)
    , numbers_(context)
    , bills_(context, [this] { return numbers_.next(); })
    , receipts_(context)
    , batch_(context.dataModule.SQLConnection1) {}

void PostingBatches::take(const CustomerRow& customer, int position) {
    const QString id = comparableText(customer.id);
    if (takenCustomers_.contains(id))
        flush();
    if (!plan_.posts(customer, choice_)) {
        if (taken_.empty()) {
            keep(customer);
            ++done_;
            return;
        }
        taken_.push_back({.customer = customer, .position = position});
    } else if (receipts_.refuses(customer, position)) {
        // Refused by the receipt's writer, after every customer before it.
        flush();
        postAlone({.customer = customer, .position = position, .posts = true}, std::nullopt);
        ++done_;
        return;
    } else {
        taken_.push_back(prepared(customer, position));
    }
    takenCustomers_.insert(id);
    if (std::cmp_greater_equal(taken_.size(), size_))
        flush();
}

void PostingBatches::finish() {
    flush();
}

PostingBatches::Taken PostingBatches::prepared(const CustomerRow& customer, int position) {
    Taken taken{.customer = customer, .position = position, .posts = true};
    if (qualifies(customer.receivable))
        taken.bill = bills_.prepare(customer);
    taken.receipt = receipts_.due(customer, position);
    return taken;
}

// Stores the customers taken, a batch at a time, and settles each in its
// order: the stored are noted, one that the batch did not store goes alone,
// and those after it, which the batch did not try, go in the next batch. So
// nothing of a customer is in the database before every customer ahead of
// it is settled, whatever settling one brings (a box, the run's end).
void PostingBatches::flush() {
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
std::vector<Outcome> PostingBatches::storeBatch() {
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
std::optional<Outcome> PostingBatches::outcomeOf(const Taken& taken,
                                                 const std::vector<Outcome>& outcomes) {
    if (!taken.entry)
        return std::nullopt;
    return outcomes.empty() ? Outcome::Refused : outcomes[*taken.entry];
}

// The next batch: at most as many customers as are done, doubling while
// batches come back quickly, halving after a slow one.
void PostingBatches::resize(std::chrono::milliseconds took) {
    int next = size_;
    if (took < quickBatch)
        next = size_ * 2;
    else if (took > slowBatch)
        next = size_ / 2;
    size_ = std::clamp(std::min(next, done_), 1, DocumentBatch::capacity);
}

void PostingBatches::settle(const Taken& taken, std::optional<Outcome> outcome) {
    if (!taken.posts) {
        keep(taken.customer);
        return;
    }
    switch (outcome.value_or(Outcome::Stored)) {
    case Outcome::Stored:
        settleStored(taken);
        return;
    case Outcome::BillNumberTaken:
        postAlone(taken, std::nullopt);
        return;
    case Outcome::ReceiptsChanged:
        receipts_.forget();
        break;
    case Outcome::Refused:
    case Outcome::NotTried:
        break;
    }
    postAlone(taken, taken.bill ? std::optional(taken.bill->document.number) : std::nullopt);
}

void PostingBatches::settleStored(const Taken& taken) {
    if (taken.receipt)
        receipts_.written(taken.customer, taken.position);
    record(taken,
           taken.bill ? std::optional<PostingSummary::BillOutcome>(taken.bill->document)
                      : std::nullopt,
           taken.receipt.has_value());
}

// The customer's bill stored alone, under `firstTry` when it is free, then
// its receipt.
void PostingBatches::postAlone(const Taken& taken, const std::optional<QString>& firstTry) {
    std::optional<PostingSummary::BillOutcome> bill;
    if (qualifies(taken.customer.receivable))
        bill = bills_.post(taken.customer, firstTry);
    record(taken, bill, receipts_.write(taken.customer, taken.position));
}

// The one place where a customer's documents join the run's outcome.
void PostingBatches::record(const Taken& taken,
                            const std::optional<PostingSummary::BillOutcome>& bill, bool receipt) {
    const CustomerRow& customer = taken.customer;
    if (bill)
        summary_.add(*bill);
    if (receipt)
        summary_.add(PostingSummary::Document{.kind = PostingSummary::Document::Kind::Receipt,
                                              .number = receipts_.numberAt(taken.position),
                                              .customer = customer.id,
                                              .name = customer.name,
                                              .opening = customer.advance,
                                              .net = customer.advance,
                                              .total = customer.advance});
    else if (qualifies(customer.advance)) // an opening receipt was there already
        summary_.add(PostingSummary::EarlierReceipt{customer.id, customer.name, customer.advance});
    summary_.skipped += !bill && !receipt ? 1 : 0;
}

// A customer that the run does not post keeps its documents: unchanged, or
// in use with what the accountant must settle.
void PostingBatches::keep(const CustomerRow& customer) {
    const std::vector<const EarlierDocument*> kept = plan_.kept(customer, choice_);
    for (const EarlierDocument* document : kept)
        summary_.kept.push_back({document->kind, document->number, customer.id, customer.name,
                                 document->amount, document->usage});
    for (const PostingSummary::InUseDifference& difference : plan_.differences(customer))
        summary_.differences.push_back(difference);
    if (kept.empty())
        ++summary_.skipped;
}
