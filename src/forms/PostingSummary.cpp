/*
 * Turns the result of a posting into text for the clerk: figures counted from the documents
 * written, and a list of the bills that were refused.
 */
#include "forms/PostingSummary.h"

#include <algorithm>

int PostingSummary::bills() const {
    return static_cast<int>(std::ranges::count(written, Document::Kind::Bill, &Document::kind));
}

int PostingSummary::receipts() const {
    return static_cast<int>(std::ranges::count(written, Document::Kind::Receipt, &Document::kind));
}

QString PostingSummary::counts() const {
    return QStringLiteral("銷貨單：%1 張\n預收單：%2 張\n未開立單據的客戶：%3 位\n"
                          "無法存檔的銷貨單：%4 張")
        .arg(bills())
        .arg(receipts())
        .arg(skipped)
        .arg(refused.size());
}

QString PostingSummary::refusals() const {
    if (refused.empty())
        return {};
    // The heading comes first, then one line per bill: customer C1 with number B7 gives "C1", a
    // tab and "B7".
    QString text = QStringLiteral("無法存檔的銷貨單（客戶代號、單據編號）：");
    for (const RefusedBill& bill : refused)
        text += u'\n' + bill.customer + u'\t' + bill.number;
    return text;
}
