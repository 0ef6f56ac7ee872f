/*
 * Lets the accountant check an imported table before it is written. The headings give a first
 * guess at the columns, and showPreview works out the rows, totals and button states from it; each
 * change of a picker reads the pickers into columns_ and runs showPreview again. Saving exports
 * the preview at hand, while writing passes the columns to the caller's function and closes the
 * dialog only if that reports success.
 */
#include "forms/ImportPreviewDialog.h"

#include "forms/ImportPreviewModel.h"
#include "report/ImportPreviewCsv.h"
#include "ui/MessageBoxes.h"

#include <QComboBox>
#include <QDateTime>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using importing::ColumnRole;

namespace {

// A column as the accountant finds it in the file: its letter and heading.
QString columnName(int column, const QString& heading) {
    // Letters count without a zero, hence the - 1 in each step: column 27 starts with rest 28,
    // which gives B and leaves 1, which gives A, so the name is AB. Column 0 is A and column 25 is
    // Z.
    QString letters;
    for (int rest = column + 1; rest > 0; rest = (rest - 1) / 26)
        letters.prepend(QChar(u'A' + (rest - 1) % 26));
    return QStringLiteral("%1 欄：%2").arg(letters, heading.simplified());
}

} // namespace

// The columns are recognised from table_, since the parameter has been moved from by then; this
// relies on table_ being declared before columns_. The layout comes before the first preview,
// which fills its widgets.
ImportPreviewDialog::ImportPreviewDialog(importing::ImportTable table, QString fileName,
                                         importing::CurrentBalances current, int decimals,
                                         ui::MessageBoxes& messageBoxes, Writer write,
                                         QWidget* parent)
    : QDialog(parent)
    , table_(std::move(table))
    , fileName_(std::move(fileName))
    , current_(std::move(current))
    , decimals_(decimals)
    , messageBoxes_(messageBoxes)
    , write_(std::move(write))
    , columns_(importing::ImportColumns::recognise(table_.headings)) {
    setWindowTitle(QStringLiteral("匯入預覽"));
    resize(980, 600);
    createLayout();
    showPreview();
}

void ImportPreviewDialog::createLayout() {
    auto* file = new QLabel(
        QStringLiteral("檔案：%1（%2）").arg(QFileInfo(fileName_).fileName(), table_.source), this);
    file->setTextInteractionFlags(Qt::TextSelectableByMouse);
    model_ = new ImportPreviewModel(this);
    view_ = new QTableView(this);
    view_->setModel(model_);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->verticalHeader()->hide();
    view_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    totals_ = new QLabel(this);
    totals_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    totals_->setWordWrap(true);

    saveButton_ = new QPushButton(QStringLiteral("儲存預覽…"), this);
    writeButton_ = new QPushButton(QStringLiteral("寫入(&W)"), this);
    // Buttons in a dialog are auto-default and would take over Enter when focused; switched off
    // here, so that Enter does not start the write.
    writeButton_->setAutoDefault(false);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setDefault(true);
    connect(saveButton_, &QPushButton::clicked, this, &ImportPreviewDialog::saveCsv);
    connect(writeButton_, &QPushButton::clicked, this, &ImportPreviewDialog::writeRows);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(saveButton_);
    buttons->addStretch(1);
    buttons->addWidget(writeButton_);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(file);
    layout->addWidget(createColumnPickers());
    layout->addWidget(view_, 1);
    layout->addWidget(totals_);
    layout->addLayout(buttons);
}

// A list per role of the file's columns, the recognised one picked.
QWidget* ImportPreviewDialog::createColumnPickers() {
    auto* pickers = new QWidget(this);
    auto* layout = new QHBoxLayout(pickers);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const ColumnRole role : importing::columnRoles) {
        auto* picker = new QComboBox(pickers);
        // The data -1 stands for no column; pickColumns passes it to assign like any column
        // number.
        picker->addItem(QStringLiteral("（不匯入）"), -1);
        for (int column = 0; column < table_.headings.size(); ++column)
            picker->addItem(columnName(column, table_.headings[column]), column);
        // Picked before the signal is connected. Otherwise the change would run pickColumns while
        // later entries of pickers_ are still null.
        picker->setCurrentIndex(picker->findData(columns_.of(role)));
        pickers_[static_cast<std::size_t>(role)] = picker;
        layout->addWidget(new QLabel(importing::roleCaption(role) + QStringLiteral("欄"), pickers));
        layout->addWidget(picker, 1);
        connect(picker, &QComboBox::currentIndexChanged, this, &ImportPreviewDialog::pickColumns);
    }
    return pickers;
}

void ImportPreviewDialog::pickColumns() {
    // Reads all pickers again, so it does not matter which of them sent the signal.
    for (const ColumnRole role : importing::columnRoles)
        columns_.assign(role, pickers_[static_cast<std::size_t>(role)]->currentData().toInt());
    showPreview();
}

void ImportPreviewDialog::showPreview() {
    // Destroys the preview the model has been showing and builds the new one in the same place.
    // setPreview has to follow at once even though the address is unchanged, because its reset is
    // what makes the view drop the old rows.
    preview_.emplace(table_, columns_, current_, decimals_);
    model_->setPreview(&*preview_);
    view_->resizeColumnsToContents();
    // While a column is still missing, neither saving nor writing is offered, and the line for the
    // totals names what to pick instead.
    const QString missing = columns_.missing();
    writeButton_->setEnabled(missing.isEmpty());
    saveButton_->setEnabled(missing.isEmpty());
    totals_->setText(missing.isEmpty() ? importing::totalsLines(preview_->totals()).join(u'\n')
                                       : missing + QStringLiteral("：請在上方指定匯入的欄。"));
}

void ImportPreviewDialog::saveCsv() {
    const QString fileName = messageBoxes_.saveFileName(
        QStringLiteral("儲存匯入預覽"),
        QStringLiteral("匯入預覽-%1.csv")
            .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"))),
        QStringLiteral("CSV (*.csv)"));
    // No file name means the accountant gave up saving; the preview stays as it is.
    if (fileName.isEmpty())
        return;
    QString error;
    if (!importPreviewCsv(*preview_, fileName_, table_.source).save(fileName, error))
        messageBoxes_.warning(QStringLiteral("警告"),
                              QStringLiteral("無法儲存 %1：%2").arg(fileName, error));
}

// Rows with an error are left out once the accountant says so.
void ImportPreviewDialog::writeRows() {
    // Errors alone bring up the question. With 3 rows in error, 10 customers added and 5 changed,
    // it offers to write the other 15; customers left unchanged are not in that number.
    const importing::PreviewTotals& totals = preview_->totals();
    if (totals.errors > 0 &&
        !messageBoxes_.question(windowTitle(),
                                QStringLiteral("%1 列有錯誤，不會寫入。\n是否寫入其餘 %2 位客戶？")
                                    .arg(totals.errors)
                                    .arg(totals.added + totals.changed)))
        return;
    // When the writer returns false the dialog stays open with its picks, so the accountant can
    // try again or cancel.
    if (write_(columns_))
        accept();
}
