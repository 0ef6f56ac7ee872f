#include "forms/OpeningPosting.h"

#include "datamod/TSimpleDataMod.h"
#include "forms/CustomerWalk.h"
#include "forms/OpeningDocuments.h"
#include "forms/OpeningTotals.h"
#include "forms/PlaceholderProduct.h"
#include "forms/PostingProgress.h"
#include "forms/PostingReport.h"
#include "forms/PostingStopped.h"
#include "forms/PostingSummary.h"
#include "forms/RunLock.h"
#include "sql/TransactionScope.h"
#include "ui/MessageBoxes.h"

#include <QGuiApplication>
#include <QScopeGuard>
#include <QScopedValueRollback>

namespace {

// What a new run does about the documents of a run that ended early: each
// one was written whole, and a new run asks before it deletes them all and
// posts every customer again.
QString afterEarlyEnd(const PostingSummary& summary) {
    if (summary.written.empty())
        return QStringLiteral("這次開帳沒有寫入任何單據。");
    return QStringLiteral("已寫入的 %1 張銷貨單、%2 張預收單均完整保留。\n"
                          "重新執行「確定開帳」時，會先詢問並刪除期初單據，再重新開帳。")
        .arg(summary.bills())
        .arg(summary.receipts());
}

} // namespace

OpeningPosting::OpeningPosting(const PostingContext& context, QWidget* window)
    : context_(context)
    , window_(window)
    , bills_(context, OpeningBills::drawnNumbers(context))
    , receipts_(context) {}

OpeningPosting::Outcome OpeningPosting::run() {
    // Two postings at once would each write every customer's documents, or
    // one would delete what the other is writing.
    PostingLock lock(context_.dataModule.SQLConnection1.params());
    if (!acquireForRun(lock, context_.messageBoxes, QStringLiteral("確定開帳")))
        return Outcome::TurnedAway;
    if (opening::documentsExist(context_.query)) {
        if (!context_.messageBoxes.question(QStringLiteral("Confirm"),
                                            QStringLiteral("期初開帳已執行確定重新開帳 ?")))
            return Outcome::Declined;
        deleteOpeningDocuments();
    }
    ensurePlaceholderProduct(context_.query);
    postEveryCustomer();
    return Outcome::Ended;
}

bool OpeningPosting::stopForClose() {
    if (!progress_)
        return false;
    closing_ = true;
    progress_->cancel();
    return true;
}

void OpeningPosting::deleteOpeningDocuments() {
    sql::TransactionScope transaction(context_.dataModule.SQLConnection1);
    opening::deleteDocuments(context_.query);
    transaction.commit();
}

void OpeningPosting::postEveryCustomer() {
    PostingSummary summary;
    const QDateTime started = QDateTime::currentDateTime();
    if (const std::optional<int> cancelledAfter = postUnderProgress(summary)) {
        reportCancelledRun(*cancelledAfter, summary, started);
        return;
    }
    if (closing_) // a logout or terminate signal is not held up by a box
        return;
    PostingReport(context_, summary, started, context_.customers.recordCount())
        .offer(context_.messageBoxes, QGuiApplication::applicationDisplayName(),
               QStringLiteral("期初帳款開立完成..!"), summary.counts(), summary.refusals());
}

// Posts every customer under the progress dialog; the customers done when
// the clerk cancelled, nothing when all were posted. The dialog is gone
// before the completion box shows. An error that ends the run reaches the
// caller with how far the run got.
std::optional<int> OpeningPosting::postUnderProgress(PostingSummary& summary) {
    PostingProgress progress(window_, context_.customers.recordCount(), QStringLiteral("確定開帳"));
    const QScopedValueRollback running(progress_, &progress);
    context_.dataModule.setLockWaitHandler([&progress] {
        progress.keepResponsive();
        if (progress.wasCanceled())
            throw CancelledWhileWaiting();
    });
    const auto noWaitHandler = qScopeGuard([this] { context_.dataModule.setLockWaitHandler({}); });
    // The receipts are single writes, each committed as it is written.
    const sql::AutocommitScope receiptWrites(context_.dataModule.SQLConnection1);
    int done = 0;
    try {
        if (walkCustomers(context_, progress, done,
                          [&](int position) { postCustomer(position, summary); }))
            return std::nullopt;
        return done;
    } catch (const std::exception& error) {
        throw PostingStopped(error, stoppedRunNote(done, summary));
    }
}

void OpeningPosting::postCustomer(int position, PostingSummary& summary) {
    const bool owesBill = qualifies(context_.customer("BEFORE_NOTPAY"));
    if (owesBill)
        bills_.post(summary);
    const bool receipt = receipts_.write(position);
    const double advance = openingAmount(context_.customer("BEFORE_ADVPAY"));
    const QString customer = context_.customer("CORP_ID").asText();
    const QString name = context_.customer("CORP_NAME").asText();
    if (receipt)
        summary.written.push_back({.kind = PostingSummary::Document::Kind::Receipt,
                                   .number = receipts_.numberAt(position),
                                   .customer = customer,
                                   .name = name,
                                   .opening = advance,
                                   .net = advance,
                                   .total = advance});
    else if (advance > 0) // the customer's opening receipt was there already
        summary.earlierReceipts.push_back({customer, name, advance});
    summary.skipped += !owesBill && !receipt ? 1 : 0;
}

void OpeningPosting::reportCancelledRun(int done, const PostingSummary& summary,
                                        const QDateTime& started) {
    if (closing_)
        return;
    PostingReport(context_, summary, started, done)
        .offer(context_.messageBoxes, QGuiApplication::applicationDisplayName(),
               QStringLiteral("開帳已取消：已處理 %1 / %2 位客戶。\n")
                       .arg(done)
                       .arg(context_.customers.recordCount()) +
                   afterEarlyEnd(summary),
               {}, {});
}

QString OpeningPosting::stoppedRunNote(int done, const PostingSummary& summary) const {
    return QStringLiteral("開帳於第 %1 / %2 位客戶（%3）時中止。\n")
               .arg(done + 1)
               .arg(context_.customers.recordCount())
               .arg(context_.customer("CORP_ID").asText()) +
           afterEarlyEnd(summary);
}
