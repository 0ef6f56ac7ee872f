/*
 * Builds the report of a posting as plain tables, from the customer list, the run's summary and
 * the system's amount rule. Most sections copy records into rows and replace an empty table by a
 * note. The last one reconciles: each cause of a gap between list and documents becomes a Tally,
 * and the tallies are subtracted in turn from listed less written until only the unexplained rest
 * remains. That works only while the causes do not overlap, so rounding is split off first and the
 * refused bills and earlier receipts are taken at the amounts documents carry.
 */
#include "opening/outcome/RunReport.h"

#include "datamod/TSimpleDataMod.h"
#include "opening/CustomerList.h"
#include "opening/OpeningDocuments.h"
#include "opening/OpeningTotals.h"
#include "opening/documents/DocumentAmounts.h"
#include "opening/outcome/PostingRun.h"
#include "opening/outcome/PostingSummary.h"
#include "sql/NumberText.h"

#include <QDateTime>
#include <cmath>
#include <utility>

namespace {

using Cell = RunReport::Cell;
using Document = PostingSummary::Document;
using Section = RunReport::Section;

// Documents and their amounts on one line of the reconciliation: sales bills
// with the receivables they were written for, receipts with the advances.
struct Tally {
    // The order of these four fields matters: tallies are built by position below, and tallyRow
    // hands them to the columns in the same order. Counts are 64-bit like the integer alternative
    // of Cell.
    qint64 bills = 0;
    double receivable = 0;
    qint64 receipts = 0;
    double advance = 0;
};

// Takes only the documents the list asks for; the amounts left out stay in their own fields of
// OpeningTotals.
Tally tallyOf(const OpeningTotals& totals) {
    return {totals.bills, totals.receivable, totals.receipts, totals.advance};
}

// Subtracts field by field and may go below zero, which is meaningful here: documents with tax
// added can exceed the list, so a negative amount is a valid cause of a difference.
Tally operator-(const Tally& from, const Tally& taken) {
    return {from.bills - taken.bills, from.receivable - taken.receivable,
            from.receipts - taken.receipts, from.advance - taken.advance};
}

// Sums of binary fractions differ in their last bits: a difference is taken
// to the decimals that the list's own total holds.
double settled(double difference, double total) {
    return amountDifference(difference, total);
}

// Each amount is settled against the listed total of its own column, while the counts are whole
// numbers and pass through unchanged.
Tally settled(const Tally& difference, const Tally& listed) {
    return {difference.bills, settled(difference.receivable, listed.receivable),
            difference.receipts, settled(difference.advance, listed.advance)};
}

// Compares exactly with zero, so amounts must be settled first. As doubles, 0.1 + 0.2 - 0.3 leaves
// about 5.6e-17, which would count as a difference here.
bool isZero(const Tally& tally) {
    return tally.bills == 0 && tally.receivable == 0 && tally.receipts == 0 && tally.advance == 0;
}

// The cells follow the five columns of the reconciliation: item, bills, receivables, receipts,
// advances. Changing the order here means changing the headings there.
std::vector<Cell> tallyRow(const QString& item, const Tally& tally) {
    return {item, tally.bills, tally.receivable, tally.receipts, tally.advance};
}

// Where, by whom and when, as the data module knows it.
Section runSection(const TSimpleDataMod& dataModule, int customers, const QString& baseDate,
                   const QDateTime& started, int done) {
    const sql::ConnectionParams& params = dataModule.SQLConnection1.params();
    // The outcome is told from the counts alone, not from the run's end: 40 of 100 customers reads
    // as cancelled, 100 of 100 as completed.
    const QString result = done < customers ? QStringLiteral("已取消：已處理 %1 / %2 位客戶")
                                            : QStringLiteral("完成：已處理 %1 / %2 位客戶");
    // The two columns have no headings and the section is not ruled, so it is laid out as name and
    // value lines; the shares still add up to 100.
    Section run{.title = QStringLiteral("開帳資料"),
                .columns = {{QString(), 18}, {QString(), 82}},
                .ruled = false};
    run.rows = {
        {QStringLiteral("期初基準日期"), baseDate},
        {QStringLiteral("資料庫"), params.value(QStringLiteral("Database")).value_or(QString())},
        {QStringLiteral("資料庫伺服器"), dataModule.SQLConnection1.serverVersion()},
    };
    for (const auto& [caption, value] : opening::runBy(dataModule))
        run.rows.push_back({caption, value});
    run.rows.push_back({QStringLiteral("開帳開始"), opening::stampText(started)});
    // The end is the moment this section is built, not a time stored in the run, so a report built
    // late would show a late end.
    run.rows.push_back(
        {QStringLiteral("開帳結束"), opening::stampText(QDateTime::currentDateTime())});
    run.rows.push_back({QStringLiteral("結果"), result.arg(done).arg(customers)});
    return run;
}

Section documentsSection(const PostingSummary& summary) {
    const opening::Headings& headings = opening::headings();
    Section documents{.title = QStringLiteral("已開立的單據"),
                      .columns = {{headings.kind, 8},
                                  {headings.number, 16},
                                  {headings.customer, 13},
                                  {headings.name, 23},
                                  {headings.opening, 10},
                                  {QStringLiteral("未稅金額"), 10},
                                  {QStringLiteral("稅額"), 9},
                                  {QStringLiteral("合計"), 11}}};
    for (const Document& document : summary.written)
        documents.rows.push_back({opening::kindName(document.kind), document.number,
                                  document.customer, document.name, document.opening, document.net,
                                  document.tax, document.total});
    // Leaves before the total rows are added, so totalRows stays 0 and a run that wrote nothing
    // shows a note instead of two lines of zeros.
    if (documents.rows.empty()) {
        documents.notes.append(QStringLiteral("無。"));
        return documents;
    }
    // Both kinds get a total row even when one has no documents, which is why the number of total
    // rows set below is fixed at 2. The sums come from the summary, gathered as the documents were
    // added.
    for (const Document::Kind kind : {Document::Kind::Bill, Document::Kind::Receipt}) {
        const PostingSummary::Totals& totals = summary.totals(kind);
        documents.rows.push_back(
            {QStringLiteral("合計"),
             QStringLiteral("%1 %2 張").arg(opening::kindName(kind)).arg(totals.count), QString(),
             QString(), totals.opening.value(), totals.net.value(), totals.tax.value(),
             totals.total.value()});
    }
    documents.totalRows = 2;
    // The three texts are put in by one call, which replaces all markers in a single pass, so a
    // percent sign inside a customer's code cannot be taken for a marker.
    for (const PostingSummary::RenumberedReceipt& receipt : summary.renumbered)
        documents.notes.append(QStringLiteral("%1 的預收單號 %2 已屬於保留的期初預收單，改用 %3。")
                                   .arg(receipt.customer, receipt.positionNumber, receipt.number));
    return documents;
}

// Each document written that carries another amount than the list's, with
// the causes: the rounding to the currency's decimals, the tax a bill of
// code 0 adds.
Section differencesSection(const PostingSummary& summary, const AmountRule& rule) {
    const opening::Headings& headings = opening::headings();
    Section differences{.title = QStringLiteral("單據與清單的差額"),
                        .columns = {{headings.kind, 8},
                                    {headings.number, 15},
                                    {headings.customer, 12},
                                    {headings.name, 15},
                                    {QStringLiteral("清單金額"), 11},
                                    {QStringLiteral("單據金額"), 11},
                                    {QStringLiteral("差額"), 9},
                                    {QStringLiteral("原因"), 19}}};
    AmountSum listed;
    AmountSum carried;
    for (const Document& document : summary.written) {
        // The cause text doubles as the filter: an empty one means there is nothing to explain and
        // the document gets no row. The carried amount is passed between the list's and the total,
        // so that rounding (opening to carried) and tax (carried to total) can be told apart.
        const QString causes =
            differenceCauses(document.opening, document.carried, document.total, rule);
        if (causes.isEmpty())
            continue;
        listed.add(document.opening);
        carried.add(document.total);
        // The sign here is document less list, the opposite of the reconciliation: a bill listed
        // at 1000 that totals 1050 shows 50 in this table and counts as -50 among the
        // reconciliation's causes.
        differences.rows.push_back({opening::kindName(document.kind), document.number,
                                    document.customer, document.name, document.opening,
                                    document.total, differenceOf(document.total, document.opening),
                                    causes});
    }
    if (differences.rows.empty()) {
        differences.notes.append(QStringLiteral("無：每張單據的金額都與清單相同。"));
        return differences;
    }
    // The count is taken while the row is being built, before it is appended, so the total row
    // does not count itself. The difference is worked out from the two sums rather than by adding
    // up the rows' differences.
    differences.rows.push_back({QStringLiteral("合計"),
                                QStringLiteral("%1 張").arg(differences.rows.size()), QString(),
                                QString(), listed.value(), carried.value(),
                                differenceOf(carried.value(), listed.value()), QString()});
    differences.totalRows = 1;
    return differences;
}

// Zero and empty amounts of one kind, which change no total and on a large
// list are most customers' advances: a row per reason with how many
// customers, rather than a row per customer.
void appendUncountedAmounts(Section& unwritten, Document::Kind kind,
                            const LeftOutAmounts& amounts) {
    for (const auto& [reason, customers] : {std::pair{LeftOutReason::Zero, amounts.zero},
                                            std::pair{LeftOutReason::Empty, amounts.empty}}) {
        // A reason that applies to nobody gets no row, so a list without such amounts can still
        // end in the note that nothing was left unwritten. The customer count stands in the name
        // column, and the amount stays blank.
        if (customers > 0)
            unwritten.rows.push_back({opening::kindName(kind), QString(), QString(),
                                      QStringLiteral("%1 位客戶").arg(customers), QString(),
                                      reasonText(reason)});
    }
}

// The bills refused, the advances that had a receipt already and every
// amount of the list that gets no document: each negative one by its
// customer, zeros and empty ones counted, so that each customer of the list
// is accounted for.
Section unwrittenSection(const PostingSummary& summary, const CustomerList& list) {
    const opening::Headings& headings = opening::headings();
    Section unwritten{.title = QStringLiteral("未開立的單據"),
                      .columns = {{headings.kind, 8},
                                  {headings.number, 16},
                                  {headings.customer, 13},
                                  {headings.name, 18},
                                  {headings.opening, 11},
                                  {headings.reason, 34}}};
    for (const PostingSummary::RefusedBill& bill : summary.refused)
        unwritten.rows.push_back({opening::kindName(Document::Kind::Bill), bill.number,
                                  bill.customer, bill.name, bill.receivable, bill.reason});
    for (const PostingSummary::EarlierReceipt& receipt : summary.earlierReceipts)
        unwritten.rows.push_back({opening::kindName(Document::Kind::Receipt), QString(),
                                  receipt.customer, receipt.name, receipt.advance,
                                  QStringLiteral("客戶已有期初預收單")});
    // One customer can appear twice, once for each kind, since the receivable and the advance are
    // judged separately; the flag tells which of the two was negative.
    for (const CustomerList::NegativeAmount& amount : list.negativeAmounts())
        unwritten.rows.push_back(
            {opening::kindName(amount.receivable ? Document::Kind::Bill : Document::Kind::Receipt),
             QString(), amount.id, amount.name, amount.amount,
             reasonText(LeftOutReason::Negative)});
    // These totals cover the whole list, even for a cancelled run, so zeros and empty amounts of
    // customers not reached are counted here too.
    const OpeningTotals totals = list.totals();
    appendUncountedAmounts(unwritten, Document::Kind::Bill, totals.receivableLeftOut);
    appendUncountedAmounts(unwritten, Document::Kind::Receipt, totals.advanceLeftOut);
    if (unwritten.rows.empty())
        unwritten.notes.append(QStringLiteral("無。"));
    if (!summary.refused.empty())
        unwritten.notes.append(QStringLiteral("無法存檔的銷貨單已取得的單據編號不再使用。"));
    return unwritten;
}

// The documents of earlier runs that the run left as they were, those in use
// with what the accountant must settle.
Section keptSection(const PostingSummary& summary) {
    const opening::Headings& headings = opening::headings();
    Section kept{.title = QStringLiteral("保留的期初單據"),
                 .columns = {{headings.kind, 8},
                             {headings.number, 16},
                             {QStringLiteral("單據日期"), 11},
                             {headings.customer, 13},
                             {headings.name, 15},
                             {headings.opening, 11},
                             {QStringLiteral("使用情形"), 26}}};
    for (const PostingSummary::KeptDocument& document : summary.kept) {
        // An empty usage means the document matched the list and was left alone; anything else is
        // the recorded use that kept it from being replaced.
        QString usage =
            document.usage.isEmpty() ? QStringLiteral("與清單相同，未變動") : document.usage;
        if (document.sinceQuestion)
            usage += QStringLiteral("（詢問後才被使用）");
        kept.rows.push_back({opening::kindName(document.kind), document.number, document.date,
                             document.customer, document.name, document.amount, usage});
    }
    // The notes come from the differences, not from the rows above, and the number can be blank
    // when the customer has no document of that kind in use. With 500 listed and documents of 300,
    // the note gives a difference of 200 to adjust.
    for (const PostingSummary::InUseDifference& difference : summary.differences)
        kept.notes.append(QStringLiteral("%1 %2 %3 %4：清單 %5，單據 %6，差額 %7，須以調整單處理。")
                              .arg(difference.customer, difference.name,
                                   opening::kindName(difference.kind), difference.number)
                              .arg(sql::formatAmount(difference.listAmount))
                              .arg(sql::formatAmount(difference.documentAmount))
                              .arg(sql::formatAmount(difference.difference())));
    if (kept.rows.empty())
        kept.notes.append(QStringLiteral("無。"));
    return kept;
}

// Sums one half of the kept documents: those in use, or those unchanged. Called once with each
// value, it covers every kept document exactly once, so the two tallies can both be subtracted
// without overlap.
Tally keptTally(const PostingSummary& summary, bool inUse) {
    AmountSum receivable;
    AmountSum advance;
    Tally tally;
    for (const PostingSummary::KeptDocument& document : summary.kept) {
        // Skips the other half: an empty usage when those in use are wanted, a filled one when the
        // unchanged are.
        if (document.usage.isEmpty() == inUse)
            continue;
        if (document.kind == Document::Kind::Bill) {
            ++tally.bills;
            receivable.add(document.amount);
        } else {
            ++tally.receipts;
            advance.add(document.amount);
        }
    }
    tally.receivable = receivable.value();
    tally.advance = advance.value();
    return tally;
}

// What the list asks of the customers in use beyond their documents.
Tally differenceTally(const PostingSummary& summary) {
    Tally tally;
    for (const PostingSummary::InUseDifference& difference : summary.differences) {
        // Completes the tally of documents in use. With one bill of 300 in use and one of 500
        // listed, keptTally gives 1 and 300 and this adds 0 and 200, together the list's 1 and
        // 500. Two documents against one listed gives a count of -1.
        const bool bill = difference.kind == Document::Kind::Bill;
        (bill ? tally.bills : tally.receipts) += difference.listed - difference.documents;
        (bill ? tally.receivable : tally.advance) += difference.difference();
    }
    return tally;
}

// What the documents written say the customers owe: the bills' totals
// (TOTAL_MONEY), the receipts' cash.
Tally writtenTally(const PostingSummary& summary) {
    // Uses the totals with tax, not the carried amounts, so tax that was added shows up as a
    // difference and needs a tally of its own.
    const PostingSummary::Totals& bills = summary.totals(Document::Kind::Bill);
    const PostingSummary::Totals& receipts = summary.totals(Document::Kind::Receipt);
    return {bills.count, bills.total.value(), receipts.count, receipts.total.value()};
}

// The tax that bills of code 0 add to the list's amounts, as the list's
// amounts less the bills'.
Tally taxAddedTally(const PostingSummary& summary) {
    const PostingSummary::Totals& bills = summary.totals(Document::Kind::Bill);
    // The counts stay 0, because tax changes amounts but no number of documents. Bills carrying
    // 1000 and totalling 1050 give -50, which cancels the -50 that listed less written shows.
    return {.receivable = differenceOf(bills.carried.value(), bills.total.value())};
}

// The list's amounts of the customers reached less the amounts the documents
// carry for them: every line below speaks of amounts as documents carry
// them, but for the customers not reached.
Tally roundingTally(const CustomerList& list, int done, const AmountRule& rule) {
    AmountSum receivable;
    AmountSum advance;
    // Stops at the customers reached, since the others are later subtracted at their full listed
    // amounts; rounding them here as well would count that part twice. Rows must be in the order
    // the run took them, and done may not exceed the list's count.
    for (int row = 0; row < done; ++row) {
        const CustomerRow customer = list.at(row);
        // Amounts that get no document have no carried amount to compare with, and the listed
        // totals exclude them too. With whole currency units, 100.4 carried as 100 adds 0.4.
        if (qualifies(customer.receivable))
            receivable.add(differenceOf(customer.receivable, rule.carried(customer.receivable)));
        if (qualifies(customer.advance))
            advance.add(differenceOf(customer.advance, rule.carried(customer.advance)));
    }
    return {.receivable = receivable.value(), .advance = advance.value()};
}

Tally refusedTally(const PostingSummary& summary, const AmountRule& rule) {
    AmountSum receivable;
    for (const PostingSummary::RefusedBill& bill : summary.refused)
        receivable.add(rule.carried(bill.receivable));
    return {.bills = static_cast<qint64>(summary.refused.size()), .receivable = receivable.value()};
}

// Works like refusedTally but for receipts: the advance at its carried amount, with rounding left
// to roundingTally.
Tally earlierTally(const PostingSummary& summary, const AmountRule& rule) {
    AmountSum advance;
    for (const PostingSummary::EarlierReceipt& receipt : summary.earlierReceipts)
        advance.add(rule.carried(receipt.advance));
    return {.receipts = static_cast<qint64>(summary.earlierReceipts.size()),
            .advance = advance.value()};
}

// The list's documents as the totals line under the window counts them,
// against what the documents written say is owed; what differs is explained
// by the rounding to the currency's decimals, the tax that bills of code 0
// add, the bills refused, the advances that had a receipt already, the
// documents kept and, for a cancelled run, the customers not reached. What
// none of them explains is shown, not hidden.
Section reconciliationSection(const CustomerList& list, const PostingSummary& summary, int done,
                              const AmountRule& rule) {
    const OpeningTotals totals = list.totals();
    const Tally listed = tallyOf(totals);
    const Tally written = writtenTally(summary);
    const Tally rounding = roundingTally(list, done, rule);
    const Tally taxAdded = taxAddedTally(summary);
    const Tally refused = refusedTally(summary, rule);
    const Tally earlier = earlierTally(summary, rule);
    const Tally keptUnchanged = keptTally(summary, false);
    const Tally keptInUse = keptTally(summary, true);
    const Tally inUseDifference = differenceTally(summary);
    // Kept unsettled on purpose of the chain below: every cause is taken from the raw difference,
    // and the result is settled once at the end. For example, 3 bills listed at 600 and 2 written
    // at 300 leave 1 and 300; a refused bill of 300 brings both to 0.
    const Tally difference = listed - written;
    Tally unexplained = difference - rounding - taxAdded - refused - earlier - keptUnchanged -
                        keptInUse - inUseDifference;
    Section reconciliation{.title = QStringLiteral("對帳"),
                           .columns = {{QStringLiteral("項目"), 36},
                                       {QStringLiteral("銷貨單張數"), 14},
                                       {opening::receivableCaption(), 18},
                                       {QStringLiteral("預收單張數"), 14},
                                       {opening::advanceCaption(), 18}}};
    const auto customers = static_cast<qint64>(totals.customers);
    // The first row less the second gives the third. Negative amounts are part of the listed sum,
    // so taking them off raises it: 10 customers summing to 900, with one at -100 and two at zero,
    // leave 7 documents worth 1000.
    reconciliation.rows = {
        tallyRow(QStringLiteral("開帳清單（每位客戶各一筆）"),
                 {customers, totals.listedReceivable, customers, totals.listedAdvance}),
        tallyRow(QStringLiteral("減：不開立（負數、零、空白）"),
                 {totals.receivableLeftOut.count(), totals.receivableLeftOut.negatives.value(),
                  totals.advanceLeftOut.count(), totals.advanceLeftOut.negatives.value()}),
        tallyRow(QStringLiteral("開帳清單應開立"), listed),
        tallyRow(QStringLiteral("已開立"), written),
        tallyRow(QStringLiteral("差額（應開立減已開立）"), settled(difference, listed)),
    };
    // Rounding and tax get a line only when they amount to something after settling, so stray last
    // bits do not raise one. Both have been subtracted from the unexplained rest either way.
    if (!isZero(settled(rounding, listed)))
        reconciliation.rows.push_back(
            tallyRow(QStringLiteral("其中：%1").arg(rule.roundingCause()), rounding));
    if (!isZero(settled(taxAdded, listed)))
        reconciliation.rows.push_back(
            tallyRow(QStringLiteral("其中：%1").arg(taxAddedCause()), taxAdded));
    reconciliation.rows.push_back(tallyRow(QStringLiteral("其中：無法存檔的銷貨單"), refused));
    reconciliation.rows.push_back(tallyRow(QStringLiteral("其中：客戶已有期初預收單"), earlier));
    // Either list is enough, since a difference may be recorded for a kind of which the customer
    // has no document. The three lines appear together or not at all.
    if (!summary.kept.empty() || !summary.differences.empty()) {
        reconciliation.rows.push_back(
            tallyRow(QStringLiteral("其中：保留的未變動單據"), keptUnchanged));
        reconciliation.rows.push_back(
            tallyRow(QStringLiteral("其中：保留的使用中單據"), keptInUse));
        reconciliation.rows.push_back(tallyRow(
            QStringLiteral("其中：使用中單據與清單的差額（須以調整單處理）"), inUseDifference));
    }
    // Only a run that stopped early has customers left over. Their documents are taken from row
    // done onward at listed amounts, matching roundingTally, which covers the rows before it.
    if (done < customers) {
        const Tally notReached = tallyOf(list.totals(done));
        unexplained = unexplained - notReached;
        reconciliation.rows.push_back(tallyRow(
            QStringLiteral("其中：取消時未處理的 %1 位客戶").arg(customers - done), notReached));
        reconciliation.notes.append(
            QStringLiteral("開帳已取消：已處理 %1 / %2 位客戶，其餘 %3 位客戶未開立單據。")
                .arg(done)
                .arg(customers)
                .arg(customers - done));
    }
    // Must come before the zero test that chooses the closing note; otherwise leftover bits from
    // the long subtraction would ask the clerk to check a list that agrees.
    unexplained = settled(unexplained, listed);
    reconciliation.rows.push_back(tallyRow(QStringLiteral("未說明的差額"), unexplained));
    reconciliation.totalRows = 1;
    reconciliation.notes.append(isZero(unexplained)
                                    ? QStringLiteral("差額均已說明。")
                                    : QStringLiteral("未說明的差額不為零：請核對開帳清單與"
                                                     "已開立的單據。"));
    return reconciliation;
}

} // namespace

// Expects a run that went through customers, from the first row of this same list: the
// reconciliation reads its first done rows as the ones reached.
RunReport postingReport(const TSimpleDataMod& dataModule, const CustomerList& customers,
                        const PostingRun& run) {
    RunReport report;
    report.title = QStringLiteral("客戶期初帳款開帳報表");
    // Set first because both the head line and the run section reuse this text, so the date reads
    // the same everywhere.
    report.baseDate = opening::dateText(run.baseDate);
    report.head = QStringLiteral("期初基準日期 %1　開帳 %2")
                      .arg(report.baseDate, opening::stampText(run.started));
    // One rule serves both the differences and the reconciliation, so they judge rounding alike.
    // It is read from the system parameters now, not from the run, so these must still be the ones
    // the documents were posted with.
    const AmountRule rule = AmountRule::of(dataModule.SysParams);
    report.sections = {
        runSection(dataModule, customers.count(), report.baseDate, run.started, run.done),
        documentsSection(run.summary),
        differencesSection(run.summary, rule),
        unwrittenSection(run.summary, customers),
        keptSection(run.summary),
        reconciliationSection(customers, run.summary, run.done, rule)};
    return report;
}
