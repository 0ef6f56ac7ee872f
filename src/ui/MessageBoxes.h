#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace ui {

/// The one way the program shows a message box or asks for a file name.
/// The program uses Qt's dialogs; tests script the answers and read the
/// texts.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;

    /// A question with Yes and No, No being the default; true for Yes.
    virtual bool question(const QString& caption, const QString& text) = 0;
    /// The answers of a question that offers a third one beside Yes and No.
    enum class Answer { Yes, Third, No };
    /// A question with Yes, a third answer captioned `third` and No, No
    /// being the default; `informative` shows below the text.
    virtual Answer questionWithThird(const QString& caption, const QString& text,
                                     const QString& informative, const QString& third) = 0;
    /// Information with an OK button.
    virtual void information(const QString& caption, const QString& text) = 0;
    /// Information with an OK button and details below the text: shown at
    /// once (`informative`) and on request (`detailed`, none when empty).
    /// With an `action` caption the box also offers that button; true when
    /// the clerk pressed it rather than OK. Boxes that cannot show details
    /// show the text alone and offer nothing.
    virtual bool summary(const QString& caption, const QString& text, const QString& informative,
                         const QString& detailed, const QString& action = {}) {
        Q_UNUSED(informative);
        Q_UNUSED(detailed);
        Q_UNUSED(action);
        information(caption, text);
        return false;
    }
    /// A warning with an OK button; `informative`, when given, shows below
    /// the text (why it happened).
    virtual void warning(const QString& caption, const QString& text,
                         const QString& informative = {}) = 0;
    /// An error with an OK button.
    virtual void error(const QString& caption, const QString& text) = 0;
    /// The name of a file to write, as the clerk picks it in a save dialog
    /// that suggests `suggestedName` and lists `filter`'s kinds of files;
    /// empty when the clerk cancels.
    virtual QString saveFileName(const QString& caption, const QString& suggestedName,
                                 const QString& filter) = 0;
    /// The name of a file to read, as the clerk picks it in an open dialog
    /// of the same kind that lists `filter`'s kinds of files; empty when
    /// the clerk cancels.
    virtual QString openFileName(const QString& caption, const QString& filter) = 0;
    /// One of `items` (its index), as the clerk picks it from a list under
    /// `text`; nothing when the clerk cancels.
    virtual std::optional<int> choose(const QString& caption, const QString& text,
                                      const QStringList& items) = 0;
};

} // namespace ui
