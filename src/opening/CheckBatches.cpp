/*
 * Rehearses a posting customer by customer and records in the findings what would be stored, what
 * would be refused and, where earlier documents would be replaced, what a correction would do.
 * take() sends a customer down one of three ways: queued for the batch, written alone at once, or
 * merely counted as done. Queued customers come back through settle(), which counts what the batch
 * stored and hands the rest to checkAlone(). Both ways end in the same counters, so a document
 * must be counted by just one of countStored(), checkBill() and checkReceipt().
 */
#include "opening/CheckBatches.h"

#include "datamod/Numbering.h"
#include "datamod/TSimpleDataMod.h"
#include "opening/OpeningDocuments.h"
#include "opening/OpeningTotals.h"
#include "opening/Refusal.h"
#include "opening/Savepoint.h"
#include "opening/SuiteTables.h"

namespace {

using Outcome = DocumentBatch::Outcome;

// The numbers a posting would draw: the date's counter from its next value
// on, as bill numbering hands them out, read once and never moved.
OpeningBills::NumberSource counterAhead(const RunContext& context) {
    // The counter is read when the first number is asked for, not when the source is made. With a
    // next value of 12 the calls use 12, 13, 14; a number handed out does not come back, even if
    // its bill is not stored. The context is held by reference and must outlive the source.
    return [&context, next = std::optional<std::int64_t>()]() mutable {
        if (!next)
            next = nextCounter(context.query, suite_tables::billCounters,
                               opening::dateText(context.baseDate));
        return opening::documentNumber(context.baseDate, (*next)++);
    };
}

} // namespace

// The context, plan and findings are kept as references, so they must outlive this object. The
// batch gets the context's own connection, which keeps its writes in the same transaction as the
// ones made alone.
CheckBatches::CheckBatches(const RunContext& context, const RerunPlan& plan,
                           CheckFindings& findings)
    : CustomerBatches(context.dataModule.SQLConnection1)
    , context_(context)
    , plan_(plan)
    , findings_(findings)
    , bills_(context, counterAhead(context))
    , receipts_(context) {}

// The check rehearses a re-post of every customer whose documents are not in
// use, and says what a correction of only the changed customers would do.
void CheckBatches::take(const CustomerRow& customer, int position) {
    // Comes before anything is prepared, so that the documents of an earlier row with the same id
    // are settled by then.
    makeRoomFor(customer);
    if (findings_.replacesEarlier)
        predict(customer);
    // The prediction above is made whether or not the customer posts; this choice decides only
    // what is rehearsed.
    if (!plan_.posts(customer, RerunChoice::RepostAll)) {
        // While others wait, a customer that stores nothing queues too, so that done() advances in
        // list order. It carries no bill and no receipt, hence gets no entry in the batch, and
        // settle() passes over it.
        if (pending())
            enqueue({.customer = customer, .position = position});
        else
            settledAtOnce();
    } else if (receipts_.refuses(customer, position)) {
        // checkAlone() writes immediately, so the customers ahead must be stored and settled
        // first. The Taken passed on has no prepared documents; checkAlone() works from the
        // customer row instead.
        flush();
        checkAlone({.customer = customer, .position = position, .posts = true}, std::nullopt);
        settledAtOnce();
    } else {
        enqueue(prepared(customer, position));
    }
}

// Either document may be absent: the bill depends on the receivable, and due() decides about the
// receipt. With neither, the customer still queues and is settled without an outcome.
CheckBatches::Taken CheckBatches::prepared(const CustomerRow& customer, int position) {
    Taken taken{.customer = customer, .position = position, .posts = true};
    if (qualifies(customer.receivable))
        taken.bill = bills_.prepare(customer);
    taken.receipt = receipts_.due(customer, position);
    return taken;
}

void CheckBatches::settle(const Taken& taken, std::optional<Outcome> outcome) {
    if (!taken.posts)
        return;
    // No outcome means the batch had nothing to store for this customer. Treating it as Stored is
    // harmless, because countStored() then finds neither bill nor receipt and adds nothing.
    switch (outcome.value_or(Outcome::Stored)) {
    case Outcome::Stored:
        countStored(taken);
        return;
    // The prepared number is known to be in use, so it is not offered as the first try again.
    case Outcome::BillNumberTaken:
        checkAlone(taken, std::nullopt);
        return;
    // forget() has to run before checkAlone() below, which writes the receipt through the same
    // receipts_ object.
    case Outcome::ReceiptsChanged:
        receipts_.forget();
        break;
    // Refused also stands for a statement that failed as a whole, so the customer itself may be
    // fine and is tried alone. NotTried does not arrive here: flush() stops before such a customer
    // and keeps it for the next batch.
    case Outcome::Refused:
    case Outcome::NotTried:
        break;
    }
    // The prepared number is offered again, so a retry need not draw another from the counter.
    checkAlone(taken, taken.bill ? std::optional(taken.bill->document.number) : std::nullopt);
}

void CheckBatches::countStored(const Taken& taken) {
    if (taken.bill) {
        ++findings_.bills;
        findings_.billTotal += taken.bill->document.total;
        findings_.billTax += taken.bill->document.tax;
    }
    // The batch wrote this receipt without going through receipts_.write(), so receipts_ is told
    // of it here.
    if (taken.receipt) {
        receipts_.written(taken.customer, taken.position);
        ++findings_.receipts;
        findings_.receiptTotal += taken.customer.advance;
    }
}

// The customer's bill written alone, under `firstTry` when it is free, then
// its receipt.
void CheckBatches::checkAlone(const Taken& taken, const std::optional<QString>& firstTry) {
    // The amounts are tested again rather than taken.bill and taken.receipt, which are empty for a
    // customer that take() sent here directly. The receipt is tried even when the bill was
    // refused.
    if (qualifies(taken.customer.receivable))
        checkBill(taken.customer, firstTry);
    if (qualifies(taken.customer.advance))
        checkReceipt(taken.customer, taken.position);
}

// A bill that cannot be built ends a posting; one that the database refuses
// to store is reported and the posting goes on.
void CheckBatches::checkBill(const CustomerRow& customer, const std::optional<QString>& firstTry) {
    Savepoint savepoint(context_.query, "OPENING_CHECK");
    QString number;
    // If build() fails, the assignment is not reached and the refusal is listed with an empty
    // number.
    if (const auto reason = refusalOf([&] { number = bills_.build(customer, firstTry); })) {
        savepoint.undo();
        refuse(customer, opening::billKind(), number, *reason, true);
        return;
    }
    // Rolling back to the savepoint removes what a half-done write left behind, so the customers
    // after this one are checked in a usable transaction.
    if (const auto reason = refusalOf([this] { bills_.write(); })) {
        savepoint.undo();
        refuse(customer, opening::billKind(), number, *reason, false);
        return;
    }
    // Reached only when the bill was both built and written. The totals come from the master
    // buffer here, while countStored() takes them from the prepared document.
    const dataset::ClientDataSet& master = context_.bill.master;
    ++findings_.bills;
    findings_.billTotal += master.value(QStringLiteral("TOTAL_TOTAMT")).asNumber(0);
    findings_.billTax += master.value(QStringLiteral("TOTAL_TAXAMT")).asNumber(0);
}

// A receipt that the database refuses ends a posting. Its one insert is
// undone by the database itself when refused: no savepoint needed.
void CheckBatches::checkReceipt(const CustomerRow& customer, int position) {
    bool written = false;
    if (const auto reason = refusalOf([&] { written = receipts_.write(customer, position); })) {
        refuse(customer, opening::receiptKind(), receipts_.numberAt(position), *reason, true);
        return;
    }
    if (!written)
        return;
    ++findings_.receipts;
    findings_.receiptTotal += customer.advance;
}

void CheckBatches::predict(const CustomerRow& customer) {
    const CustomerGroup group = plan_.groupOf(customer);
    // An unchanged customer gets no prediction at all, so its absence from the list means a
    // correction leaves it as it is.
    if (group == CustomerGroup::Unchanged)
        return;
    QStringList numbers;
    for (const EarlierDocument* document : plan_.documentsOf(customer))
        numbers.append(document->number);
    QString detail;
    switch (group) {
    case CustomerGroup::Changed:
        detail = QStringLiteral("清單金額與期初單據不同：更正時刪除後重新開立。");
        break;
    case CustomerGroup::New:
        detail = QStringLiteral("尚無期初單據：更正時開立。");
        break;
    case CustomerGroup::Removed:
        detail = QStringLiteral("清單已無期初金額：更正時刪除其期初單據。");
        break;
    default:
        // A customer may differ in more than one document; the sentences are joined into one
        // detail. The texts fill %1 to %3 together, then each amount fills the lowest marker left.
        for (const PostingSummary::InUseDifference& difference : plan_.differences(customer))
            detail +=
                QStringLiteral("%1 %2：%3；清單 %4，單據 %5，差額 %6 須以調整單處理。")
                    .arg(opening::kindName(difference.kind), difference.number,
                         difference.usage.isEmpty() ? QStringLiteral("未使用") : difference.usage)
                    .arg(difference.listAmount)
                    .arg(difference.documentAmount)
                    .arg(difference.difference());
        // No difference was found, so the detail says that the documents stay and the amounts
        // agree.
        if (detail.isEmpty())
            detail = QStringLiteral("單據已被其他作業使用，保留不動；金額與清單相同。");
    }
    findings_.predictions.push_back(
        {customer.id, customer.name, RerunPlan::groupName(group), numbers.join(u' '), detail});
}

// endsRun is only recorded: the check itself goes on to the next customer, so one run can list
// several refusals that would each stop a posting.
void CheckBatches::refuse(const CustomerRow& customer, const QString& document,
                          const QString& number, const QString& reason, bool endsRun) {
    findings_.refusals.push_back({customer.id, customer.name, document, number, reason, endsRun});
}
