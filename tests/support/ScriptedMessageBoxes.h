#pragma once

#include "ui/MessageBoxes.h"

#include <QString>
#include <deque>
#include <functional>
#include <vector>

namespace testing_support {

/// Message boxes for tests: each box is recorded instead of shown, and
/// questions take their answers from a script (No when it runs out).
class ScriptedMessageBoxes final : public ui::MessageBoxes {
public:
    struct Shown {
        QString kind; ///< "question", "information", "warning", "error", "save", "open" or "choose"
        QString caption;
        QString text;
        QString informative = {};
        QString detailed = {};
        QString action = {}; ///< the button a summary offered beside OK
    };

    void answerNext(bool yes) { answers_.push_back(yes); }
    /// The next question with a third answer; without one, the next
    /// answerNext() answers it with Yes or No.
    void answerThirdNext() { thirdAnswers_.push_back(true); }
    /// The next summary that offers an action: pressed, or OK.
    void pressActionNext(bool press) { actions_.push_back(press); }
    /// The next save or open dialog: the file name picked, or empty for Cancel.
    void pickFileNext(const QString& fileName) { fileNames_.push_back(fileName); }
    /// The next choice from a list: the index picked, or nothing for Cancel.
    void chooseNext(std::optional<int> index) { choices_.push_back(index); }
    /// What the clerk does while a warning is open, before answering it.
    std::function<void()> whileAWarningShows;
    /// What the clerk does while a Yes/No question is open, before answering it.
    std::function<void()> whileAQuestionShows;
    const std::vector<Shown>& shown() const { return shown_; }
    void clear() { shown_.clear(); }

    bool question(const QString& caption, const QString& text) override {
        shown_.push_back({QStringLiteral("question"), caption, text});
        if (whileAQuestionShows)
            whileAQuestionShows();
        return next(answers_, false);
    }
    Answer questionWithThird(const QString& caption, const QString& text,
                             const QString& informative, const QString& third) override {
        shown_.push_back(
            {QStringLiteral("question"), caption, text, informative, QString(), third});
        if (next(thirdAnswers_, false))
            return Answer::Third;
        return next(answers_, false) ? Answer::Yes : Answer::No;
    }
    void information(const QString& caption, const QString& text) override {
        shown_.push_back({QStringLiteral("information"), caption, text});
    }
    bool summary(const QString& caption, const QString& text, const QString& informative,
                 const QString& detailed, const QString& action) override {
        shown_.push_back(
            {QStringLiteral("information"), caption, text, informative, detailed, action});
        return !action.isEmpty() && next(actions_, false);
    }
    void warning(const QString& caption, const QString& text,
                 const QString& informative = {}) override {
        shown_.push_back({QStringLiteral("warning"), caption, text, informative});
        if (whileAWarningShows)
            whileAWarningShows();
    }
    void error(const QString& caption, const QString& text) override {
        shown_.push_back({QStringLiteral("error"), caption, text});
    }
    QString saveFileName(const QString& caption, const QString& suggestedName,
                         const QString& filter) override {
        shown_.push_back({QStringLiteral("save"), caption, suggestedName, filter});
        return next(fileNames_, QString());
    }
    QString openFileName(const QString& caption, const QString& filter) override {
        shown_.push_back({QStringLiteral("open"), caption, {}, filter});
        return next(fileNames_, QString());
    }
    std::optional<int> choose(const QString& caption, const QString& text,
                              const QStringList& items) override {
        shown_.push_back({QStringLiteral("choose"), caption, text, items.join(u'|')});
        return next(choices_, std::optional<int>());
    }

private:
    template <class T> static T next(std::deque<T>& script, T whenOut) {
        if (script.empty())
            return whenOut;
        T answer = std::move(script.front());
        script.pop_front();
        return answer;
    }

    std::deque<bool> answers_;
    std::deque<bool> thirdAnswers_;
    std::deque<bool> actions_;
    std::deque<QString> fileNames_;
    std::deque<std::optional<int>> choices_;
    std::vector<Shown> shown_;
};

} // namespace testing_support
