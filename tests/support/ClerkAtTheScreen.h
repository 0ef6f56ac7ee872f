#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace testing_support {

/// A clerk in front of the program's real Qt dialogs. Ten times a second it
/// looks at the dialog on top, as a person sees it: a message box it reads
/// for a while and then answers (OK, or Yes/No from a script, No when it
/// runs out); the progress dialog it cancels once it has watched it long
/// enough, when told to. A progress dialog on top of a message box that is
/// still open is a box the clerk cannot reach: it is counted, and after a
/// while the clerk cancels the progress dialog, the only way out there is.
class ClerkAtTheScreen {
public:
    struct Box {
        QString kind; ///< "information", "warning", "error" or "question"
        QString title;
        QString text;
        QString informative;
        bool progressBeneath; ///< the progress dialog was showing under the box
        QStringList buttons;  ///< the buttons' texts as shown, left to right
        QString yesKey;       ///< the keys that answer Yes, when the box asks
    };

    explicit ClerkAtTheScreen(int readMilliseconds = 1500);

    void answerNextQuestion(bool yes) { answers_.push_back({yes, QString()}); }
    /// Answers the next question with the button of this text (a third
    /// answer).
    void answerNextQuestionWith(const QString& button) { answers_.push_back({false, button}); }
    /// Runs once for each box as it comes on top, while the clerk reads it:
    /// another window at work meanwhile.
    std::function<void(const QString& text)> whileReading;
    /// Presses the progress dialog's Cancel once it has been on top this long.
    void cancelProgressAfter(int milliseconds) { cancelAfter_ = milliseconds; }

    /// Every box read and answered, in order.
    std::vector<Box> read;
    /// Boxes that the progress dialog was found covering.
    int coveredBoxes = 0;
    /// Whether the progress dialog was ever on top.
    bool sawProgress = false;

private:
    void look();
    void answerBox(QWidget* top);
    void watchProgress(QWidget* top);

    int readMilliseconds_;
    std::optional<int> cancelAfter_;
    struct Answer {
        bool yes;
        QString button; ///< a button by its text, when not empty
    };

    std::deque<Answer> answers_;
    QPointer<QWidget> top_;
    QElapsedTimer onTop_;
    bool covering_ = false;
    bool readingNoted_ = false; ///< whileReading ran for the box on top
    QTimer timer_;
};

} // namespace testing_support
