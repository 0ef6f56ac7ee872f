#pragma once

#include "import/CurrentBalances.h"
#include "import/ImportColumns.h"
#include "import/ImportPreview.h"
#include "import/ImportTable.h"

#include <QDialog>
#include <array>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;
class QTableView;
class ImportPreviewModel;

namespace ui {
class MessageBoxes;
}

/// "匯入預覽": every row of the file with its verdict and the customer's
/// amounts now and after, the file's totals beside the list's, and the
/// columns the import takes, which the accountant may assign anew. Nothing
/// is written until "寫入(&W)" (never the default button), which hands the
/// columns to `write`; the window closes once `write` says it wrote.
class ImportPreviewDialog final : public QDialog {
public:
    using Writer = std::function<bool(const importing::ImportColumns&)>;

    ImportPreviewDialog(importing::ImportTable table, QString fileName,
                        importing::CurrentBalances current, int decimals,
                        ui::MessageBoxes& messageBoxes, Writer write, QWidget* parent);

    QPushButton* writeButton() const { return writeButton_; }
    QPushButton* saveButton() const { return saveButton_; }

private:
    void createLayout();
    QWidget* createColumnPickers();
    void pickColumns();
    void showPreview();
    void saveCsv();
    void writeRows();

    importing::ImportTable table_;
    QString fileName_;
    importing::CurrentBalances current_;
    int decimals_;
    ui::MessageBoxes& messageBoxes_;
    Writer write_;
    importing::ImportColumns columns_;
    std::optional<importing::ImportPreview> preview_;
    std::array<QComboBox*, importing::columnRoles.size()> pickers_{};
    ImportPreviewModel* model_ = nullptr;
    QTableView* view_ = nullptr;
    QLabel* totals_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    QPushButton* writeButton_ = nullptr;
};
