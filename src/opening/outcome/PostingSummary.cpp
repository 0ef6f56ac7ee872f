/*
 * Collects what a posting produces and turns it into the clerk's short texts. A document written
 * goes both into the ordered record and into its kind's running sums, so totals need no second
 * pass over a large run. Kept documents and skipped customers have no add here: the texts read
 * those public fields as they stand.
 */
#include "opening/outcome/PostingSummary.h"

#include <algorithm>

void PostingSummary::add(const Document& document) {
    written.push_back(document);
    Totals& sums = document.kind == Document::Kind::Bill ? bills_ : receipts_;
    ++sums.count;
    sums.opening.add(document.opening);
    sums.carried.add(document.carried);
    sums.net.add(document.net);
    sums.tax.add(document.tax);
    sums.total.add(document.total);
}

void PostingSummary::add(const RefusedBill& bill) {
    refused.push_back(bill);
}

void PostingSummary::add(const EarlierReceipt& receipt) {
    earlierReceipts.push_back(receipt);
}

void PostingSummary::add(const BillOutcome& bill) {
    // The alternative held picks the overload. A new alternative of BillOutcome needs an add of
    // its own: without one it would convert back to BillOutcome and recurse endlessly.
    std::visit([this](const auto& outcome) { add(outcome); }, bill);
}

const PostingSummary::Totals& PostingSummary::totals(Document::Kind kind) const {
    return kind == Document::Kind::Bill ? bills_ : receipts_;
}

int PostingSummary::bills() const {
    return static_cast<int>(bills_.count);
}

int PostingSummary::receipts() const {
    return static_cast<int>(receipts_.count);
}

int PostingSummary::inUse() const {
    return static_cast<int>(
        std::count_if(kept.begin(), kept.end(),
                      [](const KeptDocument& document) { return !document.usage.isEmpty(); }));
}

QString PostingSummary::counts() const {
    QString text = QStringLiteral("銷貨單：%1 張\n預收單：%2 張\n未開立單據的客戶：%3 位\n"
                                  "無法存檔的銷貨單：%4 張")
                       .arg(bills())
                       .arg(receipts())
                       .arg(skipped)
                       .arg(refused.size());
    // The four lines above appear even at zero; this one and the next only when they have
    // something to tell.
    if (!kept.empty())
        text +=
            QStringLiteral("\n保留的期初單據：%1 張（使用中 %2 張）").arg(kept.size()).arg(inUse());
    if (keptSinceQuestion > 0)
        text +=
            QStringLiteral("\n詢問後才被其他作業使用而保留的客戶：%1 位").arg(keptSinceQuestion);
    return text;
}

QString PostingSummary::refusals() const {
    if (refused.empty())
        return {};
    QString text = QStringLiteral("無法存檔的銷貨單（客戶代號、單據編號）：");
    for (const RefusedBill& bill : refused)
        text += u'\n' + bill.customer + u'\t' + bill.number;
    return text;
}
