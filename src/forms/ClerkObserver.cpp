/*
 * Turns the callbacks of a run into message boxes and a progress dialog, and hands the clerk's
 * answers back as return values. The dialog in progress_ lives from walkStarted to walkEnded.
 * Between those two calls progress and walkFinished may be used, as they take it for granted;
 * waiting, cancelled and stopWalk test for it and may come at other times too.
 */
#include "forms/ClerkObserver.h"

#include "forms/PostingProgress.h"
#include "forms/RunCaption.h"
#include "sql/NumberText.h"
#include "ui/MessageBoxes.h"

ClerkObserver::ClerkObserver(ui::MessageBoxes& messageBoxes, QWidget* window,
                             std::function<void(const OpeningTotals&)> showTotals)
    : messageBoxes_(messageBoxes)
    , window_(window)
    , showTotals_(std::move(showTotals)) {}

// Defined here because the header only declares PostingProgress, and the unique_ptr needs the
// complete type to delete it.
ClerkObserver::~ClerkObserver() = default;

void ClerkObserver::turnedAway(RunKind kind) {
    messageBoxes_.warning(QStringLiteral("警告"),
                          QStringLiteral("另一工作站正在執行期初開帳或異動期初帳款，"
                                         "請待其完成後再按「%1」..!")
                              .arg(runCaption(kind)));
}

// Yes re-posts every customer, the third answer corrects only the changed
// ones; documents in use stay either way, and the question says so.
RerunChoice ClerkObserver::askRerun(const RerunQuestion& question) {
    QString below;
    if (question.inUse > 0)
        below = QStringLiteral("%1 張期初單據已被其他作業使用（收款、沖銷或修改），"
                               "無論如何回答都保留不動。\n")
                    .arg(question.inUse);
    // Left out only when the list is exactly the base date: two dates bring the warning even if
    // one of them is the base date.
    if (question.dates != QStringList{question.baseDate})
        below += QStringLiteral("期初單據的開帳日為 %1，與這次的開帳日 %2 不同："
                                "只更正變動的客戶時，期初單據將分屬不同日期。\n")
                     .arg(question.dates.join(QStringLiteral("、")), question.baseDate);
    below += QStringLiteral("只更正變動的客戶：%1").arg(question.groups);
    switch (messageBoxes_.questionWithThird(QStringLiteral("Confirm"),
                                            QStringLiteral("期初開帳已執行確定重新開帳 ?"), below,
                                            QStringLiteral("只更正變動的客戶"))) {
    case ui::MessageBoxes::Answer::Yes:
        return RerunChoice::RepostAll;
    case ui::MessageBoxes::Answer::Third:
        return RerunChoice::CorrectChanged;
    // No leaves the switch and ends in Keep, the answer that asks for neither a new posting nor a
    // correction.
    case ui::MessageBoxes::Answer::No:
        break;
    }
    return RerunChoice::Keep;
}

// The strip shows the list as it now is while the clerk reads the question.
bool ClerkObserver::confirmChangedList(RunKind kind, const ListChange& change) {
    showTotals_(change.after);
    // One wording for both states, so that the clerk can compare the two lines figure by figure.
    const auto totals = [](const OpeningTotals& totals) {
        return QStringLiteral("%1 位客戶，期初未收 %2，期初預收 %3")
            .arg(totals.customers)
            .arg(sql::formatAmount(totals.receivable), sql::formatAmount(totals.advance));
    };
    return messageBoxes_.question(
        QStringLiteral("確認"),
        QStringLiteral("客戶期初帳款在畫面顯示後已被修改：%1 位客戶有異動，畫面已改為目前的資料。\n"
                       "修改前：%2\n修改後：%3\n\n是否依目前顯示的資料%4？")
            .arg(change.customers)
            .arg(totals(change.before), totals(change.after), runCaption(kind)));
}

void ClerkObserver::nothingToCorrect(const QString& groups) {
    messageBoxes_.information(
        QStringLiteral("訊息"),
        QStringLiteral("期初單據與客戶期初帳款相符，沒有需要更正的客戶，未寫入任何資料。\n%1")
            .arg(groups));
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

// Only completes the dialog; the object stays until walkEnded, so cancelled can still be asked in
// between.
void ClerkObserver::walkFinished() {
    progress_->finish();
}

// From here on cancelled answers false, so a run that needs to know of a cancel has to ask before
// this.
void ClerkObserver::walkEnded() {
    progress_.reset();
}

// A wait outside a walk has no dialog to keep alive, and the call then does nothing.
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
    // Goes through the dialog, so a closing window and the clerk's own Cancel both reach the run
    // by way of cancelled().
    progress_->cancel();
    return true;
}
