#include "opening/outcome/PostingRun.h"

// Each document of a run that ended early was written whole, and each
// customer whose documents it was to replace is either corrected or as it
// was; a new run asks before it corrects the rest.
QString afterEarlyEnd(const PostingRun& run) {
    const PostingSummary& summary = run.summary;
    QString text;
    if (run.toReplace > 0)
        text = QStringLiteral("已更正 %1 位客戶的期初單據，%2 位客戶仍保留原有的期初單據。\n")
                   .arg(summary.replacedCustomers)
                   .arg(run.toReplace - summary.replacedCustomers);
    if (summary.written.empty())
        return text + QStringLiteral("這次開帳沒有寫入任何單據。");
    return text + QStringLiteral("已寫入的 %1 張銷貨單、%2 張預收單均完整保留。\n"
                                 "重新執行「確定開帳」時會先詢問；選「只更正變動的客戶」"
                                 "即只處理其餘的客戶。")
                      .arg(summary.bills())
                      .arg(summary.receipts());
}

QString PostingRun::cancelledText() const {
    return QStringLiteral("開帳已取消：已處理 %1 / %2 位客戶。\n").arg(done).arg(customers) +
           afterEarlyEnd(*this);
}
