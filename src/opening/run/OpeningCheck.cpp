#include "opening/run/OpeningCheck.h"

#include "datamod/TSimpleDataMod.h"
#include "opening/OpeningDocuments.h"
#include "opening/OpeningObserver.h"
#include "opening/OpeningTotals.h"
#include "opening/Savepoint.h"
#include "opening/SuiteTables.h"
#include "opening/documents/DocumentAmounts.h"
#include "opening/documents/PlaceholderProduct.h"
#include "opening/plan/EarlierOpening.h"
#include "opening/run/RunPreamble.h"
#include "opening/store/CheckBatches.h"
#include "opening/store/CustomerWalk.h"
#include "opening/store/GoneCustomers.h"
#include "sql/NumberText.h"
#include "sql/TransactionScope.h"

OpeningCheck::OpeningCheck(const RunContext& context)
    : context_(context) {}

std::optional<CheckFindings> OpeningCheck::run() {
    // A check beside a posting would judge documents that are coming and
    // going; the lock is held only while the check runs.
    RunPreamble preamble(context_, RunKind::Check);
    if (preamble.admit())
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
    // A document that another window is changing is not waited for, as the
    // posting would not.
    const sql::TransactionScope rehearsal(context_.dataModule.SQLConnection1, sql::WaitAtMost{1});
    Savepoint everything(context_.query, "OPENING_REHEARSAL");
    // The check rehearses the answer the clerk means to give.
    if (preamble.plan())
        return std::nullopt;
    const EarlierOpening& earlier = preamble.earlier();
    const RerunPlan& plan = preamble.rerunPlan();
    const RerunChoice choice = preamble.choice();
    findings_.replacesEarlier = !earlier.empty();
    if (findings_.replacesEarlier) {
        findings_.groups = plan.groupsText();
        findings_.inUse = earlier.inUseCount();
        findings_.rehearsed = choice == RerunChoice::RepostAll
                                  ? QStringLiteral("是（重新開立所有未使用的客戶）")
                                  : QStringLiteral("只更正變動的客戶");
    }
    ensurePlaceholderProduct(context_.query);

    if (plan.hasEarlier()) {
        PostingSummary removals;
        removeGoneCustomers(context_, plan, removals);
    }
    CheckBatches batches(context_, plan, choice, findings_);
    findings_.cancelled = !walkCustomers(context_, RunKind::Check, batches);
    findings_.checked = batches.done();
    everything.undo();
    for (int row = 0; row < findings_.checked; ++row)
        noteTaxCode(context_.customers.at(row));
    if (findings_.replacesEarlier) {
        for (int row = 0; row < findings_.checked; ++row)
            predict(plan, context_.customers.at(row));
    }
    return findings_;
}

// A bill that stores another tax code than the customer's: the customer's
// is no code the suite knows.
void OpeningCheck::noteTaxCode(const CustomerRow& customer) {
    if (!qualifies(customer.receivable))
        return;
    const QString note = BillTaxCode::of(customer.taxFlag).note(customer.taxFlag);
    if (!note.isEmpty())
        findings_.notes.push_back(
            {customer.id, customer.name, opening::billKind(), QString(), note});
}

// What a correction of only the changed customers would do with a customer
// checked.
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
                    .arg(sql::formatAmount(difference.listAmount))
                    .arg(sql::formatAmount(difference.documentAmount))
                    .arg(sql::formatAmount(difference.difference()));
        if (detail.isEmpty())
            detail = QStringLiteral("單據已被其他作業使用，保留不動；金額與清單相同。");
    }
    findings_.predictions.push_back(
        {customer.id, customer.name, RerunPlan::groupName(group), numbers.join(u' '), detail});
}
