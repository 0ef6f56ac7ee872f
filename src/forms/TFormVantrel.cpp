#include "forms/TFormVantrel.h"

#include "datamod/TSimpleDataMod.h"
#include "forms/BalanceImport.h"
#include "forms/CheckReport.h"
#include "forms/PostingReport.h"
#include "forms/RunCaption.h"
#include "forms/TotalsLine.h"
#include "opening/OpeningDocuments.h"
#include "opening/documents/BillTotals.h"
#include "opening/documents/BillWriter.h"
#include "opening/documents/PlaceholderProduct.h"
#include "ui/DataSetTableModel.h"
#include "ui/ErrorDisplay.h"
#include "ui/ProgramLanguage.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScopeGuard>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace {

constexpr int statusStripHeight = 33;

QFrame* panel(QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
    return frame;
}

QToolButton* speedButton(QWidget* parent, const QString& caption, QStyle::StandardPixmap picture,
                         const QRect& geometry) {
    auto* button = new QToolButton(parent);
    button->setText(caption);
    button->setIcon(parent->style()->standardIcon(picture));
    button->setIconSize(QSize(16, 16));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setGeometry(geometry);
    return button;
}

} // namespace

TFormVantrel::TFormVantrel(ui::MessageBoxes& messageBoxes, QWidget* parent)
    : QWidget(parent)
    , messageBoxes_(messageBoxes) {
    setWindowTitle(ui::programName());
    resize(590, 433);
    createPanels();
    createTopPanelControls();
    createGrid();
    createTotalsLine();
    if (const QScreen* display = screen())
        move(display->availableGeometry().center() - rect().center());
}

void TFormVantrel::createPanels() {
    Panel1 = panel(this);
    Panel1->setFixedHeight(41);
    Panel2 = panel(this);
    Panel3 = panel(this);
    Panel3->setFixedHeight(statusStripHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    layout->addWidget(Panel2, 1);
    layout->addWidget(Panel3);
}

void TFormVantrel::createTopPanelControls() {
    Label1 = new QLabel(QStringLiteral("期初基準日期"), Panel1);
    Label1->move(16, 13);
    Label1->adjustSize();

    DateTimePicker1 = new QDateEdit(Panel1);
    DateTimePicker1->setGeometry(115, 9, 186, 23);
    DateTimePicker1->setDisplayFormat(opening::dateFormat());
    DateTimePicker1->setCalendarPopup(true);

    SpeedButton1 = speedButton(Panel1, runCaption(RunKind::Posting), QStyle::SP_DialogApplyButton,
                               QRect(352, 6, 95, 29));
    SpeedButton2 = speedButton(Panel1, QStringLiteral("離開"), QStyle::SP_DialogCloseButton,
                               QRect(453, 5, 95, 29));
    // Between the date and "確定開帳", where the run's check belongs, in the
    // room the other controls leave: its caption alone.
    CheckButton = speedButton(Panel1, runCaption(RunKind::Check), QStyle::SP_CustomBase,
                              QRect(303, 6, 48, 29));
    CheckButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    CheckButton->setToolTip(QStringLiteral("檢查開帳會寫入的單據，不寫入資料庫"));
    // The room the window's documented layout leaves, after "離開": its
    // picture, its caption in the tool tip.
    ImportButton = speedButton(Panel1, runCaption(RunKind::Import) + u'…',
                               QStyle::SP_DialogOpenButton, QRect(553, 6, 29, 29));
    ImportButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
    ImportButton->setToolTip(ImportButton->text());
    connect(SpeedButton1, &QToolButton::clicked, this,
            [this] { ui::guarded(messageBoxes_, [this] { SpeedButton1Click(); }); });
    connect(SpeedButton2, &QToolButton::clicked, this,
            [this] { ui::guarded(messageBoxes_, [this] { SpeedButton2Click(); }); });
    connect(CheckButton, &QToolButton::clicked, this,
            [this] { ui::guarded(messageBoxes_, [this] { CheckButtonClick(); }); });
    connect(ImportButton, &QToolButton::clicked, this,
            [this] { ui::guarded(messageBoxes_, [this] { ImportButtonClick(); }); });
}

void TFormVantrel::createGrid() {
    // The model goes with the list it shows, before the grid that asks it.
    dataset::ClientDataSet& customers = workspace_.ClientDataSet1;
    DataSource1 = new ui::DataSetTableModel(customers, &customers);
    DBGrid1 = new QTableView(Panel2);
    DBGrid1->setModel(DataSource1);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    auto* layout = new QVBoxLayout(Panel2);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(DBGrid1);
}

// The status strip: the list's totals, or, while no connection could be
// made, what the administrator must do.
void TFormVantrel::createTotalsLine() {
    totalsLine_ = new TotalsLine(Panel3);
    statusNote_ = new QLabel(Panel3);
    statusNote_->setObjectName(QStringLiteral("statusNote"));
    statusNote_->setWordWrap(true);
    statusNote_->setContentsMargins(8, 0, 8, 0);
    statusNote_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    statusNote_->hide();
    auto* layout = new QVBoxLayout(Panel3);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(totalsLine_);
    layout->addWidget(statusNote_);
}

void TFormVantrel::bindDataModule(TSimpleDataMod& dataModule) {
    workspace_.bindDataModule(dataModule);
}

void TFormVantrel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    listOpened_ = false;
    const sql::SQLConnection& connection = workspace_.dataModule().SQLConnection1;
    if (connection.connected()) {
        openList();
        return;
    }
    // A first connect can take long (a server that accepts and does not
    // answer holds it for the connect timeout): the window is on the
    // screen first and says where it connects.
    showStatusNote(
        QStringLiteral("正在連線到資料庫 %1 …")
            .arg(connection.params().value(QStringLiteral("Database")).value_or(QString())));
    QTimer::singleShot(0, this, [this] {
        paintBeforeWaiting();
        openList();
    });
}

void TFormVantrel::openList() {
    ui::guarded(messageBoxes_, [this] { FormShow(); });
    listOpened_ = true;
    emit listOpenedAtShow();
}

// Draws the window as it stands, once the window system has put it on the
// screen (at most a second's wait), before a call that holds the thread.
void TFormVantrel::paintBeforeWaiting() {
    QElapsedTimer waited;
    waited.start();
    while (windowHandle() && !windowHandle()->isExposed() && waited.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    repaint();
}

void TFormVantrel::FormShow() {
    DateTimePicker1->setDateTime(QDateTime::currentDateTime());
    totalsLine_->clear();
    // The settings file's own box has said why: no connect is tried.
    const TSimpleDataMod& settings = workspace_.dataModule();
    if (!settings.settingsUsable()) {
        showStatusNote(settings.settingsAdvice());
        return;
    }
    try {
        workspace_.loadCustomers();
    } catch (const std::exception&) {
        const TSimpleDataMod& dataModule = workspace_.dataModule();
        if (!dataModule.SQLConnection1.connected())
            showStatusNote(dataModule.settingsAdvice());
        throw;
    }
    showStatusNote({});
    totalsLine_->setTotals(workspace_.totals());

    const QStringList titles = {QStringLiteral("客戶代號"), QStringLiteral("客戶名稱"),
                                opening::receivableCaption(), opening::advanceCaption()};
    for (int column = 0; column < titles.size(); ++column)
        DataSource1->setColumnTitle(column, titles[column]);
    const int widths[] = {100, 200, 100, 100};
    for (int column = 0; column < 4; ++column)
        DBGrid1->setColumnWidth(column, widths[column]);
    for (const QString& column : CustomerList::unshownColumns())
        DBGrid1->setColumnHidden(workspace_.ClientDataSet1.fieldIndex(column), true);
}

void TFormVantrel::showListTotals(const OpeningTotals& totals) {
    totalsLine_->setTotals(totals);
}

// A note takes the strip's place of the totals, on as many lines as it needs.
void TFormVantrel::showStatusNote(const QString& note) {
    statusNote_->setText(note);
    statusNote_->setVisible(!note.isEmpty());
    totalsLine_->setVisible(note.isEmpty());
    const int noteHeight = statusNote_->heightForWidth(Panel3->contentsRect().width()) +
                           Panel3->height() - Panel3->contentsRect().height();
    Panel3->setFixedHeight(note.isEmpty() ? statusStripHeight
                                          : std::max(statusStripHeight, noteHeight));
}

void TFormVantrel::SpeedButton2Click() {
    close();
}

template <class Run> auto TFormVantrel::runClosable(const Run& run) {
    const auto afterRun = qScopeGuard([this] {
        if (closeRequested_)
            close();
    });
    return run();
}

// A run needs the connection that the list was read on; without it the
// clerk reads that there is none and what the administrator must fix, and
// the button stays.
bool TFormVantrel::connectedFor(RunKind kind) {
    const TSimpleDataMod& dataModule = workspace_.dataModule();
    if (dataModule.SQLConnection1.connected())
        return true;
    messageBoxes_.warning(
        QStringLiteral("警告"), QStringLiteral("沒有資料庫連線，無法%1。").arg(runCaption(kind)),
        dataModule.settingsAdvice() + QStringLiteral("\n改好之後請重新開啟本程式。"));
    return false;
}

void TFormVantrel::SpeedButton1Click() {
    if (!connectedFor(RunKind::Posting))
        return;
    SpeedButton1->setEnabled(false);
    const PostingRun outcome =
        runClosable([this] { return workspace_.post(observer_, DateTimePicker1->date()); });
    // Only another workstation's posting, or a list that changed since it was
    // shown, leaves the button to be pressed again; every other end of a run
    // disables it for good. The run may have read the list again.
    if (outcome.end == PostingRun::End::TurnedAway || outcome.end == PostingRun::End::ListDeclined)
        SpeedButton1->setEnabled(true);
    totalsLine_->setTotals(workspace_.totals());
    showPostingEnd(outcome);
}

// A logout or terminate signal is not held up by a box.
void TFormVantrel::showPostingEnd(const PostingRun& outcome) {
    if (!outcome.posted() || closeRequested_)
        return;
    const PostingReport report(workspace_.report(outcome));
    const QString caption = QGuiApplication::applicationDisplayName();
    if (outcome.end == PostingRun::End::Completed)
        report.offer(messageBoxes_, caption, QStringLiteral("期初帳款開立完成..!"),
                     outcome.summary.counts(), outcome.summary.refusals());
    else
        report.offer(messageBoxes_, caption, outcome.cancelledText(), {}, {});
}

void TFormVantrel::CheckButtonClick() {
    if (!connectedFor(RunKind::Check))
        return;
    const std::optional<CheckFindings> findings =
        runClosable([this] { return workspace_.check(observer_, DateTimePicker1->date()); });
    totalsLine_->setTotals(workspace_.totals());
    if (!findings || closeRequested_)
        return;
    if (checkReport_)
        checkReport_->close();
    checkReport_ = new CheckReport(*findings, messageBoxes_, this);
    checkReport_->showBeside(*this, *Panel1);
}

void TFormVantrel::ImportButtonClick() {
    if (!connectedFor(RunKind::Import))
        return;
    const std::optional<importing::ImportOutcome> outcome =
        importBalances(this, messageBoxes_, workspace_.dataModule(), observer_);
    if (!outcome)
        return;
    workspace_.loadCustomers();
    totalsLine_->setTotals(workspace_.totals());
    showImportEnd(messageBoxes_, *outcome);
}

// Closing the window (a logout, a terminate signal) while a run walks the
// customers stops it after the customer at hand; the window closes once the
// run has ended.
void TFormVantrel::closeEvent(QCloseEvent* event) {
    if (!observer_.stopWalk()) {
        QWidget::closeEvent(event);
        return;
    }
    closeRequested_ = true;
    event->ignore();
}

void TFormVantrel::CalcBillTotals() {
    const dataset::ClientDataSet& customers = workspace_.ClientDataSet1;
    calcBillTotals(workspace_.billBuffers(), workspace_.customers().taxFlag(customers.currentRow()),
                   workspace_.dataModule());
}

void TFormVantrel::EnsureOpeningProduct() {
    ensurePlaceholderProduct(workspace_.SQLQuery1);
}

bool TFormVantrel::SaveBill() {
    return BillWriter(workspace_.dataModule(), workspace_.billBuffers(), observer_).save();
}
