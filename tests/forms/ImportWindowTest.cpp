// The import as an accountant at a clerk's workstation meets it: a clerk's
// database account, the window's button, Qt's own file dialog, the sheet's
// choice, the preview "匯入預覽" and the boxes, each read for a while before
// it is answered.

#include "ClerkAccount.h"
#include "Customers.h"
#include "ProgramFolder.h"
#include "ProgramWindow.h"
#include "TestDatabase.h"
#include "Workbooks.h"
#include "forms/ImportPreviewDialog.h"
#include "forms/TFormVantrel.h"
#include "ui/QtMessageBoxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using testing_support::TestDatabase;
using testing_support::TextRow;

namespace {

using Rows = std::vector<TextRow>;

// The optional return type lets a literal stand as a cell of an expected row, next to what
// stored() reads back.
std::optional<QString> text(const char* value) {
    return QString::fromUtf8(value);
}

// The accountant at the screen: each dialog on top is read for a second,
// then answered as `answer` says.
class Accountant final {
public:
    // Construct this before the click that opens the first dialog: the click returns only when the
    // conversation is over, and the timer goes on firing inside the dialogs' own event loops.
    explicit Accountant(std::function<void(QWidget*)> answer)
        : answer_(std::move(answer)) {
        timer_.setInterval(100);
        QObject::connect(&timer_, &QTimer::timeout, [this] { look(); });
        timer_.start();
    }

private:
    // A change of the top dialog restarts the clock, so a dialog opened over another gets its own
    // second, and the one below is read afresh when it comes back on top.
    void look() {
        QWidget* top = QApplication::activeModalWidget();
        // reading_ is a QPointer and turns null when its dialog is destroyed, so a new dialog at
        // the same address is not taken for the old one.
        if (top != reading_) {
            reading_ = top;
            onTop_.start();
        }
        // The test for a null top comes first, as the clock need not have been started while no
        // dialog is up. With looks every 100 ms, an answer comes a little over a second after the
        // dialog was first seen.
        if (!top || !onTop_.hasExpired(1000))
            return;
        // Forgetting the dialog keeps the next look from answering it a second time at once; if it
        // stays open, it is read for another second and then answered again.
        reading_ = nullptr;
        // Answered once this look has returned: an answer may open a dialog
        // of its own, which the next looks then read.
        QTimer::singleShot(0, top, [this, top] { answer_(top); });
    }

    std::function<void(QWidget*)> answer_;
    QPointer<QWidget> reading_;
    QElapsedTimer onTop_;
    // Declared last and so destroyed first: no timeout can reach look() after the members it uses
    // are gone.
    QTimer timer_;
};

// Works on the widgets of Qt's own dialog, so the name goes through the dialog's usual acceptance.
// `button` must suit the accept mode, as button() returns null for one that the dialog does not
// have.
void pickInFileDialog(QFileDialog* dialog, const QString& fileName,
                      QDialogButtonBox::StandardButton button) {
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!name) {
        ADD_FAILURE() << "the file dialog has no file name field";
        // Closing the dialog lets the blocked click return, so the test fails instead of hanging.
        dialog->reject();
        return;
    }
    name->setText(fileName);
    dialog->findChild<QDialogButtonBox*>()->button(button)->click();
}

// The preview's rows as the window lists them: row, id, verdict, change, note.
QStringList listed(const ImportPreviewDialog& preview) {
    const QAbstractItemModel* model = preview.findChild<QTableView*>()->model();
    QStringList rows;
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        // An empty cell keeps its separator: a row without a note ends in a bar, as in
        // "2|00123|寫入|期初未收 500 → 800|".
        for (const int column : {0, 1, 3, 4, 9})
            cells.append(model->index(row, column).data().toString());
        rows.append(cells.join(u'|'));
    }
    return rows;
}

class ImportWindow : public ::testing::Test {
protected:
    // Each id stands for one outcome: 00123 has amounts that change, C02 has none yet, C99 is in
    // the workbook but is no customer, and C01 is a customer whom the workbook leaves out.
    void SetUp() override {
        db.execute(QStringLiteral("INSERT INTO PARAM_DEFINE VALUES ('in_totdot', '2')"));
        testing_support::insertCustomers(
            db, {{.id = "00123", .name = "三商", .receivable = 500, .advance = 0},
                 {.id = "C01", .name = "大同", .receivable = 1000, .advance = 250},
                 {.id = "C02", .name = "華碩", .accounts = false}});
        QFile file(files.filePath(QStringLiteral("舊系統期初.xlsx")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        using testing_support::numberCell;
        using testing_support::sharedCell;
        // The number in a sharedCell is an index into the list of texts at the end: 0 to 2 are the
        // headings, 3 is 00123, 4 is C02 and 5 is C99. The id 00123 is stored as text and so keeps
        // its zeros. The second sheet makes the program ask which one to import.
        file.write(testing_support::xlsxWorkbook(
            {{QStringLiteral("說明"), {}},
             {QStringLiteral("期初"),
              QStringLiteral("<row r=\"1\">%1%2%3</row><row r=\"2\">%4%5%6</row>"
                             "<row r=\"3\">%7%8%9</row><row r=\"4\">%10%11%12</row>")
                  .arg(sharedCell(QStringLiteral("A1"), 0), sharedCell(QStringLiteral("B1"), 1),
                       sharedCell(QStringLiteral("C1"), 2), sharedCell(QStringLiteral("A2"), 3),
                       numberCell(QStringLiteral("B2"), QStringLiteral("800")),
                       numberCell(QStringLiteral("C2"), QStringLiteral("0")),
                       sharedCell(QStringLiteral("A3"), 4),
                       numberCell(QStringLiteral("B3"), QStringLiteral("300.25")),
                       numberCell(QStringLiteral("C3"), QStringLiteral("40")),
                       sharedCell(QStringLiteral("A4"), 5),
                       numberCell(QStringLiteral("B4"), QStringLiteral("1")),
                       numberCell(QStringLiteral("C4"), QStringLiteral("1")))}},
            {QStringLiteral("客戶代號"), QStringLiteral("期初未收"), QStringLiteral("期初預收"),
             QStringLiteral("00123"), QStringLiteral("C02"), QStringLiteral("C99")}));
    }

    // Reads the table itself and not the form, to show what the import really wrote; the ORDER BY
    // makes the rows comparable by position.
    Rows stored() {
        return db.query(QStringLiteral("SELECT CORP_ID, BEFORE_NOTPAY, BEFORE_ADVPAY FROM "
                                       "CUSTOMER_ACCOUNTS ORDER BY CORP_ID"));
    }

    // The order of these members matters: the clerk's account is made in the database, and the
    // program folder is written from that account's connection lines.
    TestDatabase db;
    testing_support::ClerkAccount clerk{db};
    testing_support::ProgramFolder folder{clerk.connectionLines()};
    QTemporaryDir files;
};

// The accountant picks the workbook, its second sheet, reads the preview,
// saves it, writes (going on without the row in error) and reads the box;
// the window then lists the new amounts.
TEST_F(ImportWindow, AClerkImportsAWorkbookThroughTheRealDialogs) {
    const QString workbook = files.filePath(QStringLiteral("舊系統期初.xlsx"));
    const QString saved = files.filePath(QStringLiteral("預覽.csv"));
    // One transcript of all dialogs in order, compared as a whole at the end, so a missing, extra
    // or misplaced dialog fails the test.
    QStringList seen;
    QStringList previewRows;
    bool previewSaved = false;
    // The lambda uses the locals above by reference, so they are declared before the accountant
    // and outlive it. The plain QDialog branch must stay last, since file dialogs, input dialogs
    // and message boxes are QDialogs too.
    Accountant accountant([&](QWidget* top) {
        if (auto* dialog = qobject_cast<QFileDialog*>(top)) {
            const bool open = dialog->acceptMode() == QFileDialog::AcceptOpen;
            seen.append((open ? QStringLiteral("open:") : QStringLiteral("save:")) +
                        dialog->windowTitle() + u'|' + dialog->nameFilters().join(u';'));
            pickInFileDialog(dialog, open ? workbook : saved,
                             open ? QDialogButtonBox::Open : QDialogButtonBox::Save);
        } else if (auto* choice = qobject_cast<QInputDialog*>(top)) {
            seen.append(QStringLiteral("choose:") + choice->labelText() + u'|' +
                        choice->comboBoxItems().join(u','));
            choice->setTextValue(QStringLiteral("期初"));
            choice->accept();
        } else if (auto* preview = dynamic_cast<ImportPreviewDialog*>(top)) {
            // With the button neither default nor auto-default, Enter in the preview does not
            // start the write.
            EXPECT_FALSE(preview->writeButton()->isDefault());
            EXPECT_FALSE(preview->writeButton()->autoDefault());
            seen.append(QStringLiteral("preview:") + preview->windowTitle());
            previewRows = listed(*preview);
            if (!previewSaved) {
                // The preview is answered twice: the first time it is saved, which opens the file
                // dialog over it, and the second time it is written.
                previewSaved = true;
                preview->saveButton()->click();
            } else {
                preview->writeButton()->click();
            }
        } else if (auto* box = qobject_cast<QMessageBox*>(top)) {
            seen.append(QStringLiteral("box:") + box->text());
            // A question has a Yes button; for a plain notice button() returns null here and OK is
            // clicked.
            QAbstractButton* yes = box->button(QMessageBox::Yes);
            (yes ? yes : box->button(QMessageBox::Ok))->click();
        } else if (auto* other = qobject_cast<QDialog*>(top)) {
            seen.append(QStringLiteral("unexpected:") + other->metaObject()->className() + u'|' +
                        other->windowTitle());
            // Rejected so that the run can end; the entry in `seen` then fails the comparison.
            other->reject();
        }
    });
    testing_support::ProgramWindow<ui::QtMessageBoxes> program(folder.path(),
                                                               testing_support::testBaseDate);
    EXPECT_EQ(program.form.ImportButton->toolTip(), QStringLiteral("匯入期初帳款…"));
    // Returns after the last box is closed, so everything below sees the finished import.
    program.form.ImportButton->click();

    const QString filters =
        QStringLiteral("期初帳款 (*.csv *.xlsx);CSV (*.csv);Excel 活頁簿 (*.xlsx)");
    // The preview stands twice because the save dialog returns to it. Of the three rows C99 is in
    // error, which leaves two customers to write: C02 new and 00123 changed.
    EXPECT_EQ(
        seen,
        (QStringList{QStringLiteral("open:匯入期初帳款|") + filters,
                     QStringLiteral("choose:活頁簿有 2 個工作表，請選擇要匯入的工作表：|說明,期初"),
                     QStringLiteral("preview:匯入預覽"),
                     QStringLiteral("save:儲存匯入預覽|CSV (*.csv)"),
                     QStringLiteral("preview:匯入預覽"),
                     QStringLiteral("box:1 列有錯誤，不會寫入。\n是否寫入其餘 2 位客戶？"),
                     QStringLiteral("box:期初帳款匯入完成..!\n新增 1 位客戶，變更 1 位，不變 0 位。"
                                    "\n有錯誤的 1 列沒有寫入。")}));
    // The numbers start at 2 because they are rows of the sheet, whose row 1 holds the headings.
    // The second visit to the preview overwrites the list, so this is how it looked just before
    // the write.
    EXPECT_EQ(previewRows,
              (QStringList{QStringLiteral("2|00123|寫入|期初未收 500 → 800|"),
                           QStringLiteral("3|C02|寫入|新增：期初未收 300.25，期初預收 40|"),
                           QStringLiteral("4|C99|錯誤|客戶代號 C99 不在客戶資料中|")}));
    // C01 keeps its amounts though the workbook does not name it, and C99 gets no row.
    EXPECT_EQ(stored(), (Rows{{text("00123"), text("800"), text("0")},
                              {text("C01"), text("1000"), text("250")},
                              {text("C02"), text("300.25"), text("40")}}));
    QFile csv(saved);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QByteArray bytes = csv.readAll();
    // The UTF-8 byte order mark, by which spreadsheet programs recognise the encoding of a CSV
    // file.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(QString::fromUtf8(bytes).contains(QStringLiteral("客戶代號 C99 不在客戶資料中")));
    // In id order the rows are 00123, C01 and C02, so index 2 is C02, whose amount shows that the
    // window read its list again.
    const auto& list = program.form.workspace().ClientDataSet1;
    EXPECT_EQ(list.valueAt(2, list.fieldIndex(QStringLiteral("BEFORE_NOTPAY"))).asText(),
              QStringLiteral("300.25"));
}

} // namespace
