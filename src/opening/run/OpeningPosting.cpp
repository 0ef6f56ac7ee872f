#include "opening/run/OpeningPosting.h"

#include "datamod/LockWaitScope.h"
#include "datamod/TSimpleDataMod.h"
#include "opening/OpeningObserver.h"
#include "opening/PostingRefused.h"
#include "opening/PostingStopped.h"
#include "opening/documents/PlaceholderProduct.h"
#include "opening/run/RunPreamble.h"
#include "opening/store/CustomerWalk.h"
#include "opening/store/GoneCustomers.h"
#include "opening/store/PostingBatches.h"
#include "sql/DatabaseError.h"
#include "sql/TransactionScope.h"

OpeningPosting::OpeningPosting(const RunContext& context)
    : context_(context) {}

namespace {

PostingRun::End endOf(RunPreamble::End end) {
    switch (end) {
    case RunPreamble::End::TurnedAway:
        return PostingRun::End::TurnedAway;
    case RunPreamble::End::ListDeclined:
        return PostingRun::End::ListDeclined;
    case RunPreamble::End::Declined:
        return PostingRun::End::Declined;
    default:
        return PostingRun::End::Unchanged;
    }
}

} // namespace

PostingRun OpeningPosting::run() {
    PostingRun outcome;
    outcome.customers = context_.customers.count();
    // Two postings at once would each write every customer's documents, or
    // one would delete what the other is writing.
    RunPreamble preamble(context_, RunKind::Posting);
    std::optional<RunPreamble::End> end = preamble.admit();
    outcome.customers = context_.customers.count();
    if (!end)
        end = preamble.plan();
    if (end) {
        outcome.end = endOf(*end);
        return outcome;
    }
    outcome.toReplace = preamble.rerunPlan().toReplace(preamble.choice());
    ensurePlaceholderProduct(context_.query);
    postEveryCustomer(outcome, preamble.rerunPlan(), preamble.choice());
    return outcome;
}

// Posts every customer under the observer's progress, which is gone before
// the outcome is shown. An error that ends the run reaches the caller with
// how far the run got; the numbers drawn and not used go back as it ends.
void OpeningPosting::postEveryCustomer(PostingRun& outcome, const RerunPlan& plan,
                                       RerunChoice choice) {
    outcome.started = QDateTime::currentDateTime();
    OpeningObserver& observer = context_.observer;
    const LockWaitScope cancellableWaits(context_.dataModule, [&observer] {
        observer.waiting();
        if (observer.cancelled())
            throw CancelledWhileWaiting();
    });
    // Documents in use of customers gone from the list stay too: the list
    // asks for nothing of them.
    for (const EarlierDocument* document : plan.inUseOfGoneCustomers()) {
        outcome.summary.kept.push_back({document->kind, document->number, document->customer,
                                        QString(), document->amount, document->usage,
                                        document->date});
        outcome.summary.differences.push_back({.kind = document->kind,
                                               .number = document->number,
                                               .usage = document->usage,
                                               .customer = document->customer,
                                               .name = QString(),
                                               .documents = 1,
                                               .documentAmount = document->amount,
                                               .listed = 0,
                                               .listAmount = 0});
    }
    PostingBatches batches(context_, plan, choice, outcome.summary);
    // Each batch, and each customer stored alone, is committed as it
    // returns; a document that another window is changing is not waited
    // for, but kept.
    const sql::AutocommitScope commitEachWrite(context_.dataModule.SQLConnection1,
                                               sql::WaitAtMost{1});
    try {
        if (plan.hasEarlier())
            removeGoneCustomers(context_, plan, outcome.summary);
        const bool completed = walkCustomers(context_, RunKind::Posting, batches);
        outcome.done = batches.done();
        outcome.end = completed ? PostingRun::End::Completed : PostingRun::End::Cancelled;
    } catch (const sql::DatabaseError& error) {
        throw PostingStopped(error, stoppedRunNote(outcome, batches.done()));
    } catch (const PostingRefused& error) {
        throw PostingStopped(error, stoppedRunNote(outcome, batches.done()));
    }
}

QString OpeningPosting::stoppedRunNote(const PostingRun& outcome, int done) const {
    const QString at = done < context_.customers.count()
                           ? QStringLiteral("第 %1 / %2 位客戶（%3）")
                                 .arg(done + 1)
                                 .arg(context_.customers.count())
                                 .arg(context_.customers.at(done).id)
                           : QStringLiteral("刪除清單已無的客戶的期初單據");
    return QStringLiteral("開帳於%1時中止。\n").arg(at) + afterEarlyEnd(outcome);
}
