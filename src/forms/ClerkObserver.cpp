#include "forms/ClerkObserver.h"

#include "forms/PostingProgress.h"
#include "forms/RunCaption.h"
#include "ui/MessageBoxes.h"

ClerkObserver::ClerkObserver(ui::MessageBoxes& messageBoxes, QWidget* window)
    : messageBoxes_(messageBoxes)
    , window_(window) {}

ClerkObserver::~ClerkObserver() = default;

void ClerkObserver::turnedAway(RunKind kind) {
    messageBoxes_.warning(QStringLiteral("Warning"),
                          QStringLiteral("另一工作站正在執行期初開帳或異動期初帳款，"
                                         "請待其完成後再按「%1」..!")
                              .arg(runCaption(kind)));
}

bool ClerkObserver::confirmRerun() {
    return messageBoxes_.question(QStringLiteral("Confirm"),
                                  QStringLiteral("期初開帳已執行確定重新開帳 ?"));
}

// By now the bill's transaction has been rolled back: nothing of it holds
// locks while the clerk reads the box, and its reason.
void ClerkObserver::billRefused(const QString& reason) {
    messageBoxes_.warning(QStringLiteral("Warning"), QStringLiteral("資料存檔失敗..!"), reason);
}

void ClerkObserver::walkStarted(RunKind kind, int total) {
    progress_ = std::make_unique<PostingProgress>(window_, total, runCaption(kind));
}

void ClerkObserver::progress(int done, const QString& customer) {
    progress_->advance(done, customer);
}

void ClerkObserver::walkFinished() {
    progress_->finish();
}

void ClerkObserver::walkEnded() {
    progress_.reset();
}

void ClerkObserver::waiting() {
    if (progress_)
        progress_->keepResponsive();
}

bool ClerkObserver::cancelled() {
    return progress_ && progress_->wasCanceled();
}

bool ClerkObserver::stopWalk() {
    if (!progress_)
        return false;
    progress_->cancel();
    return true;
}
