#include "opening/OpeningCheck.h"

#include "datamod/DocumentNumber.h"
#include "datamod/TSimpleDataMod.h"
#include "opening/CustomerWalk.h"
#include "opening/OpeningDocuments.h"
#include "opening/OpeningTotals.h"
#include "opening/PlaceholderProduct.h"
#include "opening/RunLock.h"
#include "sql/TransactionScope.h"

namespace {

// The numbers a posting would draw: the date's counter from its next value
// on, as bill numbering hands them out, read once and never moved.
OpeningBills::NumberSource counterAhead(const PostingContext& context) {
    return [&context, next = std::optional<std::int64_t>()]() mutable {
        if (!next)
            next = nextCounter(context.query, QStringLiteral("CUSTSALE_NUM"),
                               opening::dateText(context.baseDate));
        return documentNumber(opening::flag(), numberDateDigits(context.baseDate), (*next)++);
    };
}

// Everything the check writes, undone at its end.
constexpr QLatin1StringView rehearsalSavepoint("OPENING_REHEARSAL");
// What a bill wrote is undone alone when the database refuses a part of it,
// as the posting's own transaction per bill would. Each bill's replaces the
// one before, whose work then belongs to the rehearsal's.
constexpr QLatin1StringView billSavepoint("OPENING_CHECK");

} // namespace

OpeningCheck::OpeningCheck(const PostingContext& context)
    : context_(context)
    , bills_(context_, counterAhead(context_))
    , receipts_(context_) {}

std::optional<CheckFindings> OpeningCheck::run() {
    // A check beside a posting would judge documents that are coming and
    // going; the lock is held only while the check runs.
    PostingLock lock(context_.dataModule.SQLConnection1.params());
    if (!acquireForRun(lock, context_.observer, QStringLiteral("檢查")))
        return std::nullopt;
    findings_ = CheckFindings();
    findings_.customers = context_.customers.recordCount();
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
    savepoint(rehearsalSavepoint);
    findings_.replacesEarlier = opening::documentsExist(context_.query);
    if (findings_.replacesEarlier)
        opening::deleteDocuments(context_.query);
    ensurePlaceholderProduct(context_.query);

    findings_.cancelled = !walkCustomers(context_, QStringLiteral("檢查"), findings_.checked,
                                         [this](int position) { checkCustomer(position); });
    backToSavepoint(rehearsalSavepoint);
    return findings_;
}

void OpeningCheck::checkCustomer(int position) {
    if (qualifies(context_.customer("BEFORE_NOTPAY")))
        checkBill();
    if (qualifies(context_.customer("BEFORE_ADVPAY")))
        checkReceipt(position);
}

// A bill that cannot be built ends a posting; one that the database refuses
// to store is reported and the posting goes on.
void OpeningCheck::checkBill() {
    savepoint(billSavepoint);
    QString number;
    try {
        number = bills_.build();
    } catch (const std::exception& error) {
        backToSavepoint(billSavepoint);
        refuse(opening::billKind(), number, error, true);
        return;
    }
    try {
        bills_.write();
    } catch (const std::exception& error) {
        backToSavepoint(billSavepoint);
        refuse(opening::billKind(), number, error, false);
        return;
    }
    const dataset::ClientDataSet& master = context_.bill.master;
    ++findings_.bills;
    findings_.billTotal += master.value(QStringLiteral("TOTAL_TOTAMT")).asNumber(0);
    findings_.billTax += master.value(QStringLiteral("TOTAL_TAXAMT")).asNumber(0);
}

// A receipt that the database refuses ends a posting. Its one insert is
// undone by the database itself when refused: no savepoint needed.
void OpeningCheck::checkReceipt(int position) {
    try {
        if (!receipts_.write(position))
            return;
    } catch (const std::exception& error) {
        refuse(opening::receiptKind(), receipts_.numberAt(position), error, true);
        return;
    }
    ++findings_.receipts;
    findings_.receiptTotal += openingAmount(context_.customer("BEFORE_ADVPAY"));
}

void OpeningCheck::refuse(const QString& document, const QString& number,
                          const std::exception& error, bool endsRun) {
    findings_.refusals.push_back({context_.customer("CORP_ID").asText(),
                                  context_.customer("CORP_NAME").asText(), document, number,
                                  QString::fromUtf8(error.what()), endsRun});
}

void OpeningCheck::savepoint(QLatin1StringView name) {
    context_.query.setSql(QStringLiteral("SAVEPOINT ") + name);
    context_.query.execSql();
}

void OpeningCheck::backToSavepoint(QLatin1StringView name) {
    context_.query.setSql(QStringLiteral("ROLLBACK TO SAVEPOINT ") + name);
    context_.query.execSql();
}
