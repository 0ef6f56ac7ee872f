#include "opening/PostingBatches.h"

#include "datamod/TSimpleDataMod.h"
#include "opening/EarlierOpening.h"
#include "opening/OpeningTotals.h"

using Outcome = DocumentBatch::Outcome;

PostingBatches::PostingBatches(const RunContext& context, const RerunPlan& plan, RerunChoice choice,
                               PostingSummary& summary)
    : CustomerBatches(context.dataModule.SQLConnection1)
    , plan_(plan)
    , choice_(choice)
    , summary_(summary)
    , numbers_(context)
    , bills_(context, [this] { return numbers_.next(); })
    , receipts_(context) {}

void PostingBatches::take(const CustomerRow& customer, int position) {
    makeRoomFor(customer);
    if (!plan_.posts(customer, choice_)) {
        if (pending()) {
            enqueue({.customer = customer, .position = position});
        } else {
            keep(customer);
            settledAtOnce();
        }
    } else if (receipts_.refuses(customer, position)) {
        // Refused by the receipt's writer, after every customer before it.
        flush();
        postAlone({.customer = customer, .position = position, .posts = true}, std::nullopt);
        settledAtOnce();
    } else {
        enqueue(prepared(customer, position));
    }
}

PostingBatches::Taken PostingBatches::prepared(const CustomerRow& customer, int position) {
    Taken taken{.customer = customer, .position = position, .posts = true};
    if (qualifies(customer.receivable))
        taken.bill = bills_.prepare(customer);
    taken.receipt = receipts_.due(customer, position);
    return taken;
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
