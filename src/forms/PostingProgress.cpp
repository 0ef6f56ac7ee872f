#include "forms/PostingProgress.h"

#include <QCoreApplication>
#include <QProgressDialog>
#include <limits>

namespace {

// A run this short ends before the dialog would be worth showing.
constexpr qint64 showAfterMilliseconds = 1000;

// Once shown, the dialog is redrawn at most this often: drawing it for every
// customer would cost the posting more than a customer's own work.
constexpr qint64 redrawMilliseconds = 50;

} // namespace

PostingProgress::PostingProgress(QWidget* window, int total, const QString& title)
    : dialog_(std::make_unique<QProgressDialog>(window))
    , total_(total) {
    dialog_->setWindowTitle(title);
    dialog_->setWindowModality(Qt::WindowModal);
    dialog_->setCancelButtonText(QStringLiteral("取消"));
    dialog_->setAutoReset(false);
    dialog_->setAutoClose(false);
    // Never by the dialog's own timer: keepResponsive() shows it.
    dialog_->setMinimumDuration(std::numeric_limits<int>::max());
    dialog_->setRange(0, total);
    dialog_->setValue(0);
    sinceStart_.start();
}

PostingProgress::~PostingProgress() = default;

void PostingProgress::advance(int done, const QString& customer) {
    if (!dialog_->isVisible() || sinceDrawn_.hasExpired(redrawMilliseconds)) {
        dialog_->setLabelText(QStringLiteral("%1 / %2\n%3")
                                  .arg(QString::number(done), QString::number(total_), customer));
        dialog_->setValue(done);
        sinceDrawn_.start();
    }
    keepResponsive();
}

void PostingProgress::finish() {
    dialog_->setLabelText(QStringLiteral("%1 / %1").arg(total_));
    dialog_->setValue(total_);
    keepResponsive();
}

// Until the dialog shows, the clerk's input waits for the run's end; once it
// shows, it is the window that takes the input, Cancel included.
void PostingProgress::keepResponsive() {
    if (!dialog_->isVisible() && sinceStart_.hasExpired(showAfterMilliseconds))
        dialog_->show();
    QCoreApplication::processEvents(dialog_->isVisible() ? QEventLoop::AllEvents
                                                         : QEventLoop::ExcludeUserInputEvents);
}

void PostingProgress::cancel() {
    dialog_->cancel();
}

bool PostingProgress::wasCanceled() const {
    return dialog_->wasCanceled();
}
