#pragma once

#include "opening/OpeningObserver.h"

#include <functional>
#include <memory>

class PostingProgress;
class QWidget;

namespace ui {
class MessageBoxes;
} // namespace ui

/// The window's side of a run: boxes for its questions and refusals, and
/// the progress dialog with Cancel over the window while it walks the
/// customers.
class ClerkObserver final : public OpeningObserver {
public:
    /// `window` is the progress dialog's parent.
    /// `showTotals` shows the totals of a list read again, before the clerk
    /// is asked about it.
    ClerkObserver(ui::MessageBoxes& messageBoxes, QWidget* window,
                  std::function<void(const OpeningTotals&)> showTotals);
    ~ClerkObserver() override;
    ClerkObserver(const ClerkObserver&) = delete;
    ClerkObserver& operator=(const ClerkObserver&) = delete;

    void turnedAway(RunKind kind) override;
    RerunChoice askRerun(const RerunQuestion& question) override;
    bool confirmChangedList(RunKind kind, const ListChange& change) override;
    void nothingToCorrect(const QString& groups) override;
    void billRefused(const QString& reason) override;
    void walkStarted(RunKind kind, int total) override;
    void progress(int done, const QString& customer) override;
    void walkFinished() override;
    void walkEnded() override;
    void waiting() override;
    bool cancelled() override;

    /// Stops a walk after the customer at hand, as the dialog's Cancel does
    /// (the window is closing). False when no walk is under way.
    bool stopWalk();

private:
    ui::MessageBoxes& messageBoxes_;
    QWidget* window_;
    std::function<void(const OpeningTotals&)> showTotals_;
    std::unique_ptr<PostingProgress> progress_;
};
