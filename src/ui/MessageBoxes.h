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
    /// Information with an OK button and details below the text: shown at
    /// once (`informative`) and on request (`detailed`, none when empty).
    /// Boxes that cannot show details show the text alone.
    virtual void summary(const QString& caption, const QString& text, const QString& informative,
                         const QString& detailed) {
        Q_UNUSED(informative);
        Q_UNUSED(detailed);
        information(caption, text);
    }
    /// A warning with an OK button.
    virtual void warning(const QString& caption, const QString& text) = 0;
    /// An error with an OK button.
    virtual void error(const QString& caption, const QString& text) = 0;
};

} // namespace ui
