/*
 * Turns the results of a check into what the clerk sees: a summary text, table rows and clipboard
 * text. Refusals, notes and predictions differ in their fields, but each is laid out in the same
 * five columns, so one header serves all three. The clipboard text is built from the table rows
 * and thus keeps their order.
 */
#include "opening/outcome/CheckFindings.h"

#include "opening/OpeningDocuments.h"
#include "opening/documents/DocumentAmounts.h"
#include "sql/NumberText.h"

QStringList CheckFindings::columnTitles() {
    const opening::Headings& headings = opening::headings();
    return {headings.customer, headings.name, headings.kind, headings.number, headings.reason};
}

QStringList CheckFindings::cells(const Refusal& refusal) {
    const QString reason = refusal.endsRun
                               ? refusal.reason + QStringLiteral("（開帳會在此客戶中止）")
                               : refusal.reason;
    return {refusal.customer, refusal.name, refusal.document, refusal.number, reason};
}

// A prediction has no single document: its re-run group stands under the kind heading and all its
// document numbers under the number heading.
QStringList CheckFindings::cells(const Prediction& prediction) {
    return {prediction.customer, prediction.name, prediction.group, prediction.numbers,
            prediction.detail};
}

QStringList CheckFindings::cells(const Note& note) {
    return {note.customer, note.name, note.document, note.number, note.detail};
}

std::vector<QStringList> CheckFindings::tableRows() const {
    std::vector<QStringList> rows;
    for (const Refusal& refusal : refusals)
        rows.push_back(cells(refusal));
    for (const Note& note : notes)
        rows.push_back(cells(note));
    for (const Prediction& prediction : predictions)
        rows.push_back(cells(prediction));
    return rows;
}

QString CheckFindings::overview() const {
    QString text = QStringLiteral("已檢查 %1 / %2 位客戶，%3 張單據會被拒絕。\n")
                       .arg(checked)
                       .arg(customers)
                       .arg(refusals.size());
    text += QStringLiteral("可開立銷貨單 %1 張，含稅合計 %2（稅額 %3）；預收單 %4 張，合計 %5。")
                .arg(bills)
                .arg(sql::formatAmount(billTotal), sql::formatAmount(billTax))
                .arg(receipts)
                .arg(sql::formatAmount(receiptTotal));
    QStringList causes;
    // A cause that adds nothing is left out: rounding 0 with added tax 50 names the tax alone, and
    // with both 0 the whole line goes.
    if (rounding != 0)
        causes.append(roundingCause + u' ' + sql::formatAmount(rounding));
    if (taxAdded != 0)
        causes.append(taxAddedCause() + u' ' + sql::formatAmount(taxAdded));
    if (!causes.isEmpty())
        text += QStringLiteral("\n單據與清單的差額：%1（逐筆列於下表）。")
                    .arg(causes.join(QStringLiteral("，")));
    if (replacesEarlier)
        text += QStringLiteral("\n資料庫已有期初單據：檢查已依回答「%1」進行。").arg(rehearsed);
    if (cancelled)
        text += QStringLiteral("\n檢查已取消，其餘客戶未檢查。");
    // Stands after the cancellation line, so that the groups and the documents in use follow it.
    if (replacesEarlier) {
        text += QStringLiteral("\n只更正變動的客戶：%1。").arg(groups);
        if (inUse > 0)
            text += QStringLiteral("\n%1 張期初單據已被其他作業使用，開帳時保留不動。").arg(inUse);
    }
    QStringList ran;
    for (const auto& [caption, value] : run)
        ran.append(caption + u' ' + value);
    if (!ran.isEmpty())
        text += u'\n' + ran.join(QStringLiteral("　"));
    return text;
}

QString CheckFindings::tabText() const {
    QString text = columnTitles().join(u'\t') + u'\n';
    // Each row is a copy, so the findings keep their texts. A tab or line break inside a cell
    // would start a new cell or row when pasted: a reason of two lines becomes one, joined by a
    // space.
    for (QStringList row : tableRows()) {
        for (QString& cell : row)
            cell.replace(u'\t', u' ').replace(u'\n', u' ');
        text += row.join(u'\t') + u'\n';
    }
    return text;
}
