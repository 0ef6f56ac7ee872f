#pragma once

#include "opening/outcome/PostingSummary.h"

#include <QDate>
#include <QDateTime>

/// How a press of "確定開帳" ended, and what the run wrote.
struct PostingRun {
    enum class End {
        TurnedAway,   ///< another workstation holds the lock: nothing written
        Declined,     ///< the person kept an earlier posting: nothing written
        ListDeclined, ///< the list had changed since shown, and the person stopped: nothing written
        Unchanged,    ///< a correction found nothing to correct: nothing written
        Completed,    ///< every customer posted
        Cancelled,    ///< cancelled after `done` customers
    };

    End end = End::Completed;
    PostingSummary summary;
    QDate baseDate;
    QDateTime started;
    int done = 0;      ///< customers posted
    int customers = 0; ///< customers in the list
    int toReplace = 0; ///< customers whose earlier documents the answer replaces or removes

    /// Whether the run went through customers, completed or cancelled.
    bool posted() const { return end == End::Completed || end == End::Cancelled; }
    /// The text of the box that reports a cancelled run.
    QString cancelledText() const;
};

/// What a run that ended early wrote and left, and what a new run does
/// about it.
QString afterEarlyEnd(const PostingRun& run);
