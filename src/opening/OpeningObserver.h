#pragma once

#include "opening/RunKind.h"

#include <QString>

/// How a run of the opening balances (a posting, a check, a bill stored
/// alone) speaks to the person who started it. The window answers with Qt's
/// dialogs; a run never sees a widget.
class OpeningObserver {
public:
    virtual ~OpeningObserver() = default;

    /// Another workstation holds the posting's lock: the run of kind `kind`
    /// writes nothing and may be started again.
    virtual void turnedAway(RunKind kind) = 0;
    /// The database holds an earlier posting's documents: true to delete
    /// them and post again.
    virtual bool confirmRerun() = 0;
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
