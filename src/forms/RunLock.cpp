/*
 * Asks for the lock once per call; on a refusal the warning names the caller's button, and false
 * means no run.
 */
#include "forms/RunLock.h"

#include "ui/MessageBoxes.h"

bool acquireForRun(PostingLock& lock, ui::MessageBoxes& messageBoxes, const QString& button) {
    if (lock.acquire())
        return true;
    messageBoxes.warning(QStringLiteral("Warning"),
                         QStringLiteral("另一工作站正在執行期初開帳或異動期初帳款，"
                                        "請待其完成後再按「%1」..!")
                             .arg(button));
    return false;
}
