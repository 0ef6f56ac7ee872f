/*
 * Presents the findings of a check in a dialog that keeps its own copy of them, so the caller's
 * object may go once the dialog is built. The constructor fills a read-only table and wires the
 * buttons; showBeside then places and shows the window at the spot that besideWindow works out
 * from plain rectangles. Copying and saving take their text from the kept findings again, not from
 * the table's cells.
 */
#include "forms/CheckReport.h"

#include "report/FindingsCsv.h"
#include "ui/MessageBoxes.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QTableWidget* refusalTable(const CheckFindings& findings, QWidget* parent) {
    const QStringList titles = CheckFindings::columnTitles();
    const std::vector<QStringList> rows = findings.tableRows();
    auto* table =
        new QTableWidget(static_cast<int>(rows.size()), static_cast<int>(titles.size()), parent);
    table->setHorizontalHeaderLabels(titles);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->horizontalHeader()->setStretchLastSection(true);
    for (int row = 0; row < table->rowCount(); ++row) {
        const QStringList& cells = rows[static_cast<std::size_t>(row)];
        for (int column = 0; column < cells.size(); ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            // The tooltip repeats the cell, so a text cut off by its column's width can still be
            // read whole.
            item->setToolTip(cells[column]);
            table->setItem(row, column, item);
        }
    }
    table->resizeColumnsToContents();
    // Least widths of the first columns, from the left. They only widen what
    // resizeColumnsToContents chose, so they come after it: a first column fitted at 70 becomes
    // 90, one fitted at 130 stays.
    const int leastWidths[] = {90, 160, 60, 120};
    for (int column = 0; column < static_cast<int>(std::size(leastWidths)); ++column)
        table->setColumnWidth(column, std::max(table->columnWidth(column), leastWidths[column]));
    // A reason has the database's lines and their gloss: each row as high as
    // its reason needs at the width its column has.
    table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    return table;
}

} // namespace

CheckReport::CheckReport(const CheckFindings& findings, ui::MessageBoxes& messageBoxes,
                         QWidget* parent)
    : QDialog(parent)
    , findings_(findings)
    , messageBoxes_(messageBoxes) {
    setObjectName(QStringLiteral("CheckReport"));
    setWindowTitle(QStringLiteral("檢查結果"));
    // Closing deletes the dialog, so it has to be created with new, and a pointer kept to it
    // dangles once the clerk has closed it.
    setAttribute(Qt::WA_DeleteOnClose);
    overview = new QLabel(findings.overview(), this);
    overview->setTextInteractionFlags(Qt::TextSelectableByMouse);
    refusals = refusalTable(findings, this);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* copy = buttons->addButton(QStringLiteral("複製"), QDialogButtonBox::ActionRole);
    QPushButton* save =
        buttons->addButton(QStringLiteral("儲存 CSV…"), QDialogButtonBox::ActionRole);
    QPushButton* close = buttons->addButton(QStringLiteral("關閉"), QDialogButtonBox::RejectRole);
    close->setDefault(true);
    copy->setObjectName(QStringLiteral("copyList"));
    save->setObjectName(QStringLiteral("saveList"));
    connect(copy, &QPushButton::clicked, this, &CheckReport::copyList);
    connect(save, &QPushButton::clicked, this, &CheckReport::saveList);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(overview);
    layout->addWidget(refusals, 1);
    layout->addWidget(buttons);
    resize(760, 420);
}

// The size from the constructor counts here, so the window is moved before it is shown.
void CheckReport::showBeside(const QWidget& window, const QWidget& buttons) {
    const QRect frame = window.frameGeometry();
    // This dialog has no frame to measure before it is shown, so the main window's is borrowed: a
    // frame of 816 x 639 around 800 x 600 adds 16 x 39, and 760 x 420 counts as 776 x 459.
    const QSize margins = frame.size() - window.size();
    move(besideWindow(frame, buttons.mapToGlobal(QPoint(0, buttons.height())).y(), size() + margins,
                      window.screen()->availableGeometry()));
    show();
    activateWindow();
    refusals->setFocus();
}

QPoint CheckReport::besideWindow(const QRect& window, int clearBelow, const QSize& size,
                                 const QRect& screen) {
    // Edges are reckoned as x + width because QRect::right() lies one pixel short of that.
    const int screenRight = screen.x() + screen.width();
    const int screenBottom = screen.y() + screen.height();
    const int right = window.x() + window.width();
    // On a screen of 1920 x 1040 at the origin, a window at (100, 100) of 800 x 600 ends at 900;
    // 776 more reach 1676, so the report goes to (900, 100).
    if (right + size.width() <= screenRight)
        return {right, std::max(screen.y(), std::min(window.y(), screenBottom - size.height()))};
    // With that window at x 400 the right side would need 1976, so the report goes below: 700 is
    // pulled up to 1040 - 459 = 581. A clearBelow of 650 wins over that, and the report's lower
    // end then leaves the screen rather than cover the buttons.
    return {
        std::max(screen.x(), std::min(window.x(), screenRight - size.width())),
        std::max(clearBelow, std::min(window.y() + window.height(), screenBottom - size.height()))};
}

void CheckReport::copyList() const {
    QApplication::clipboard()->setText(findings_.tabText());
}

void CheckReport::saveList() {
    const QString fileName = messageBoxes_.saveFileName(
        QStringLiteral("儲存檢查結果"),
        QStringLiteral("期初開帳檢查-%1.csv")
            .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"))),
        QStringLiteral("CSV (*.csv)"));
    // An empty name means that no file was chosen; nothing is written and nothing is told.
    if (fileName.isEmpty())
        return;
    QString error;
    if (!findingsCsv(findings_).save(fileName, error))
        messageBoxes_.warning(QStringLiteral("警告"),
                              QStringLiteral("無法儲存 %1：%2").arg(fileName, error));
}
