#pragma once

#include <QElapsedTimer>
#include <QString>
#include <memory>

class QProgressDialog;
class QWidget;

/// The progress of a walk over the customers (a posting, a check) in a
/// modal dialog over its window: customers
/// done out of the total and the customer at hand, with Cancel. The posting
/// stays on the thread that owns the connection; between customers the
/// window paints and timers run, while the clerk's input waits for the
/// dialog, which takes it once it shows.
///
/// The dialog shows itself only from advance() and keepResponsive(), never
/// from a timer: a message box of the run would otherwise find the dialog
/// shown over it, and Qt gives a window-modal dialog shown later the input
/// of every window beside it, the box included.
class PostingProgress {
public:
    /// A dialog titled `title` over `window` for `total` customers.
    PostingProgress(QWidget* window, int total, const QString& title);
    ~PostingProgress();
    PostingProgress(const PostingProgress&) = delete;
    PostingProgress& operator=(const PostingProgress&) = delete;

    /// Shows `done` customers done and the one at hand.
    void advance(int done, const QString& customer);
    /// Shows every customer done.
    void finish();
    /// Lets the window paint and the clerk cancel while the run waits.
    void keepResponsive();
    /// Stops the run after the customer at hand, as the dialog's Cancel does.
    void cancel();
    bool wasCanceled() const;

private:
    std::unique_ptr<QProgressDialog> dialog_;
    int total_;
    QElapsedTimer sinceStart_;
    QElapsedTimer sinceDrawn_; // since the dialog's last update
};
