#include "opening/store/CheckBatches.h"

#include "datamod/Numbering.h"
#include "datamod/TSimpleDataMod.h"
#include "opening/OpeningDocuments.h"
#include "opening/OpeningTotals.h"
#include "opening/Refusal.h"
#include "opening/Savepoint.h"
#include "opening/SuiteTables.h"
#include "opening/documents/DocumentAmounts.h"
#include "sql/NumberText.h"

namespace {

// The numbers a posting would draw: the date's counter from its next value
// on, as bill numbering hands them out, read once and never moved.
OpeningBills::NumberSource counterAhead(const RunContext& context) {
    return [&context, next = std::optional<std::int64_t>()]() mutable {
        if (!next)
            next = nextCounter(context.query, suite_tables::billCounters,
                               opening::dateText(context.baseDate));
        return opening::documentNumber(context.baseDate, (*next)++);
    };
}

} // namespace

CheckBatches::CheckBatches(const RunContext& context, const RerunPlan& plan, RerunChoice choice,
                           CheckFindings& findings)
    : CustomerBatches(context, plan, choice, counterAhead(context))
    , context_(context)
    , findings_(findings) {}

// A customer whose documents are in use is not posted: nothing to check.
void CheckBatches::keep(const CustomerRow&) {}

void CheckBatches::stored(const Taken& taken) {
    if (taken.bill)
        count(taken.bill->document);
    if (taken.receipt) {
        receipts().written(taken.customer, *taken.receipt);
        count(receipts().document(taken.customer, AdvanceReceipts::numberOf(*taken.receipt)));
    }
}

// A document the posting would write, in the totals and, where it carries
// another amount than the list's, among the notes.
void CheckBatches::count(const PostingSummary::Document& document) {
    const bool bill = document.kind == PostingSummary::Document::Kind::Bill;
    if (bill) {
        ++findings_.bills;
        findings_.billTotal += document.total;
        findings_.billTax += document.tax;
    } else {
        ++findings_.receipts;
        findings_.receiptTotal += document.total;
    }
    const AmountRule rule = AmountRule::of(context_.dataModule.SysParams);
    const QString causes =
        differenceCauses(document.opening, document.carried, document.total, rule);
    if (causes.isEmpty())
        return;
    findings_.rounding += differenceOf(document.carried, document.opening);
    findings_.taxAdded += differenceOf(document.total, document.carried);
    findings_.roundingCause = rule.roundingCause();
    findings_.notes.push_back(
        {document.customer, document.name, opening::kindName(document.kind), document.number,
         QStringLiteral("清單 %1，單據 %2：%3")
             .arg(sql::formatAmount(document.opening), sql::formatAmount(document.total), causes)});
}

// A customer that replaces earlier documents removes them after a savepoint
// that their staying in use rolls back to.
void CheckBatches::storeAlone(const Taken& taken, const std::optional<QString>& firstTry) {
    if (!taken.replaced.empty()) {
        Savepoint savepoint(context_.query, "OPENING_CHECK_REPLACED");
        const auto removal = EarlierOpening::removeUnlessInUse(context_.query, taken.replaced);
        if (removal != EarlierOpening::Removal::Removed) {
            savepoint.undo();
            keptInUse(taken, removal);
            return;
        }
    }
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
    if (const auto reason = refusalOf([&] { number = bills().build(customer, firstTry); })) {
        savepoint.undo();
        refuse(customer, opening::billKind(), number, *reason, true);
        return;
    }
    if (const auto reason = refusalOf([this] { bills().write(); })) {
        savepoint.undo();
        refuse(customer, opening::billKind(), number, *reason, false);
        return;
    }
    count(bills().built(customer, number));
}

// A receipt that the database refuses ends a posting. Its one insert is
// undone by the database itself when refused: no savepoint needed.
void CheckBatches::checkReceipt(const CustomerRow& customer, int position) {
    std::optional<QString> written;
    if (const auto reason = refusalOf([&] { written = receipts().write(customer, position); })) {
        refuse(customer, opening::receiptKind(), receipts().numberAt(position), *reason, true);
        return;
    }
    if (written)
        count(receipts().document(customer, *written));
}

// A posting would keep the customer's documents: one is in use by now.
void CheckBatches::keptInUse(const Taken& taken, EarlierOpening::Removal why) {
    QStringList numbers;
    for (const EarlierDocument* document : taken.replaced)
        numbers.append(document->number);
    findings_.predictions.push_back(
        {taken.customer.id, taken.customer.name, RerunPlan::groupName(CustomerGroup::InUse),
         numbers.join(u' '),
         why == EarlierOpening::Removal::Held
             ? QStringLiteral("單據正由其他作業修改：開帳時保留不動。")
             : QStringLiteral("單據剛被其他作業使用：開帳時保留不動。")});
}

void CheckBatches::refuse(const CustomerRow& customer, const QString& document,
                          const QString& number, const QString& reason, bool endsRun) {
    findings_.refusals.push_back({customer.id, customer.name, document, number, reason, endsRun});
}
