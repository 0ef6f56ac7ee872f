#pragma once

#include "opening/CheckFindings.h"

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

    QLabel* overview;
    QTableWidget* refusals;

private:
    void copyList() const;
    void saveList();

    CheckFindings findings_;
    ui::MessageBoxes& messageBoxes_;
};
