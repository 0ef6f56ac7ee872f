#pragma once

#include "ui/MessageBoxes.h"

class QWidget;

namespace ui {

/// Message boxes as Qt shows them, over the program's active window.
class QtMessageBoxes final : public MessageBoxes {
public:
    bool question(const QString& caption, const QString& text) override;
    void information(const QString& caption, const QString& text) override;
    void summary(const QString& caption, const QString& text, const QString& informative,
                 const QString& detailed) override;
    void warning(const QString& caption, const QString& text) override;
    void error(const QString& caption, const QString& text) override;
};

} // namespace ui
