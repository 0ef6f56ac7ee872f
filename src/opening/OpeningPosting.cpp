#include "opening/OpeningPosting.h"

#include "datamod/TSimpleDataMod.h"
#include "opening/CustomerWalk.h"
#include "opening/OpeningDocuments.h"
#include "opening/OpeningObserver.h"
#include "opening/OpeningTotals.h"
#include "opening/PlaceholderProduct.h"
#include "opening/PostingStopped.h"
#include "opening/RunLock.h"
#include "sql/TransactionScope.h"

#include <QScopeGuard>

OpeningPosting::OpeningPosting(const PostingContext& context)
    : context_(context)
    , numbers_(context_)
    , bills_(context_, [this] { return numbers_.next(); })
    , receipts_(context_) {}

PostingRun OpeningPosting::run() {
    PostingRun outcome;
    outcome.customers = context_.customers.recordCount();
    // Two postings at once would each write every customer's documents, or
    // one would delete what the other is writing.
    PostingLock lock(context_.dataModule.SQLConnection1.params());
    if (!acquireForRun(lock, context_.observer, QStringLiteral("確定開帳")))
        return outcome;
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
// how far the run got.
void OpeningPosting::postEveryCustomer(PostingRun& outcome) {
    outcome.started = QDateTime::currentDateTime();
    OpeningObserver& observer = context_.observer;
    context_.dataModule.setLockWaitHandler([&observer] {
        observer.waiting();
        if (observer.cancelled())
            throw CancelledWhileWaiting();
    });
    const auto noWaitHandler = qScopeGuard([this] { context_.dataModule.setLockWaitHandler({}); });
    const auto unusedNumbers = qScopeGuard([this] { numbers_.giveBackUnused(); });
    // A customer's documents go as one statement, a lone receipt as one
    // write: each is committed as it returns.
    const sql::AutocommitScope commitEachWrite(context_.dataModule.SQLConnection1);
    try {
        const bool completed =
            walkCustomers(context_, QStringLiteral("確定開帳"), outcome.done,
                          [&](int position) { postCustomer(position, outcome.summary); });
        outcome.end = completed ? PostingRun::End::Completed : PostingRun::End::Cancelled;
    } catch (const std::exception& error) {
        throw PostingStopped(error, stoppedRunNote(outcome.done, outcome.summary));
    }
}

// The one place where a customer's documents join the run's outcome.
void OpeningPosting::postCustomer(int position, PostingSummary& summary) {
    const bool owesBill = qualifies(context_.customer("BEFORE_NOTPAY"));
    bool receipt = false;
    if (owesBill) {
        summary.add(bills_.post(receipts_.due(position)));
        receipt = bills_.receiptWentAlong();
        if (receipt)
            receipts_.written(position);
    }
    receipt = receipt || receipts_.write(position);
    const double advance = openingAmount(context_.customer("BEFORE_ADVPAY"));
    const QString customer = context_.customer("CORP_ID").asText();
    const QString name = context_.customer("CORP_NAME").asText();
    if (receipt)
        summary.add(PostingSummary::Document{.kind = PostingSummary::Document::Kind::Receipt,
                                             .number = receipts_.numberAt(position),
                                             .customer = customer,
                                             .name = name,
                                             .opening = advance,
                                             .net = advance,
                                             .total = advance});
    else if (qualifies(context_.customer("BEFORE_ADVPAY"))) // an opening receipt was there already
        summary.add(PostingSummary::EarlierReceipt{customer, name, advance});
    summary.skipped += !owesBill && !receipt ? 1 : 0;
}

QString OpeningPosting::stoppedRunNote(int done, const PostingSummary& summary) const {
    return QStringLiteral("開帳於第 %1 / %2 位客戶（%3）時中止。\n")
               .arg(done + 1)
               .arg(context_.customers.recordCount())
               .arg(context_.customer("CORP_ID").asText()) +
           afterEarlyEnd(summary);
}
