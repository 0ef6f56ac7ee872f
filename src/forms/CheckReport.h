#pragma once

#include "opening/outcome/CheckFindings.h"

#include <QDialog>

class QLabel;
class QTableWidget;

namespace ui {
class MessageBoxes;
} // namespace ui

/// The findings of a check in a window of their own beside the main window,
/// which stays usable: an overview, the refused documents with the
/// database's reasons, and buttons that copy the list or save it as CSV.
class CheckReport : public QDialog {
    Q_OBJECT

public:
    CheckReport(const CheckFindings& findings, ui::MessageBoxes& messageBoxes, QWidget* parent);

    /// Shows the findings beside `window` (besideWindow), never over its
    /// `buttons`, with the keyboard's focus on the list.
    void showBeside(const QWidget& window, const QWidget& buttons);
    /// Where a window of `size` goes beside `window`, both with their frames,
    /// on the `screen`'s free area: to the right where the screen has room
    /// for it, else below, moved up as far as it must to show whole but
    /// never above `clearBelow`, the first row under the window's buttons.
    static QPoint besideWindow(const QRect& window, int clearBelow, const QSize& size,
                               const QRect& screen);

    QLabel* overview;
    QTableWidget* refusals;

private:
    void copyList() const;
    void saveList();

    CheckFindings findings_;
    ui::MessageBoxes& messageBoxes_;
};
