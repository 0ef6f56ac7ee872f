#pragma once

#include "forms/AdvanceReceipts.h"
#include "forms/OpeningBills.h"
#include "forms/PostingContext.h"

#include <optional>

class PostingProgress;
class QDateTime;
class QWidget;
struct PostingSummary;

/// The posting behind "確定開帳": under a lock that keeps other postings
/// and changes of opening balances away, removes an earlier posting's
/// documents when the clerk confirms, ensures the placeholder product, then
/// writes an opening sales bill per receivable and an advance receipt per
/// advance, customer by customer, under a progress dialog with Cancel.
/// The box that reports the end of a run, completed or cancelled, offers its
/// report (PostingReport). An error that ends the run is thrown as
/// PostingStopped, saying how far the run got.
class OpeningPosting {
public:
    enum class Outcome {
        TurnedAway, ///< another workstation holds the lock: nothing written
        Declined,   ///< the clerk kept an earlier posting: nothing written
        Ended,      ///< posted, or cancelled after some customers
    };

    /// `window` is the progress dialog's parent.
    OpeningPosting(const PostingContext& context, QWidget* window);

    Outcome run();
    /// Stops a run that is posting customers after the customer at hand,
    /// and keeps the box that would report its end from showing (the window
    /// is closing). False when no customer is being posted.
    bool stopForClose();

private:
    void deleteOpeningDocuments();
    void postEveryCustomer();
    std::optional<int> postUnderProgress(PostingSummary& summary);
    void postCustomer(int position, PostingSummary& summary);
    void reportCancelledRun(int done, const PostingSummary& summary, const QDateTime& started);
    QString stoppedRunNote(int done, const PostingSummary& summary) const;

    const PostingContext& context_;
    QWidget* window_;
    OpeningBills bills_;
    AdvanceReceipts receipts_;
    PostingProgress* progress_ = nullptr;
    bool closing_ = false;
};
