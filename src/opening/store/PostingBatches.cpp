#include "opening/store/PostingBatches.h"

#include "datamod/TSimpleDataMod.h"
#include "opening/OpeningObserver.h"
#include "opening/OpeningTotals.h"
#include "opening/plan/EarlierOpening.h"
#include "opening/store/GoneCustomers.h"
#include "sql/DatabaseError.h"
#include "sql/TransactionScope.h"

namespace {

// A removal waits this long for another transaction's lock before it takes
// the document as held.
constexpr sql::WaitAtMost heldDocumentWait{1};

} // namespace

PostingBatches::PostingBatches(const RunContext& context, const RerunPlan& plan, RerunChoice choice,
                               PostingSummary& summary)
    : CustomerBatches(context, plan, choice, [this] { return numbers_.next(); })
    , context_(context)
    , summary_(summary)
    , numbers_(context) {}

void PostingBatches::stored(const Taken& taken) {
    std::optional<QString> receipt;
    if (taken.receipt) {
        receipts().written(taken.customer, *taken.receipt);
        receipt = AdvanceReceipts::numberOf(*taken.receipt);
    }
    summary_.replacedCustomers += taken.replaced.empty() ? 0 : 1;
    record(taken,
           taken.bill ? std::optional<PostingSummary::BillOutcome>(taken.bill->document)
                      : std::nullopt,
           receipt);
}

void PostingBatches::storeAlone(const Taken& taken, const std::optional<QString>& firstTry) {
    if (taken.replaced.empty()) {
        std::optional<PostingSummary::BillOutcome> bill;
        if (qualifies(taken.customer.receivable))
            bill = bills().post(taken.customer, firstTry);
        record(taken, bill, receipts().write(taken.customer, taken.position));
        return;
    }
    const Replacement replacement = replaceAlone(taken, firstTry);
    if (replacement.removal != EarlierOpening::Removal::Removed) {
        keptInUse(taken, replacement.removal);
        return;
    }
    if (replacement.bill &&
        std::holds_alternative<PostingSummary::RefusedBill>(*replacement.bill)) {
        // Its earlier documents stay, as if the run had not come to it.
        context_.observer.billRefused(
            std::get<PostingSummary::RefusedBill>(*replacement.bill).reason);
        summary_.add(*replacement.bill);
        return;
    }
    ++summary_.replacedCustomers;
    record(taken, replacement.bill, replacement.receipt);
}

// The removal of the earlier documents, the bill and the receipt in one
// transaction: a refused bill undoes the removal, and an error that ends the
// run leaves the customer as it was.
PostingBatches::Replacement PostingBatches::replaceAlone(const Taken& taken,
                                                         const std::optional<QString>& firstTry) {
    sql::TransactionScope transaction(context_.dataModule.SQLConnection1, heldDocumentWait);
    Replacement done{.removal = EarlierOpening::removeUnlessInUse(context_.query, taken.replaced)};
    if (done.removal != EarlierOpening::Removal::Removed)
        return done;
    const CustomerRow& customer = taken.customer;
    if (qualifies(customer.receivable)) {
        const QString number = bills().build(customer, firstTry);
        try {
            bills().write();
        } catch (const sql::DatabaseError& error) {
            done.bill = PostingSummary::RefusedBill{.customer = customer.id,
                                                    .number = number,
                                                    .name = customer.name,
                                                    .receivable = customer.receivable,
                                                    .reason = error.message()};
            return done;
        }
        done.bill = bills().built(customer, number);
    }
    done.receipt = receipts().write(customer, taken.position);
    transaction.commit();
    return done;
}

// The one place where a customer's documents join the run's outcome.
void PostingBatches::record(const Taken& taken,
                            const std::optional<PostingSummary::BillOutcome>& bill,
                            const std::optional<QString>& receipt) {
    const CustomerRow& customer = taken.customer;
    if (bill)
        summary_.add(*bill);
    if (receipt) {
        summary_.add(receipts().document(customer, *receipt));
        const QString positionNumber = receipts().numberAt(taken.position);
        if (*receipt != positionNumber)
            summary_.renumbered.push_back({customer.id, positionNumber, *receipt});
    } else if (qualifies(customer.advance)) { // an opening receipt was there already
        summary_.add(PostingSummary::EarlierReceipt{customer.id, customer.name, customer.advance});
    }
    summary_.skipped += !bill && !receipt ? 1 : 0;
}

// A customer that the run does not post keeps its documents: unchanged, or
// in use with what the accountant must settle.
void PostingBatches::keep(const CustomerRow& customer) {
    const std::vector<const EarlierDocument*> kept = plan().kept(customer, choice());
    for (const EarlierDocument* document : kept)
        summary_.kept.push_back({document->kind, document->number, customer.id, customer.name,
                                 document->amount, document->usage, document->date});
    for (const PostingSummary::InUseDifference& difference : plan().differences(customer))
        summary_.differences.push_back(difference);
    if (kept.empty())
        ++summary_.skipped;
}

void PostingBatches::keptInUse(const Taken& taken, EarlierOpening::Removal why) {
    noteKeptSinceQuestion(context_, taken.customer, taken.replaced, why, summary_);
}
