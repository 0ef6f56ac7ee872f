#pragma once

#include "forms/ClerkObserver.h"
#include "opening/run/OpeningWorkspace.h"

#include <QPointer>
#include <QWidget>

class QDateEdit;
class QFrame;
class QLabel;
class QTableView;
class QToolButton;
class CheckReport;
class TotalsLine;
struct PostingRun;
class TSimpleDataMod;

namespace ui {
class DataSetTableModel;
class MessageBoxes;
} // namespace ui

/// The program's one window, "客戶期初帳款開帳作業": the base date, the
/// customer list with its opening balances, and the buttons that post them
/// or end the program. The list, the bill buffers and the runs are its
/// workspace's (OpeningWorkspace); the window keeps the widgets.
class TFormVantrel : public QWidget {
    Q_OBJECT

public:
    explicit TFormVantrel(ui::MessageBoxes& messageBoxes, QWidget* parent = nullptr);

    /// Binds the workspace's datasets and query object to the data module's
    /// connection; done once the data module exists, before the first show.
    void bindDataModule(TSimpleDataMod& dataModule);

    /// Show event: today's date, the customer list, the grid's columns and
    /// the list's totals under it.
    void FormShow();
    /// "確定開帳": posts the customers' opening balances as opening sales
    /// bills and advance receipts, after removing an earlier posting's
    /// documents when the clerk confirms. Disables the button for good,
    /// unless another workstation is posting or there is no connection:
    /// then it says so, writes nothing and leaves the button to be pressed
    /// again.
    void SpeedButton1Click();
    /// "離開": closes the window, which ends the program.
    void SpeedButton2Click();
    /// "檢查": checks what "確定開帳" would write without writing it, and
    /// shows the findings in a window beside this one (CheckReport).
    void CheckButtonClick();
    /// "匯入期初帳款…": imports the opening balances from a CSV file or an
    /// Excel workbook after the accountant has seen their preview, then
    /// shows the list anew with its totals and says what it wrote.
    void ImportButtonClick();

    OpeningWorkspace& workspace() { return workspace_; }

    QFrame* Panel1;
    QLabel* Label1;
    QDateEdit* DateTimePicker1;
    QFrame* Panel2;
    QFrame* Panel3;
    ui::DataSetTableModel* DataSource1;
    QTableView* DBGrid1;
    QToolButton* SpeedButton1;
    QToolButton* SpeedButton2;
    QToolButton* CheckButton;
    QToolButton* ImportButton;

    /// Whether the customer list was read at the last show, or its error
    /// shown: a first show connects after the window is on the screen.
    bool listOpened() const { return listOpened_; }

signals:
    /// The customer list was read at a show, or its error shown.
    void listOpenedAtShow();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    friend class TFormVantrelProbe; // tests reach the posting's private steps

    /// Fills the money totals of the master row from the lines and the
    /// customer's tax code.
    void CalcBillTotals();
    /// Creates the placeholder product X99X when the database lacks it.
    void EnsureOpeningProduct();
    /// Stores the bill of the buffers in one transaction, replacing what its
    /// number held; a failure shows "資料存檔失敗..!" and stores nothing.
    /// True when the bill was stored.
    bool SaveBill();

    /// Runs a posting or a check so that closing the window stops it after
    /// the customer at hand; the window closes once the run has ended.
    template <class Run> auto runClosable(const Run& run);
    /// True when the data module is connected; otherwise says that a run of
    /// this kind needs a connection and what to fix.
    bool connectedFor(RunKind kind);
    /// The box that reports the end of a posting that went through
    /// customers, with its report; none for a closing window.
    void showPostingEnd(const PostingRun& outcome);

    void createPanels();
    void createTopPanelControls();
    void createGrid();
    void createTotalsLine();
    void showListTotals(const OpeningTotals& totals);
    /// Shows a note in the status strip in place of the totals; the totals
    /// again when the note is empty.
    void showStatusNote(const QString& note);
    void openList();
    void paintBeforeWaiting();

    ui::MessageBoxes& messageBoxes_;
    OpeningWorkspace workspace_;
    ClerkObserver observer_{messageBoxes_, this,
                            [this](const OpeningTotals& totals) { showListTotals(totals); }};
    TotalsLine* totalsLine_ = nullptr;
    QLabel* statusNote_ = nullptr;
    bool closeRequested_ = false;
    QPointer<CheckReport> checkReport_;
    bool listOpened_ = false;
};
