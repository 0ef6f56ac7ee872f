/*
 * Builds the report of a posting run as four sections of rows: the run's circumstances, the
 * documents written, those not written, and a reconciliation. The values come from the posting's
 * context and summary, and postingReport passes `done`, the number of customers handled, to the
 * two sections that tell a finished run from a cancelled one. The reconciliation reduces the
 * listed, written, refused and earlier documents to Tally values, subtracts them and reports
 * whatever is left over.
 */
#include "opening/RunReport.h"

#include "datamod/TSimpleDataMod.h"
#include "opening/OpeningDocuments.h"
#include "opening/OpeningTotals.h"
#include "opening/PostingContext.h"
#include "opening/PostingSummary.h"

#include <QDateTime>
#include <cmath>

namespace {

using Cell = RunReport::Cell;
using Document = PostingSummary::Document;
using Section = RunReport::Section;

// Documents and their amounts on one line of the reconciliation: sales bills
// with the receivables they were written for, receipts with the advances.
struct Tally {
    qint64 bills = 0;
    double receivable = 0;
    qint64 receipts = 0;
    double advance = 0;
};

Tally tallyOf(const OpeningTotals& totals) {
    return {totals.bills, totals.receivable, totals.receipts, totals.advance};
}

// Subtracts field by field and may go negative, which then shows in the report as more written
// than listed.
Tally operator-(const Tally& from, const Tally& taken) {
    return {from.bills - taken.bills, from.receivable - taken.receivable,
            from.receipts - taken.receipts, from.advance - taken.advance};
}

// Sums of binary fractions differ in their last bits: a difference within a
// few dozen units in the last place of the list's own total is no money.
double settled(double difference, double total) {
    // For a total of 1,000,000 the tolerance is 0.00000001, so a difference of 0.01 is kept while
    // 0.000000001 becomes 0. A total of 0 leaves no tolerance, and the difference comes back
    // unchanged.
    return std::abs(difference) <= std::abs(total) * 1e-14 ? 0.0 : difference;
}

// The counts are whole numbers without rounding error and pass through; each amount is measured
// against the listed amount of its own column.
Tally settled(const Tally& difference, const Tally& listed) {
    return {difference.bills, settled(difference.receivable, listed.receivable),
            difference.receipts, settled(difference.advance, listed.advance)};
}

// Compares the amounts exactly, so it expects a tally that settled() has already cleared of
// rounding residue.
bool isZero(const Tally& tally) {
    return tally.bills == 0 && tally.receivable == 0 && tally.receipts == 0 && tally.advance == 0;
}

// The cells must keep the order of the columns in reconciliationSection: caption, bill count,
// receivable, receipt count, advance.
std::vector<Cell> tallyRow(const QString& item, const Tally& tally) {
    return {item, tally.bills, tally.receivable, tally.receipts, tally.advance};
}

QString kindName(Document::Kind kind) {
    return kind == Document::Kind::Bill ? opening::billKind() : opening::receiptKind();
}

// Where, by whom and when, as the data module knows it.
Section runSection(const PostingContext& context, const QString& baseDate, const QDateTime& started,
                   int done) {
    const TSimpleDataMod& dataModule = context.dataModule;
    const sql::ConnectionParams& params = dataModule.SQLConnection1.params();
    const int customers = context.customers.recordCount();
    // Fewer customers handled than listed means cancelled; reconciliationSection makes the same
    // test, so both must change together. An empty list gives 0 of 0 and counts as complete.
    const QString result = done < customers ? QStringLiteral("已取消：已處理 %1 / %2 位客戶")
                                            : QStringLiteral("完成：已處理 %1 / %2 位客戶");
    // The column widths add up to 100 here and in the other three sections, so widening one column
    // means narrowing another.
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
    // The end time is the moment this row is built, so the report has to be made as soon as the
    // run is over.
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
        documents.rows.push_back({kindName(document.kind), document.number, document.customer,
                                  document.name, document.opening, document.net, document.tax,
                                  document.total});
    // Returns before the totals are added, so a run that wrote nothing shows the note alone and no
    // rows of zeros.
    if (documents.rows.empty()) {
        documents.notes.append(QStringLiteral("無。"));
        return documents;
    }
    // Both kinds get a totals row even where one has a count of 0, which is why totalRows can be a
    // fixed 2.
    for (const Document::Kind kind : {Document::Kind::Bill, Document::Kind::Receipt}) {
        const PostingSummary::Totals& totals = summary.totals(kind);
        documents.rows.push_back({QStringLiteral("合計"),
                                  QStringLiteral("%1 %2 張").arg(kindName(kind)).arg(totals.count),
                                  QString(), QString(), totals.opening.value(), totals.net.value(),
                                  totals.tax.value(), totals.total.value()});
    }
    documents.totalRows = 2;
    return documents;
}

Section unwrittenSection(const PostingSummary& summary) {
    const opening::Headings& headings = opening::headings();
    Section unwritten{.title = QStringLiteral("未開立的單據"),
                      .columns = {{headings.kind, 8},
                                  {headings.number, 16},
                                  {headings.customer, 13},
                                  {headings.name, 18},
                                  {headings.opening, 11},
                                  {headings.reason, 34}}};
    for (const PostingSummary::RefusedBill& bill : summary.refused)
        unwritten.rows.push_back({kindName(Document::Kind::Bill), bill.number, bill.customer,
                                  bill.name, bill.receivable, bill.reason});
    for (const PostingSummary::EarlierReceipt& receipt : summary.earlierReceipts)
        unwritten.rows.push_back({kindName(Document::Kind::Receipt), QString(), receipt.customer,
                                  receipt.name, receipt.advance,
                                  QStringLiteral("客戶已有期初預收單")});
    if (unwritten.rows.empty())
        unwritten.notes.append(QStringLiteral("無。"));
    // Tied to refused bills alone: the skipped receipts above carry no number that could be lost.
    if (!summary.refused.empty())
        unwritten.notes.append(QStringLiteral("無法存檔的銷貨單已取得的單據編號不再使用。"));
    return unwritten;
}

Tally writtenTally(const PostingSummary& summary) {
    const PostingSummary::Totals& bills = summary.totals(Document::Kind::Bill);
    const PostingSummary::Totals& receipts = summary.totals(Document::Kind::Receipt);
    return {bills.count, bills.opening.value(), receipts.count, receipts.opening.value()};
}

Tally refusedTally(const PostingSummary& summary) {
    AmountSum receivable;
    for (const PostingSummary::RefusedBill& bill : summary.refused)
        receivable.add(bill.receivable);
    // The receipt fields are left out and so stay 0, which lets this tally be subtracted without
    // touching the receipt columns; earlierTally does the same the other way round.
    return {.bills = static_cast<qint64>(summary.refused.size()), .receivable = receivable.value()};
}

Tally earlierTally(const PostingSummary& summary) {
    AmountSum advance;
    for (const PostingSummary::EarlierReceipt& receipt : summary.earlierReceipts)
        advance.add(receipt.advance);
    return {.receipts = static_cast<qint64>(summary.earlierReceipts.size()),
            .advance = advance.value()};
}

// The list's documents as the totals line under the window counts them,
// against those written; what differs is explained by the bills refused, the
// advances that had a receipt already and, for a cancelled run, the
// customers not reached. What none of them explains is shown, not hidden.
Section reconciliationSection(const PostingContext& context, const PostingSummary& summary,
                              int done) {
    const Tally listed = tallyOf(openingTotals(context.customers));
    const Tally written = writtenTally(summary);
    const Tally refused = refusedTally(summary);
    const Tally earlier = earlierTally(summary);
    const Tally difference = listed - written;
    // Starts from the raw difference, not the settled one shown in the table. With 10 bills of
    // 1,000 in all listed, 7 of 700 written and 1 of 100 refused, the difference is 3 bills and
    // 300, and 2 bills and 200 remain until the customers not reached are taken off.
    Tally unexplained = difference - refused - earlier;
    Section reconciliation{.title = QStringLiteral("對帳"),
                           .columns = {{QStringLiteral("項目"), 36},
                                       {QStringLiteral("銷貨單張數"), 14},
                                       {opening::receivableCaption(), 18},
                                       {QStringLiteral("預收單張數"), 14},
                                       {opening::advanceCaption(), 18}}};
    reconciliation.rows = {
        tallyRow(QStringLiteral("開帳清單應開立"), listed),
        tallyRow(QStringLiteral("已開立"), written),
        tallyRow(QStringLiteral("差額（應開立減已開立）"), settled(difference, listed)),
        tallyRow(QStringLiteral("其中：無法存檔的銷貨單"), refused),
        tallyRow(QStringLiteral("其中：客戶已有期初預收單"), earlier),
    };
    const int customers = context.customers.recordCount();
    if (done < customers) {
        // Stands for the customers after the first `done` only, as those handled are already
        // covered by the other tallies. In the example above, two customers left with a bill of
        // 100 each bring the remainder to 0.
        const Tally notReached = tallyOf(openingTotals(context.customers, done));
        unexplained = unexplained - notReached;
        reconciliation.rows.push_back(tallyRow(
            QStringLiteral("其中：取消時未處理的 %1 位客戶").arg(customers - done), notReached));
        reconciliation.notes.append(
            QStringLiteral("開帳已取消：已處理 %1 / %2 位客戶，其餘 %3 位客戶未開立單據。")
                .arg(done)
                .arg(customers)
                .arg(customers - done));
    }
    // Rounding is settled once, after the last subtraction, because each step on the amounts can
    // add its own residue.
    unexplained = settled(unexplained, listed);
    reconciliation.rows.push_back(tallyRow(QStringLiteral("未說明的差額"), unexplained));
    // Marks one row as the total, so the unexplained remainder has to stay the final row pushed;
    // the row for a cancelled run goes in before it.
    reconciliation.totalRows = 1;
    reconciliation.notes.append(isZero(unexplained)
                                    ? QStringLiteral("差額均已說明。")
                                    : QStringLiteral("未說明的差額不為零：請核對開帳清單與"
                                                     "已開立的單據。"));
    return reconciliation;
}

} // namespace

RunReport postingReport(const PostingContext& context, const PostingSummary& summary,
                        const QDateTime& started, int done) {
    RunReport report;
    report.title = QStringLiteral("客戶期初帳款開帳報表");
    // Set before the heading and the sections, which read it back from the report.
    report.baseDate = opening::dateText(context.baseDate);
    report.head = QStringLiteral("期初基準日期 %1　開帳 %2")
                      .arg(report.baseDate, opening::stampText(started));
    report.sections = {runSection(context, report.baseDate, started, done),
                       documentsSection(summary), unwrittenSection(summary),
                       reconciliationSection(context, summary, done)};
    return report;
}
