#include "forms/TFormVantrel.h"

#include "datamod/TSimpleDataMod.h"
#include "forms/CheckReport.h"
#include "forms/PostingReport.h"
#include "forms/TotalsLine.h"
#include "opening/BillTotals.h"
#include "opening/BillWriter.h"
#include "opening/CustomerList.h"
#include "opening/OpeningCheck.h"
#include "opening/OpeningDocuments.h"
#include "opening/OpeningPosting.h"
#include "opening/OpeningTotals.h"
#include "opening/PlaceholderProduct.h"
#include "opening/RunReport.h"
#include "ui/DataSetTableModel.h"
#include "ui/ErrorDisplay.h"
#include "ui/ProgramLanguage.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScopeGuard>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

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
    declareBillBuffers();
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

    SpeedButton1 = speedButton(Panel1, QStringLiteral("確定開帳"), QStyle::SP_DialogApplyButton,
                               QRect(352, 6, 95, 29));
    SpeedButton2 = speedButton(Panel1, QStringLiteral("離開"), QStyle::SP_DialogCloseButton,
                               QRect(453, 5, 95, 29));
    // Between the date and "確定開帳", where the run's check belongs, in the
    // room the other controls leave: its caption alone.
    SpeedButton3 =
        speedButton(Panel1, QStringLiteral("檢查"), QStyle::SP_CustomBase, QRect(303, 6, 48, 29));
    SpeedButton3->setToolButtonStyle(Qt::ToolButtonTextOnly);
    SpeedButton3->setToolTip(QStringLiteral("檢查開帳會寫入的單據，不寫入資料庫"));
    connect(SpeedButton1, &QToolButton::clicked, this,
            [this] { ui::guarded(messageBoxes_, [this] { SpeedButton1Click(); }); });
    connect(SpeedButton2, &QToolButton::clicked, this,
            [this] { ui::guarded(messageBoxes_, [this] { SpeedButton2Click(); }); });
    connect(SpeedButton3, &QToolButton::clicked, this,
            [this] { ui::guarded(messageBoxes_, [this] { SpeedButton3Click(); }); });
}

void TFormVantrel::createGrid() {
    ClientDataSet1.setObjectName(QStringLiteral("ClientDataSet1"));
    // The model goes with the list it shows, before the grid that asks it.
    DataSource1 = new ui::DataSetTableModel(ClientDataSet1, &ClientDataSet1);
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

void TFormVantrel::declareBillBuffers() {
    CDS_DataMaster.setObjectName(QStringLiteral("CDS_DataMaster"));
    CDS_DataMaster.setFieldDefs(masterBufferFields());
    CDS_DataSub.setObjectName(QStringLiteral("CDS_DataSub"));
    CDS_DataSub.setFieldDefs(lineBufferFields());
}

void TFormVantrel::bindDataModule(TSimpleDataMod& dataModule) {
    dataModule_ = &dataModule;
    sql::SQLConnection* connection = &dataModule.SQLConnection1;
    ClientDataSet1.setConnection(connection);
    CDS_DataMaster.setConnection(connection);
    CDS_DataSub.setConnection(connection);
    SQLQuery1.setConnection(connection);
}

void TFormVantrel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous())
        ui::guarded(messageBoxes_, [this] { FormShow(); });
}

void TFormVantrel::FormShow() {
    DateTimePicker1->setDateTime(QDateTime::currentDateTime());
    ClientDataSet1.close();
    totalsLine_->clear();
    ClientDataSet1.setCommandText(customerListQuery());
    try {
        ClientDataSet1.open();
    } catch (const std::exception&) {
        if (!dataModule_->SQLConnection1.connected())
            showStatusNote(dataModule_->settingsAdvice());
        throw;
    }
    showStatusNote({});
    totalsLine_->setTotals(openingTotals(ClientDataSet1));

    const QStringList titles = {QStringLiteral("客戶代號"), QStringLiteral("客戶名稱"),
                                opening::receivableCaption(), opening::advanceCaption()};
    for (int column = 0; column < titles.size(); ++column)
        DataSource1->setColumnTitle(column, titles[column]);
    const int widths[] = {100, 200, 100, 100};
    for (int column = 0; column < 4; ++column)
        DBGrid1->setColumnWidth(column, widths[column]);
    for (const QString& field : {QStringLiteral("PARANT_CORP"), QStringLiteral("TAX_FLAG")})
        DBGrid1->setColumnHidden(ClientDataSet1.fieldIndex(field), true);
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

template <class Run> auto TFormVantrel::runClosable(Run& run) {
    const auto afterRun = qScopeGuard([this] {
        if (closeRequested_)
            close();
    });
    return run.run();
}

void TFormVantrel::SpeedButton1Click() {
    SpeedButton1->setEnabled(false);
    const PostingContext context = postingContext();
    OpeningPosting posting(context);
    const PostingRun outcome = runClosable(posting);
    // Only another workstation's posting leaves the button to be pressed
    // again; every other end of a run disables it for good.
    if (outcome.end == PostingRun::End::TurnedAway)
        SpeedButton1->setEnabled(true);
    showPostingEnd(context, outcome);
}

// A logout or terminate signal is not held up by a box.
void TFormVantrel::showPostingEnd(const PostingContext& context, const PostingRun& outcome) {
    if (!outcome.posted() || closeRequested_)
        return;
    const PostingReport report(
        postingReport(context, outcome.summary, outcome.started, outcome.done));
    const QString caption = QGuiApplication::applicationDisplayName();
    if (outcome.end == PostingRun::End::Completed)
        report.offer(messageBoxes_, caption, QStringLiteral("期初帳款開立完成..!"),
                     outcome.summary.counts(), outcome.summary.refusals());
    else
        report.offer(messageBoxes_, caption, outcome.cancelledText(), {}, {});
}

void TFormVantrel::SpeedButton3Click() {
    const PostingContext context = postingContext();
    OpeningCheck check(context);
    const std::optional<CheckFindings> findings = runClosable(check);
    if (!findings || closeRequested_)
        return;
    if (checkReport_)
        checkReport_->close();
    checkReport_ = new CheckReport(*findings, messageBoxes_, this);
    checkReport_->showBeside(*this, *Panel1);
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

BillBuffers TFormVantrel::billBuffers() {
    return {CDS_DataMaster, CDS_DataSub};
}

PostingContext TFormVantrel::postingContext() {
    return {*dataModule_,  observer_, ClientDataSet1,
            billBuffers(), SQLQuery1, DateTimePicker1->date()};
}

void TFormVantrel::CalcBillTotals() {
    calcBillTotals(billBuffers(), ClientDataSet1.value(QStringLiteral("TAX_FLAG")), *dataModule_);
}

void TFormVantrel::EnsureOpeningProduct() {
    ensurePlaceholderProduct(SQLQuery1);
}

bool TFormVantrel::SaveBill() {
    return BillWriter(*dataModule_, billBuffers(), observer_).save();
}
