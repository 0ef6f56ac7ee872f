/*
 * Decides in two steps, admit() then plan(), whether a run may go on: an empty result continues,
 * an End stops it. The plan is made from the list as admit() left it, and earlier() and
 * rerunPlan() may be read only after plan() has filled them.
 */
#include "opening/run/RunPreamble.h"

#include "datamod/TSimpleDataMod.h"
#include "opening/OpeningDocuments.h"
#include "opening/OpeningObserver.h"
#include "opening/documents/DocumentAmounts.h"
#include "opening/run/ListRefresh.h"

RunPreamble::RunPreamble(const RunContext& context, RunKind kind)
    : context_(context)
    , kind_(kind)
    , lock_(context.dataModule.SQLConnection1.params()) {}

std::optional<RunPreamble::End> RunPreamble::admit() {
    // Locked before the list is read, so that no other window changes the balances between reading
    // and writing.
    if (!lock_.acquireFor(kind_, context_.observer))
        return End::TurnedAway;
    if (!refreshedListAgreed(context_, kind_))
        return End::ListDeclined;
    return std::nullopt;
}

std::optional<RunPreamble::End> RunPreamble::plan() {
    earlier_.emplace(EarlierOpening::read(context_.query));
    plan_.emplace(context_.customers, *earlier_, AmountRule::of(context_.dataModule.SysParams));
    // Nobody is asked, and choice_ keeps its initial RepostAll.
    if (earlier_->empty())
        return std::nullopt;
    choice_ = context_.observer.askRerun({.inUse = earlier_->inUseCount(),
                                          .groups = plan_->groupsText(),
                                          .dates = earlier_->dates(),
                                          .baseDate = opening::dateText(context_.baseDate)});
    if (choice_ == RerunChoice::Keep)
        return End::Declined;
    // A check with this answer goes on, even with nothing to correct.
    if (kind_ == RunKind::Posting && choice_ == RerunChoice::CorrectChanged &&
        !plan_->correctsAnything()) {
        context_.observer.nothingToCorrect(plan_->groupsText());
        return End::Unchanged;
    }
    return std::nullopt;
}
