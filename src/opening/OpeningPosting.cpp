#include "opening/OpeningPosting.h"

#include "datamod/LockWaitScope.h"
#include "datamod/TSimpleDataMod.h"
#include "opening/CustomerWalk.h"
#include "opening/OpeningDocuments.h"
#include "opening/OpeningObserver.h"
#include "opening/PlaceholderProduct.h"
#include "opening/PostingLock.h"
#include "opening/PostingRefused.h"
#include "opening/PostingStopped.h"
#include "opening/RunNumbers.h"
#include "sql/DatabaseError.h"
#include "sql/TransactionScope.h"

OpeningPosting::OpeningPosting(const RunContext& context)
    : context_(context) {}

PostingRun OpeningPosting::run() {
    PostingRun outcome;
    outcome.customers = context_.customers.count();
    // Two postings at once would each write every customer's documents, or
    // one would delete what the other is writing.
    PostingLock lock(context_.dataModule.SQLConnection1.params());
    if (!lock.acquireFor(RunKind::Posting, context_.observer)) {
        outcome.end = PostingRun::End::TurnedAway;
        return outcome;
    }
    if (opening::documentsExist(context_.query)) {
        if (!context_.observer.confirmRerun()) {
            outcome.end = PostingRun::End::Declined;
            return outcome;
        }
        deleteOpeningDocuments();
    }
    ensurePlaceholderProduct(context_.query);
    postEveryCustomer(outcome);
    return outcome;
}

void OpeningPosting::deleteOpeningDocuments() {
    sql::TransactionScope transaction(context_.dataModule.SQLConnection1);
    opening::deleteDocuments(context_.query);
    transaction.commit();
}

// Posts every customer under the observer's progress, which is gone before
// the outcome is shown. An error that ends the run reaches the caller with
// how far the run got; the numbers drawn and not used go back as it ends.
void OpeningPosting::postEveryCustomer(PostingRun& outcome) {
    outcome.started = QDateTime::currentDateTime();
    OpeningObserver& observer = context_.observer;
    const LockWaitScope cancellableWaits(context_.dataModule, [&observer] {
        observer.waiting();
        if (observer.cancelled())
            throw CancelledWhileWaiting();
    });
    Steps steps(context_);
    // A customer's documents go as one statement, a lone receipt as one
    // write: each is committed as it returns.
    const sql::AutocommitScope commitEachWrite(context_.dataModule.SQLConnection1);
    try {
        const bool completed =
            walkCustomers(context_, RunKind::Posting, outcome.done,
                          [&](const CustomerRow& customer, int position) {
                              postCustomer(steps, customer, position, outcome.summary);
                          });
        outcome.end = completed ? PostingRun::End::Completed : PostingRun::End::Cancelled;
    } catch (const sql::DatabaseError& error) {
        throw PostingStopped(error, stoppedRunNote(outcome.done, outcome.summary));
    } catch (const PostingRefused& error) {
        throw PostingStopped(error, stoppedRunNote(outcome.done, outcome.summary));
    }
}

// The one place where a customer's documents join the run's outcome.
void OpeningPosting::postCustomer(Steps& steps, const CustomerRow& customer, int position,
                                  PostingSummary& summary) {
    const bool owesBill = qualifies(customer.receivable);
    bool receipt = false;
    if (owesBill) {
        const OpeningBills::Posted posted =
            steps.bills.post(customer, steps.receipts.due(customer, position));
        summary.add(posted.bill);
        receipt = posted.receiptWentAlong;
        if (receipt)
            steps.receipts.written(customer, position);
    }
    receipt = receipt || steps.receipts.write(customer, position);
    if (receipt)
        summary.add(PostingSummary::Document{.kind = PostingSummary::Document::Kind::Receipt,
                                             .number = steps.receipts.numberAt(position),
                                             .customer = customer.id,
                                             .name = customer.name,
                                             .opening = customer.advance,
                                             .net = customer.advance,
                                             .total = customer.advance});
    else if (qualifies(customer.advance)) // an opening receipt was there already
        summary.add(PostingSummary::EarlierReceipt{customer.id, customer.name, customer.advance});
    summary.skipped += !owesBill && !receipt ? 1 : 0;
}

QString OpeningPosting::stoppedRunNote(int done, const PostingSummary& summary) const {
    return QStringLiteral("開帳於第 %1 / %2 位客戶（%3）時中止。\n")
               .arg(done + 1)
               .arg(context_.customers.count())
               .arg(context_.customers.at(done).id) +
           afterEarlyEnd(summary);
}
