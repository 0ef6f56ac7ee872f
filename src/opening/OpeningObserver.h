#pragma once

#include "opening/OpeningTotals.h"
#include "opening/RunKind.h"
#include "opening/plan/RerunPlan.h"

#include <QString>
#include <QStringList>

/// How a run of the opening balances (a posting, a check, a bill stored
/// alone) speaks to the person who started it. The window answers with Qt's
/// dialogs; a run never sees a widget.
class OpeningObserver {
public:
    virtual ~OpeningObserver() = default;

    /// Another workstation holds the posting's lock: the run of kind `kind`
    /// writes nothing and may be started again.
    virtual void turnedAway(RunKind kind) = 0;
    /// What a re-run would do, asked before anything is written.
    struct RerunQuestion {
        int inUse = 0;     ///< documents in use, which stay whatever the answer
        QString groups;    ///< RerunPlan::groupsText()
        QStringList dates; ///< the base dates of the earlier documents
        QString baseDate;  ///< the run's, as the documents write it
    };
    /// The database holds an earlier posting's documents: re-post, correct
    /// only what changed, or keep them and write nothing.
    virtual RerunChoice askRerun(const RerunQuestion& question) = 0;
    /// How the list read again under the run's lock differs from the one the
    /// window showed.
    struct ListChange {
        int customers = 0; ///< customers added, gone or changed
        OpeningTotals before;
        OpeningTotals after;
    };
    /// The list has changed since it was shown (and now shows as it is):
    /// true to run on it, false to end the run, writing nothing.
    virtual bool confirmChangedList(RunKind kind, const ListChange& change) = 0;
    /// A correction found every customer's documents as the list says:
    /// nothing was written.
    virtual void nothingToCorrect(const QString& groups) = 0;
    /// A bill could not be stored, for the database's `reason`.
    virtual void billRefused(const QString& reason) = 0;

    /// A run's walk over `total` customers begins; walkEnded() follows it,
    /// however it ends.
    virtual void walkStarted(RunKind kind, int total) = 0;
    /// `done` customers are done and `customer` ("CORP_ID CORP_NAME") is at
    /// hand.
    virtual void progress(int done, const QString& customer) = 0;
    /// Every customer is done.
    virtual void walkFinished() = 0;
    virtual void walkEnded() = 0;
    /// The run waits (for a bill number that another workstation holds):
    /// the person may still cancel.
    virtual void waiting() = 0;
    /// "May I go on?": true once the person has cancelled the walk.
    virtual bool cancelled() = 0;
};
