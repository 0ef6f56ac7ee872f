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
        QString kind; ///< "question", "information", "warning" or "error"
        QString caption;
        QString text;
        QString informative = {};
        QString detailed = {};
    };

    void answerNext(bool yes) { answers_.push_back(yes); }
    /// What the clerk does while a warning is open, before answering it.
    std::function<void()> whileAWarningShows;
    const std::vector<Shown>& shown() const { return shown_; }
    void clear() { shown_.clear(); }

    bool question(const QString& caption, const QString& text) override {
        shown_.push_back({QStringLiteral("question"), caption, text});
        if (answers_.empty())
            return false;
        const bool yes = answers_.front();
        answers_.pop_front();
        return yes;
    }
    void information(const QString& caption, const QString& text) override {
        shown_.push_back({QStringLiteral("information"), caption, text});
    }
    void summary(const QString& caption, const QString& text, const QString& informative,
                 const QString& detailed) override {
        shown_.push_back({QStringLiteral("information"), caption, text, informative, detailed});
    }
    void warning(const QString& caption, const QString& text) override {
        shown_.push_back({QStringLiteral("warning"), caption, text});
        if (whileAWarningShows)
            whileAWarningShows();
    }
    void error(const QString& caption, const QString& text) override {
        shown_.push_back({QStringLiteral("error"), caption, text});
    }

private:
    std::deque<bool> answers_;
    std::vector<Shown> shown_;
};

} // namespace testing_support
