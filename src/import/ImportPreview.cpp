/*
 * Compares each row of an imported table with the customer's present balances, decides whether it
 * would be written, and words the result for display. The constructor does all the work in three
 * passes: judge() gives each row a verdict on its own, markDuplicates() overrules it for customers
 * named more than once, and addUp() counts the final verdicts and derives the totals. Afterwards
 * the rows stay as they are, and the caption, cell and totals functions only format them.
 */
#include "import/ImportPreview.h"

#include "import/ImportAmount.h"
#include "opening/plan/EarlierOpening.h"
#include "sql/NumberText.h"

#include <QHash>

namespace importing {

namespace {

// A column that is not assigned (-1) and a row shorter than the headings both give an empty text.
// For an assigned amount column that reads as 0, so a short row sets the amount to 0 rather than
// keeping it.
QString cellOf(const ImportRow& row, int column) {
    return column >= 0 && column < row.cells.size() ? row.cells[column] : QString();
}

// Also true for a row with no cells at all, as all_of() holds for an empty range.
bool blank(const QStringList& cells) {
    return std::all_of(cells.cbegin(), cells.cend(),
                       [](const QString& cell) { return cell.trimmed().isEmpty(); });
}

QString amountChange(ColumnRole role, double now, double after) {
    return QStringLiteral("%1 %2 → %3")
        .arg(roleCaption(role), sql::formatAmount(now), sql::formatAmount(after));
}

} // namespace

QString verdictCaption(Verdict verdict) {
    switch (verdict) {
    case Verdict::Write:
        return QStringLiteral("寫入");
    case Verdict::Unchanged:
        return QStringLiteral("不變");
    case Verdict::Error:
        return QStringLiteral("錯誤");
    }
    return {};
}

QString PreviewRow::change() const {
    if (verdict == Verdict::Error)
        return reason;
    if (verdict == Verdict::Unchanged)
        return QStringLiteral("不變");
    if (added)
        return QStringLiteral("新增：%1 %2，%3 %4")
            .arg(roleCaption(ColumnRole::Receivable), sql::formatAmount(receivableAfter),
                 roleCaption(ColumnRole::Advance), sql::formatAmount(advanceAfter));
    QStringList changes;
    // The same exact comparison as in judge(), so a row with the verdict Write that is not an
    // addition shows at least one change here.
    if (receivableAfter != receivableNow)
        changes.append(amountChange(ColumnRole::Receivable, receivableNow, receivableAfter));
    if (advanceAfter != advanceNow)
        changes.append(amountChange(ColumnRole::Advance, advanceNow, advanceAfter));
    return changes.join(QStringLiteral("；"));
}

QString PreviewRow::note() const {
    if (!documentsInUse)
        return {};
    // Without a write the amounts stay as they are, so the warning about kept documents would be
    // out of place; the bare fact is enough.
    if (verdict != Verdict::Write)
        return QStringLiteral("期初單據已被使用");
    return QStringLiteral("期初單據已被使用：確定開帳更正時保留使用中的單據，不會依新金額更正");
}

QString previewHeading(PreviewColumn column) {
    const QString receivable = roleCaption(ColumnRole::Receivable);
    const QString advance = roleCaption(ColumnRole::Advance);
    switch (column) {
    case PreviewColumn::FileRow:
        return QStringLiteral("列");
    case PreviewColumn::Id:
        return roleCaption(ColumnRole::Customer);
    case PreviewColumn::Name:
        return QStringLiteral("客戶名稱");
    case PreviewColumn::Verdict:
        return QStringLiteral("判定");
    case PreviewColumn::Change:
        return QStringLiteral("說明");
    case PreviewColumn::ReceivableNow:
        return receivable + QStringLiteral("（目前）");
    case PreviewColumn::ReceivableAfter:
        return receivable + QStringLiteral("（匯入後）");
    case PreviewColumn::AdvanceNow:
        return advance + QStringLiteral("（目前）");
    case PreviewColumn::AdvanceAfter:
        return advance + QStringLiteral("（匯入後）");
    case PreviewColumn::Note:
        return QStringLiteral("備註");
    }
    return {};
}

namespace {

// An amount of a customer the suite knows; none for a row without one.
PreviewCell amountCell(const PreviewRow& row, double amount) {
    // A row without a known customer gets an empty cell with no number, since a 0 would look like
    // a real balance.
    if (row.storedId.isEmpty())
        return {};
    return {sql::formatAmount(amount), amount};
}

} // namespace

PreviewCell previewCell(const PreviewRow& row, PreviewColumn column) {
    switch (column) {
    case PreviewColumn::FileRow:
        return {QString::number(row.fileRow), row.fileRow};
    case PreviewColumn::Id:
        return {row.id, {}};
    case PreviewColumn::Name:
        return {row.name, {}};
    case PreviewColumn::Verdict:
        return {verdictCaption(row.verdict), {}};
    case PreviewColumn::Change:
        return {row.change(), {}};
    case PreviewColumn::ReceivableNow:
        return amountCell(row, row.receivableNow);
    case PreviewColumn::ReceivableAfter:
        return amountCell(row, row.receivableAfter);
    case PreviewColumn::AdvanceNow:
        return amountCell(row, row.advanceNow);
    case PreviewColumn::AdvanceAfter:
        return amountCell(row, row.advanceAfter);
    case PreviewColumn::Note:
        return {row.note(), {}};
    }
    return {};
}

QStringList totalsLines(const PreviewTotals& totals) {
    const auto amounts = [](const QString& what, double receivable, double advance) {
        return QStringLiteral("%1：%2 %3，%4 %5")
            .arg(what, roleCaption(ColumnRole::Receivable), sql::formatAmount(receivable),
                 roleCaption(ColumnRole::Advance), sql::formatAmount(advance));
    };
    // The number of customers written can be the sum of two row counts because duplicates are
    // errors: a customer has at most one row to write.
    return {amounts(QStringLiteral("檔案合計"), totals.fileReceivable, totals.fileAdvance),
            amounts(QStringLiteral("清單目前"), totals.receivableNow, totals.advanceNow),
            amounts(QStringLiteral("匯入後"), totals.receivableAfter, totals.advanceAfter),
            QStringLiteral("寫入 %1 位客戶（新增 %2、變更 %3），不變 %4 列，錯誤 %5 列（不寫入）")
                .arg(totals.added + totals.changed)
                .arg(totals.added)
                .arg(totals.changed)
                .arg(totals.unchanged)
                .arg(totals.errors)};
}

ImportPreview::ImportPreview(const ImportTable& table, const ImportColumns& columns,
                             const CurrentBalances& current, int decimals) {
    rows_.reserve(table.rows.size());
    for (const ImportRow& row : table.rows)
        judge(row, columns, current, decimals);
    // Both steps need every row judged, and in this order: markDuplicates() still turns verdicts
    // into errors, which addUp() must count as such and leave out of the amounts after the import.
    markDuplicates();
    addUp(current);
}

void ImportPreview::judge(const ImportRow& row, const ImportColumns& columns,
                          const CurrentBalances& current, int decimals) {
    PreviewRow judged{.fileRow = row.fileRow, .id = cellOf(row, columns.of(ColumnRole::Customer))};
    // A blank row keeps the default verdict Error, so it is listed and counted among the errors.
    // Returning here spares it the complaints about a missing id.
    if (blank(row.cells)) {
        judged.reason = QStringLiteral("空白列");
        rows_.push_back(judged);
        return;
    }
    // Reasons are collected instead of stopping at the first, so a row with an unknown customer
    // and a bad amount reports both at once.
    QStringList reasons;
    const CurrentBalance* customer = current.find(judged.id);
    if (judged.id.trimmed().isEmpty())
        reasons.append(QStringLiteral("沒有客戶代號"));
    else if (!customer)
        reasons.append(QStringLiteral("客戶代號 %1 不在客戶資料中").arg(judged.id));
    if (customer) {
        judged.name = customer->name;
        judged.storedId = customer->id;
        judged.receivableNow = customer->receivable;
        judged.advanceNow = customer->advance;
        judged.documentsInUse = customer->documentsInUse;
        judged.added = !customer->stored;
    }
    // Starting from the present amounts keeps a balance whose column is left out, and one whose
    // cell is refused below.
    judged.receivableAfter = judged.receivableNow;
    judged.advanceAfter = judged.advanceNow;
    for (const ColumnRole role : {ColumnRole::Receivable, ColumnRole::Advance}) {
        if (columns.of(role) < 0)
            continue;
        const ImportAmount amount = ImportAmount::read(cellOf(row, columns.of(role)), decimals);
        const bool receivable = role == ColumnRole::Receivable;
        // Counts a refused number too: a cell of -500 makes the row an error but still lowers the
        // file's total by 500, so that this total matches the file. Only a cell that is no number
        // adds nothing.
        if (amount.value)
            (receivable ? totals_.fileReceivable : totals_.fileAdvance) += *amount.value;
        if (!amount.usable())
            reasons.append(roleCaption(role) + u' ' + amount.error);
        else
            (receivable ? judged.receivableAfter : judged.advanceAfter) = *amount.value;
    }
    judged.reason = reasons.join(QStringLiteral("；"));
    const bool same =
        judged.receivableAfter == judged.receivableNow && judged.advanceAfter == judged.advanceNow;
    // Any reason outweighs the comparison. A customer without a stored row whose amounts are 0 now
    // and in the file comes out as Unchanged, so no row is written for it.
    judged.verdict = !reasons.isEmpty() ? Verdict::Error
                     : same             ? Verdict::Unchanged
                                        : Verdict::Write;
    rows_.push_back(judged);
}

// A customer the file names twice is not written at all: which of its rows
// holds its balance is the accountant's to say.
void ImportPreview::markDuplicates() {
    QHash<QString, QList<int>> rowsOf;
    for (const PreviewRow& row : rows_) {
        // Grouped by the suite's id and not the file's spelling, so two spellings that find()
        // resolves to one customer meet here. Rows that are already errors count as well: one bad
        // and one good row of a customer block each other.
        if (!row.storedId.isEmpty())
            rowsOf[comparableText(row.storedId)].append(row.fileRow);
    }
    for (PreviewRow& row : rows_) {
        const QList<int> same =
            row.storedId.isEmpty() ? QList<int>() : rowsOf.value(comparableText(row.storedId));
        if (same.size() < 2)
            continue;
        QStringList numbers;
        for (const int fileRow : same)
            numbers.append(QString::number(fileRow));
        // Both values go into a single arg() call, so a percent sign followed by a digit inside an
        // id is not taken for a placeholder.
        const QString duplicate = QStringLiteral("客戶 %1 重複出現在第 %2 列")
                                      .arg(comparableText(row.storedId), numbers.join(u'、'));
        // Earlier reasons are kept and the duplicate is added after them, so the accountant sees
        // everything to correct in the row.
        row.reason =
            row.reason.isEmpty() ? duplicate : row.reason + QStringLiteral("；") + duplicate;
        row.verdict = Verdict::Error;
    }
}

void ImportPreview::addUp(const CurrentBalances& current) {
    for (const CurrentBalance& customer : current.customers()) {
        totals_.receivableNow += customer.receivable;
        totals_.advanceNow += customer.advance;
    }
    // The totals after the import start from the whole list, because customers that the file does
    // not name keep their balances.
    totals_.receivableAfter = totals_.receivableNow;
    totals_.advanceAfter = totals_.advanceNow;
    for (const PreviewRow& row : rows_) {
        if (row.verdict == Verdict::Error)
            ++totals_.errors;
        else if (row.verdict == Verdict::Unchanged)
            ++totals_.unchanged;
        else if (row.added)
            ++totals_.added;
        else
            ++totals_.changed;
        if (row.verdict != Verdict::Write)
            continue;
        // Adds only the difference, as the present amount is already in the sum: with a list total
        // of 1,000, a row going from 300 to 500 gives 1,200. This holds because no customer has
        // two rows to write.
        totals_.receivableAfter += row.receivableAfter - row.receivableNow;
        totals_.advanceAfter += row.advanceAfter - row.advanceNow;
    }
}

std::vector<const PreviewRow*> ImportPreview::writes() const {
    std::vector<const PreviewRow*> rows;
    // These two counters together are exactly the rows with the verdict Write, as addUp() counted
    // them.
    rows.reserve(static_cast<std::size_t>(totals_.added) +
                 static_cast<std::size_t>(totals_.changed));
    for (const PreviewRow& row : rows_) {
        // The pointers lead into rows_, so the preview must outlive the returned list.
        if (row.verdict == Verdict::Write)
            rows.push_back(&row);
    }
    return rows;
}

} // namespace importing
