#pragma once

#include <QString>

namespace ui {

/// The one way the program shows a message box. The program uses Qt's
/// boxes; tests script the answers and read the texts.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;

    /// A question with Yes and No, No being the default; true for Yes.
    virtual bool question(const QString& caption, const QString& text) = 0;
    /// Information with an OK button.
    virtual void information(const QString& caption, const QString& text) = 0;
    /// A warning with an OK button.
    virtual void warning(const QString& caption, const QString& text) = 0;
    /// An error with an OK button.
    virtual void error(const QString& caption, const QString& text) = 0;
};

} // namespace ui
