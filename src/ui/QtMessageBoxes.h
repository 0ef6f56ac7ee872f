/*
 * Answers the MessageBoxes interface with Qt's modal dialogs: a call builds its box over the
 * active window, waits until the clerk closes it and returns the answer as a plain value. The
 * class keeps no state between calls.
 */
#pragma once

#include "ui/MessageBoxes.h"

class QWidget;

namespace ui {

/// Message boxes as Qt shows them, over the program's active window.
class QtMessageBoxes final : public MessageBoxes {
public:
    bool question(const QString& caption, const QString& text) override;
    Answer questionWithThird(const QString& caption, const QString& text,
                             const QString& informative, const QString& third) override;
    void information(const QString& caption, const QString& text) override;
    // `action` has no default here, unlike in the base class: a call through this type must pass
    // it, one through MessageBoxes may leave it out.
    bool summary(const QString& caption, const QString& text, const QString& informative,
                 const QString& detailed, const QString& action) override;
    void warning(const QString& caption, const QString& text,
                 const QString& informative = {}) override;
    void error(const QString& caption, const QString& text) override;
    QString saveFileName(const QString& caption, const QString& suggestedName,
                         const QString& filter) override;
    QString openFileName(const QString& caption, const QString& filter) override;
    std::optional<int> choose(const QString& caption, const QString& text,
                              const QStringList& items) override;
};

} // namespace ui
