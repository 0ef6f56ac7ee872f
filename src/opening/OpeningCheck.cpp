#include "opening/OpeningCheck.h"

#include "datamod/TSimpleDataMod.h"
#include "opening/CheckBatches.h"
#include "opening/CustomerWalk.h"
#include "opening/EarlierOpening.h"
#include "opening/ListRefresh.h"
#include "opening/OpeningDocuments.h"
#include "opening/OpeningTotals.h"
#include "opening/PlaceholderProduct.h"
#include "opening/PostingLock.h"
#include "opening/Savepoint.h"
#include "opening/SuiteTables.h"
#include "sql/TransactionScope.h"

OpeningCheck::OpeningCheck(const RunContext& context)
    : context_(context) {}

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

    CheckBatches batches(context_, plan, findings_);
    findings_.cancelled = !walkCustomers(context_, RunKind::Check, batches);
    findings_.checked = batches.done();
    everything.undo();
    return findings_;
}
