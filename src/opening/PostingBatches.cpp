#include "opening/PostingBatches.h"

#include "datamod/TSimpleDataMod.h"
#include "opening/EarlierOpening.h"
#include "opening/OpeningTotals.h"

PostingBatches::PostingBatches(const RunContext& context, const RerunPlan& plan, RerunChoice choice,
                               PostingSummary& summary)
    : CustomerBatches(context, plan, choice, [this] { return numbers_.next(); })
    , summary_(summary)
    , numbers_(context) {}

void PostingBatches::stored(const Taken& taken) {
    if (taken.receipt)
        receipts().written(taken.customer, taken.position);
    record(taken,
           taken.bill ? std::optional<PostingSummary::BillOutcome>(taken.bill->document)
                      : std::nullopt,
           taken.receipt.has_value());
}

void PostingBatches::storeAlone(const Taken& taken, const std::optional<QString>& firstTry) {
    std::optional<PostingSummary::BillOutcome> bill;
    if (qualifies(taken.customer.receivable))
        bill = bills().post(taken.customer, firstTry);
    record(taken, bill, receipts().write(taken.customer, taken.position));
}

// The one place where a customer's documents join the run's outcome.
void PostingBatches::record(const Taken& taken,
                            const std::optional<PostingSummary::BillOutcome>& bill, bool receipt) {
    const CustomerRow& customer = taken.customer;
    if (bill)
        summary_.add(*bill);
    if (receipt)
        summary_.add(PostingSummary::Document{.kind = PostingSummary::Document::Kind::Receipt,
                                              .number = receipts().numberAt(taken.position),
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
    const std::vector<const EarlierDocument*> kept = plan().kept(customer, choice());
    for (const EarlierDocument* document : kept)
        summary_.kept.push_back({document->kind, document->number, customer.id, customer.name,
                                 document->amount, document->usage});
    for (const PostingSummary::InUseDifference& difference : plan().differences(customer))
        summary_.differences.push_back(difference);
    if (kept.empty())
        ++summary_.skipped;
}
