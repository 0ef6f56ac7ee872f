#pragma once

#include "opening/RunContext.h"
#include "opening/RunKind.h"
#include "opening/plan/EarlierOpening.h"
#include "opening/plan/RerunPlan.h"
#include "opening/run/PostingLock.h"

#include <cstdint>
#include <optional>

/// What a posting and a check do before they write: take the posting's
/// lock, read the list again (asking when it changed), read the earlier
/// opening documents, plan each customer's group and ask the person what to
/// do with them. Both runs go through it step by step, so that a rule of
/// the preamble holds for both; the check starts its transaction between
/// the list and the earlier documents. The lock is held while the preamble
/// lives.
class RunPreamble final {
public:
    /// How a run ended in its preamble.
    enum class End : std::uint8_t {
        TurnedAway,   ///< another workstation holds the lock (the observer was told)
        ListDeclined, ///< the list changed and the person did not go on
        Declined,     ///< the person kept the earlier documents
        Unchanged,    ///< only the changed customers, and none has changed
    };

    RunPreamble(const RunContext& context, RunKind kind);
    RunPreamble(const RunPreamble&) = delete;
    RunPreamble& operator=(const RunPreamble&) = delete;

    /// Takes the lock and reads the list again; how the run ended when it
    /// may not go on.
    std::optional<End> admit();
    /// Reads the earlier documents, plans and asks; how the run ended when
    /// it does not write. A check rehearses whatever the answer corrects.
    std::optional<End> plan();

    const EarlierOpening& earlier() const { return *earlier_; }
    const RerunPlan& rerunPlan() const { return *plan_; }
    RerunChoice choice() const { return choice_; }

private:
    RunContext context_;
    RunKind kind_;
    PostingLock lock_;
    std::optional<EarlierOpening> earlier_;
    std::optional<RerunPlan> plan_;
    RerunChoice choice_ = RerunChoice::RepostAll;
};
