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

    /// Yes re-posts every customer, No keeps the earlier posting.
    void answerRerunNext(bool yes) {
        rerunAnswers_.push_back(yes ? RerunChoice::RepostAll : RerunChoice::Keep);
    }
    void answerRerunNext(RerunChoice choice) { rerunAnswers_.push_back(choice); }
    /// The answer when the list changed since it was loaded (No by default).
    bool postChangedList = false;
    /// Cancels the walk once `customers` customers are done.
    void cancelAfter(int customers) { cancelAfter_ = customers; }
    /// Runs as the walk shows its progress: another window at work meanwhile.
    std::function<void(int done)> meanwhile;
    /// Runs while the re-run question waits for its answer.
    std::function<void()> whileAsked;

    std::vector<RunKind> turnedAwayRuns;
    int rerunQuestions = 0;
    RerunQuestion lastRerunQuestion;
    std::vector<ListChange> listChanges;
    std::vector<QString> nothingToCorrectShown;
    int refusedBills = 0;
    std::vector<QString> refusalReasons;
    std::optional<RunKind> walkKind;
    int walkTotal = -1;
    std::vector<Progress> progressShown;
    bool finished = false;
    int walksEnded = 0;
    int waits = 0;

    void turnedAway(RunKind kind) override { turnedAwayRuns.push_back(kind); }
    RerunChoice askRerun(const RerunQuestion& question) override {
        ++rerunQuestions;
        lastRerunQuestion = question;
        if (whileAsked)
            whileAsked();
        if (rerunAnswers_.empty())
            return RerunChoice::Keep;
        const RerunChoice choice = rerunAnswers_.front();
        rerunAnswers_.pop_front();
        return choice;
    }
    bool confirmChangedList(RunKind, const ListChange& change) override {
        listChanges.push_back(change);
        return postChangedList;
    }
    void nothingToCorrect(const QString& groups) override {
        nothingToCorrectShown.push_back(groups);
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
    std::deque<RerunChoice> rerunAnswers_;
    std::optional<int> cancelAfter_;
};

} // namespace testing_support
