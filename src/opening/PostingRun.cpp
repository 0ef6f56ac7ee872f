#include "opening/PostingRun.h"

// Each document of a run that ended early was written whole, and a new run
// asks before it deletes them all and posts every customer again.
QString afterEarlyEnd(const PostingSummary& summary) {
    if (summary.written.empty())
        return QStringLiteral("這次開帳沒有寫入任何單據。");
    return QStringLiteral("已寫入的 %1 張銷貨單、%2 張預收單均完整保留。\n"
                          "重新執行「確定開帳」時，會先詢問並刪除期初單據，再重新開帳。")
        .arg(summary.bills())
        .arg(summary.receipts());
}

QString PostingRun::cancelledText() const {
    return QStringLiteral("開帳已取消：已處理 %1 / %2 位客戶。\n").arg(done).arg(customers) +
           afterEarlyEnd(summary);
}
