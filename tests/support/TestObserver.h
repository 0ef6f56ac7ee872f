#pragma once

#include "opening/OpeningObserver.h"

#include <QString>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace testing_support {

/// The person at a run, for tests that drive the opening balances without a
/// window: records what the run told and asked, answers the re-run question
/// from a script (No when it runs out), and cancels once a given number of
/// customers is done.
class TestObserver final : public OpeningObserver {
public:
    struct Progress {
        int done;
        QString customer;
    };

    void answerRerunNext(bool yes) { rerunAnswers_.push_back(yes); }
    /// Cancels the walk once `customers` customers are done.
    void cancelAfter(int customers) { cancelAfter_ = customers; }
    /// Runs as the walk shows its progress: another window at work meanwhile.
    std::function<void(int done)> meanwhile;

    std::vector<RunKind> turnedAwayRuns;
    int rerunQuestions = 0;
    int refusedBills = 0;
    std::vector<QString> refusalReasons;
    std::optional<RunKind> walkKind;
    int walkTotal = -1;
    std::vector<Progress> progressShown;
    bool finished = false;
    int walksEnded = 0;
    int waits = 0;

    void turnedAway(RunKind kind) override { turnedAwayRuns.push_back(kind); }
    bool confirmRerun() override {
        ++rerunQuestions;
        if (rerunAnswers_.empty())
            return false;
        const bool yes = rerunAnswers_.front();
        rerunAnswers_.pop_front();
        return yes;
    }
    void billRefused(const QString& reason) override {
        ++refusedBills;
        refusalReasons.push_back(reason);
    }
    void walkStarted(RunKind kind, int total) override {
        walkKind = kind;
        walkTotal = total;
    }
    void progress(int done, const QString& customer) override {
        progressShown.push_back({done, customer});
        if (meanwhile)
            meanwhile(done);
    }
    void walkFinished() override { finished = true; }
    void walkEnded() override { ++walksEnded; }
    void waiting() override { ++waits; }
    bool cancelled() override {
        return cancelAfter_ && !progressShown.empty() && progressShown.back().done >= *cancelAfter_;
    }

private:
    std::deque<bool> rerunAnswers_;
    std::optional<int> cancelAfter_;
};

} // namespace testing_support
