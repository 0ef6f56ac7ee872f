#include "opening/OpeningCheck.h"

#include "datamod/Numbering.h"
#include "datamod/TSimpleDataMod.h"
#include "opening/CustomerWalk.h"
#include "opening/EarlierOpening.h"
#include "opening/ListRefresh.h"
#include "opening/OpeningDocuments.h"
#include "opening/OpeningTotals.h"
#include "opening/PlaceholderProduct.h"
#include "opening/PostingLock.h"
#include "opening/Refusal.h"
#include "opening/SuiteTables.h"
#include "sql/TransactionScope.h"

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

// Where a part of the rehearsal begins, to be undone alone: the whole
// rehearsal (OPENING_REHEARSAL), or a customer's bill (OPENING_CHECK), whose
// work the database refuses as the posting's own transaction per bill would
// be. Each bill's replaces the one before, whose work then belongs to the
// rehearsal's.
class Savepoint final {
public:
    Savepoint(sql::SQLQuery& query, const char* name)
        : query_(query)
        , name_(QLatin1String(name)) {
        query_.setSql(QStringLiteral("SAVEPOINT ") + name_);
        query_.execSql();
    }

    Savepoint(const Savepoint&) = delete;
    Savepoint& operator=(const Savepoint&) = delete;

    void undo() {
        query_.setSql(QStringLiteral("ROLLBACK TO SAVEPOINT ") + name_);
        query_.execSql();
    }

private:
    sql::SQLQuery& query_;
    QString name_;
};

} // namespace

OpeningCheck::OpeningCheck(const RunContext& context)
    : context_(context)
    , bills_(context_, counterAhead(context_))
    , receipts_(context_) {}

std::optional<CheckFindings> OpeningCheck::run() {
    // A check beside a posting would judge documents that are coming and
    // going; the lock is held only while the check runs.
    PostingLock lock(context_.dataModule.SQLConnection1.params());
    if (!lock.acquireFor(RunKind::Check, context_.observer) ||
        !refreshedListAgreed(context_, RunKind::Check))
        return std::nullopt;
    findings_ = CheckFindings();
    findings_.customers = context_.customers.count();
    findings_.run = {
        {QStringLiteral("檢查時間"), opening::stampText(QDateTime::currentDateTime())}};
    for (const auto& ranBy : opening::runBy(context_.dataModule))
        findings_.run.push_back(ranBy);
    // Never committed: everything the check writes goes with its end. Undone
    // to a savepoint before that: the server then removes each record and its
    // index entries at once, however many. A rollback alone undoes only while
    // the transaction's undo log is small; past it, it marks the transaction
    // dead and leaves its records for the posting that follows to back out.
    const sql::TransactionScope rehearsal(context_.dataModule.SQLConnection1);
    Savepoint everything(context_.query, "OPENING_REHEARSAL");
    const EarlierOpening earlier = EarlierOpening::read(context_.query);
    const RerunPlan plan(context_.customers, earlier);
    findings_.replacesEarlier = !earlier.empty();
    if (findings_.replacesEarlier) {
        findings_.groups = plan.groupsText();
        findings_.inUse = earlier.inUseCount();
        EarlierOpening::remove(context_.query, plan.deletions(RerunChoice::RepostAll));
    }
    ensurePlaceholderProduct(context_.query);

    findings_.cancelled = !walkCustomers(context_, RunKind::Check, findings_.checked,
                                         [&](const CustomerRow& customer, int position) {
                                             checkCustomer(plan, customer, position);
                                         });
    everything.undo();
    return findings_;
}

// The check rehearses a re-post of every customer whose documents are not in
// use, and says what a correction of only the changed customers would do.
void OpeningCheck::checkCustomer(const RerunPlan& plan, const CustomerRow& customer, int position) {
    if (findings_.replacesEarlier)
        predict(plan, customer);
    if (!plan.posts(customer, RerunChoice::RepostAll))
        return;
    if (qualifies(customer.receivable))
        checkBill(customer);
    if (qualifies(customer.advance))
        checkReceipt(customer, position);
}

// A bill that cannot be built ends a posting; one that the database refuses
// to store is reported and the posting goes on.
void OpeningCheck::checkBill(const CustomerRow& customer) {
    Savepoint savepoint(context_.query, "OPENING_CHECK");
    QString number;
    if (const auto reason = refusalOf([&] { number = bills_.build(customer); })) {
        savepoint.undo();
        refuse(customer, opening::billKind(), number, *reason, true);
        return;
    }
    if (const auto reason = refusalOf([this] { bills_.write(); })) {
        savepoint.undo();
        refuse(customer, opening::billKind(), number, *reason, false);
        return;
    }
    const dataset::ClientDataSet& master = context_.bill.master;
    ++findings_.bills;
    findings_.billTotal += master.value(QStringLiteral("TOTAL_TOTAMT")).asNumber(0);
    findings_.billTax += master.value(QStringLiteral("TOTAL_TAXAMT")).asNumber(0);
}

// A receipt that the database refuses ends a posting. Its one insert is
// undone by the database itself when refused: no savepoint needed.
void OpeningCheck::checkReceipt(const CustomerRow& customer, int position) {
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

void OpeningCheck::predict(const RerunPlan& plan, const CustomerRow& customer) {
    const CustomerGroup group = plan.groupOf(customer);
    if (group == CustomerGroup::Unchanged)
        return;
    QStringList numbers;
    for (const EarlierDocument* document : plan.documentsOf(customer))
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
        for (const PostingSummary::InUseDifference& difference : plan.differences(customer))
            detail +=
                QStringLiteral("%1 %2：%3；清單 %4，單據 %5，差額 %6 須以調整單處理。")
                    .arg(opening::kindName(difference.kind), difference.number,
                         difference.usage.isEmpty() ? QStringLiteral("未使用") : difference.usage)
                    .arg(difference.listAmount)
                    .arg(difference.documentAmount)
                    .arg(difference.difference());
        if (detail.isEmpty())
            detail = QStringLiteral("單據已被其他作業使用，保留不動；金額與清單相同。");
    }
    findings_.predictions.push_back(
        {customer.id, customer.name, RerunPlan::groupName(group), numbers.join(u' '), detail});
}

void OpeningCheck::refuse(const CustomerRow& customer, const QString& document,
                          const QString& number, const QString& reason, bool endsRun) {
    findings_.refusals.push_back({customer.id, customer.name, document, number, reason, endsRun});
}
