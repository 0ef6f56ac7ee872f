/*
 * Polls the modal dialogs of the running application from a timer and presses their buttons as a
 * user would. Each look() finds the window on top, restarts the clock when it has changed, and
 * passes it to answerBox() or watchProgress(). Both measure their delays by that clock. The timer
 * needs a running event loop, which a modal dialog's own loop provides while the code that opened
 * it waits.
 */
#include "ClerkAtTheScreen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>

namespace testing_support {

namespace {

// A person gives up on a dialog that covers the box in front of them after
// this long.
constexpr int giveUpMilliseconds = 5000;

QString kindOf(const QMessageBox& box) {
    switch (box.icon()) {
    case QMessageBox::Question:
        return QStringLiteral("question");
    case QMessageBox::Warning:
        return QStringLiteral("warning");
    case QMessageBox::Critical:
        return QStringLiteral("error");
    default:
        return QStringLiteral("information");
    }
}

// "Show Details..." included, which is no standard button of the box.
QStringList buttonTexts(const QMessageBox& box) {
    QStringList texts;
    if (const auto* row = box.findChild<QDialogButtonBox*>()) {
        for (const QAbstractButton* button : row->buttons())
            texts.append(button->text());
    }
    return texts;
}

QString yesKey(const QMessageBox& box) {
    const QAbstractButton* yes = box.button(QMessageBox::Yes);
    return yes ? yes->shortcut().toString(QKeySequence::PortableText) : QString();
}

// Looks through all top-level windows, so it also finds a dialog that lies beneath the active one.
template <class Dialog> bool isShowing() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<Dialog*>(widget) && widget->isVisible())
            return true;
    }
    return false;
}

} // namespace

ClerkAtTheScreen::ClerkAtTheScreen(int readMilliseconds)
    : readMilliseconds_(readMilliseconds) {
    timer_.setInterval(100);
    QObject::connect(&timer_, &QTimer::timeout, [this] { look(); });
    timer_.start();
}

void ClerkAtTheScreen::look() {
    QWidget* top = QApplication::activeModalWidget();
    if (top != top_) {
        top_ = top;
        onTop_.start();
        covering_ = false;
        readingNoted_ = false;
    }
    if (!top)
        return;
    // The flag is set before the callback, which may process events and so let the timer call
    // look() again for the same box.
    if (auto* box = qobject_cast<QMessageBox*>(top); box && whileReading && !readingNoted_) {
        readingNoted_ = true;
        whileReading(box->text());
    }
    if (qobject_cast<QMessageBox*>(top))
        answerBox(top);
    else if (qobject_cast<QProgressDialog*>(top))
        watchProgress(top);
}

void ClerkAtTheScreen::answerBox(QWidget* top) {
    if (!onTop_.hasExpired(readMilliseconds_))
        return;
    auto& box = static_cast<QMessageBox&>(*top);
    // Noted before the click, since the box may be gone after it.
    read.push_back({kindOf(box), box.windowTitle(), box.text(), box.informativeText(),
                    isShowing<QProgressDialog>(), buttonTexts(box), yesKey(box)});
    QAbstractButton* button = box.button(QMessageBox::Ok);
    if (box.button(QMessageBox::Yes)) {
        // With no answers left, a question gets No. A button named by its text replaces that
        // choice, and No stands if none matches.
        const Answer answer = answers_.empty() ? Answer{false, QString()} : answers_.front();
        if (!answers_.empty())
            answers_.pop_front();
        button = box.button(answer.yes ? QMessageBox::Yes : QMessageBox::No);
        for (QAbstractButton* named : box.buttons()) {
            if (!answer.button.isEmpty() && named->text() == answer.button)
                button = named;
        }
    }
    // Forgetting the box makes the next look() start a fresh clock, even if the same box object is
    // shown again.
    top_ = nullptr;
    button->click();
}

void ClerkAtTheScreen::watchProgress(QWidget* top) {
    sawProgress = true;
    auto* cancel = top->findChild<QPushButton*>();
    // A covered box adds one to the count however many ticks it lasts, until look() sees another
    // window on top. The wait before giving up runs from when the progress dialog came on top.
    if (isShowing<QMessageBox>()) {
        if (!covering_)
            ++coveredBoxes;
        covering_ = true;
        if (onTop_.hasExpired(giveUpMilliseconds) && cancel)
            cancel->click();
        return;
    }
    if (cancelAfter_ && onTop_.hasExpired(*cancelAfter_) && cancel) {
        // Cleared first so that one request presses Cancel once.
        cancelAfter_.reset();
        cancel->click();
    }
}

} // namespace testing_support
