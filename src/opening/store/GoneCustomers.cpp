/*
 * Deletes the earlier opening documents that the plan lists under gone customers and reports those
 * that must stay. removeGoneCustomers gathers customers into batch entries that write nothing new;
 * a customer whose outcome decides nothing is tried again in a transaction of its own. Either way
 * settle counts the result, and kept documents are read again for the summary.
 */
#include "opening/store/GoneCustomers.h"

#include "datamod/TSimpleDataMod.h"
#include "opening/CustomerRow.h"
#include "opening/OpeningDocuments.h"
#include "opening/SuiteTables.h"
#include "opening/store/DocumentBatch.h"
#include "sql/TransactionScope.h"

namespace {

using Removal = EarlierOpening::Removal;
using Gone = std::pair<const QString, std::vector<const EarlierDocument*>>;

Removal removeAlone(const RunContext& context,
                    const std::vector<const EarlierDocument*>& documents) {
    sql::TransactionScope transaction(context.dataModule.SQLConnection1, sql::WaitAtMost{1});
    const Removal removal = EarlierOpening::removeUnlessInUse(context.query, documents);
    // Any other result leaves the scope without a commit, so a removal that stopped halfway is not
    // made lasting.
    if (removal == Removal::Removed)
        transaction.commit();
    return removal;
}

void settle(const RunContext& context, const Gone& gone, Removal removal, PostingSummary& summary) {
    if (removal == Removal::Removed) {
        ++summary.replacedCustomers;
        return;
    }
    // Only the id of a gone customer is at hand; with zero amounts, its kept documents are
    // compared against nothing wanted.
    const CustomerRow customer{.id = gone.first,
                               .name = QString(),
                               .receivable = 0,
                               .advance = 0,
                               .parent = QString(),
                               .taxFlag = sql::Value()};
    noteKeptSinceQuestion(context, customer, gone.second, removal, summary);
}

// Stored, for an entry with nothing to write, means that its old documents were deleted and
// committed. No value (Refused, NotTried) sends the customer to removeAlone.
std::optional<Removal> removalOf(DocumentBatch::Outcome outcome) {
    switch (outcome) {
    case DocumentBatch::Outcome::Stored:
        return Removal::Removed;
    case DocumentBatch::Outcome::InUse:
        return Removal::InUse;
    case DocumentBatch::Outcome::Held:
        return Removal::Held;
    default:
        return std::nullopt;
    }
}

// A batch of gone customers; those it did not remove go alone.
void removeBatch(const RunContext& context, DocumentBatch& batch, const std::vector<Gone>& gone,
                 PostingSummary& summary) {
    std::vector<DocumentBatch::Entry> entries;
    entries.reserve(gone.size());
    for (const Gone& customer : gone)
        entries.push_back({.customer = customer.first,
                           .bill = std::nullopt,
                           .receipt = std::nullopt,
                           .replaced = DocumentBatch::replacedOf(customer.second)});
    const std::vector<DocumentBatch::Outcome> outcomes = batch.store(entries);
    // A refusal holds back the rest: if the third of 16 is Refused, the 13 after it come back
    // NotTried and each goes alone. InUse and Held stop nobody.
    for (std::size_t i = 0; i < gone.size(); ++i) {
        const std::optional<Removal> removal = removalOf(outcomes[i]);
        settle(context, gone[i], removal ? *removal : removeAlone(context, gone[i].second),
               summary);
    }
}

} // namespace

void noteKeptSinceQuestion(const RunContext& context, const CustomerRow& customer,
                           const std::vector<const EarlierDocument*>& documents,
                           EarlierOpening::Removal why, PostingSummary& summary) {
    const std::vector<EarlierDocument> now = EarlierOpening::readAgain(context.query, documents);
    std::vector<const EarlierDocument*> kept;
    for (const EarlierDocument& document : now) {
        kept.push_back(&document);
        // With a bill in use and its receipt free, the bill shows its own usage and the receipt
        // the text for an empty one; Held overrides both.
        QString usage = document.usage;
        if (why == Removal::Held)
            usage = QStringLiteral("其他作業正在修改");
        else if (usage.isEmpty())
            usage = QStringLiteral("同一客戶的其他期初單據已被使用");
        summary.kept.push_back({document.kind, document.number, customer.id, customer.name,
                                document.amount, usage, document.date, true});
    }
    for (const PostingSummary::InUseDifference& difference :
         RerunPlan::differences(customer, kept, AmountRule::of(context.dataModule.SysParams)))
        summary.differences.push_back(difference);
    ++summary.keptSinceQuestion;
}

void removeGoneCustomers(const RunContext& context, const RerunPlan& plan,
                         PostingSummary& summary) {
    // Clears opening lines left without a master row, even when no customer is gone. The condition
    // follows "d.", so it must begin with a column name.
    context.query.setSql(QStringLiteral("DELETE FROM %2 d WHERE d.%3 AND NOT EXISTS (SELECT 1 "
                                        "FROM %1 m WHERE m.MASTERBILLID = d.MASTERBILLID)")
                             .arg(suite_tables::salesBills, suite_tables::salesBillLines,
                                  opening::numberCondition()));
    context.query.execSql();
    DocumentBatch batch(context.dataModule.SQLConnection1);
    std::vector<Gone> pending;
    const auto flush = [&] {
        // After exactly 32 customers the last flush finds nothing pending; without this test
        // store() would run the full statement for no entry.
        if (!pending.empty())
            removeBatch(context, batch, pending, summary);
        pending.clear();
    };
    for (const Gone& gone : plan.ofGoneCustomers()) {
        // A slot names one bill and one receipt; replacedOf would keep just the last number of a
        // kind.
        if (!DocumentBatch::names(gone.second)) {
            settle(context, gone, removeAlone(context, gone.second), summary);
            continue;
        }
        pending.push_back(gone);
        if (std::cmp_equal(pending.size(), DocumentBatch::capacity))
            flush();
    }
    flush();
}
