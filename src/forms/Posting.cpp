// The opening-balance posting behind "確定開帳": removes an earlier posting's
// documents when the clerk confirms, then writes an opening sales bill per
// receivable and an advance receipt per advance, customer by customer.

#include "datamod/PostingLock.h"
#include "datamod/TSimpleDataMod.h"
#include "forms/OpeningTotals.h"
#include "forms/PostingProgress.h"
#include "forms/PostingStopped.h"
#include "forms/PostingSummary.h"
#include "forms/TFormVantrel.h"
#include "sql/DatabaseError.h"
#include "sql/TransactionScope.h"
#include "ui/MessageBoxes.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QToolButton>

namespace {

using sql::Value;

const QString openingFlag = QStringLiteral("0");

// A clerk's Cancel while a bill number waits for another workstation's lock.
struct CancelledWhileWaiting {};

} // namespace

QDate TFormVantrel::baseDate() const {
    return DateTimePicker1->date();
}

QString TFormVantrel::baseDateText() const {
    return baseDate().toString(QStringLiteral("yyyy/MM/dd"));
}

QString TFormVantrel::timeStamp() {
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
}

void TFormVantrel::SpeedButton1Click() {
    const auto closeWhenAsked = qScopeGuard([this] {
        if (closeRequested_)
            close();
    });
    SpeedButton1->setEnabled(false);
    // Two postings at once would each write every customer's documents, or
    // one would delete what the other is writing.
    PostingLock lock(dataModule_->SQLConnection1.params());
    if (!lock.acquire()) {
        messageBoxes_.warning(QStringLiteral("Warning"),
                              QStringLiteral("另一工作站正在執行期初開帳或異動期初帳款，"
                                             "請待其完成後再按「確定開帳」..!"));
        SpeedButton1->setEnabled(true);
        return;
    }
    if (openingDocumentsExist()) {
        if (!messageBoxes_.question(QStringLiteral("Confirm"),
                                    QStringLiteral("期初開帳已執行確定重新開帳 ?")))
            return;
        deleteOpeningDocuments();
    }
    EnsureOpeningProduct();
    postEveryCustomer();
}

void TFormVantrel::postEveryCustomer() {
    PostingSummary summary;
    if (const std::optional<int> cancelledAfter = postUnderProgress(summary)) {
        reportCancelledRun(*cancelledAfter, summary);
        return;
    }
    if (closeRequested_) // a logout or terminate signal is not held up by a box
        return;
    messageBoxes_.summary(QGuiApplication::applicationDisplayName(),
                          QStringLiteral("期初帳款開立完成..!"), summary.counts(),
                          summary.refusals());
}

// The progress dialog is gone before the completion box shows. An error that
// ends the run reaches the error display with how far the run got.
std::optional<int> TFormVantrel::postUnderProgress(PostingSummary& summary) {
    PostingProgress progress(this, ClientDataSet1.recordCount());
    const QScopedValueRollback running(runningPosting_, &progress);
    dataModule_->setLockWaitHandler([&progress] {
        progress.keepResponsive();
        if (progress.wasCanceled())
            throw CancelledWhileWaiting();
    });
    const auto noWaitHandler = qScopeGuard([this] { dataModule_->setLockWaitHandler({}); });
    int done = 0;
    try {
        for (ClientDataSet1.first(); !ClientDataSet1.eof(); ClientDataSet1.next()) {
            progress.advance(done, ClientDataSet1.value(QStringLiteral("CORP_ID")).asText() + u' ' +
                                       ClientDataSet1.value(QStringLiteral("CORP_NAME")).asText());
            if (progress.wasCanceled())
                return done;
            postCustomer(done + 1, summary);
            ++done;
        }
    } catch (const CancelledWhileWaiting&) {
        return done;
    } catch (const std::exception& error) {
        throw PostingStopped(error, stoppedRunNote(done, summary));
    }
    progress.finish();
    return std::nullopt;
}

void TFormVantrel::postCustomer(int position, PostingSummary& summary) {
    const bool owesBill = qualifies(ClientDataSet1.value(QStringLiteral("BEFORE_NOTPAY")));
    if (owesBill)
        postOpeningBill(summary);
    const bool receipt = writeAdvanceReceipt(position);
    summary.receipts += receipt ? 1 : 0;
    summary.skipped += !owesBill && !receipt ? 1 : 0;
}

// What a new run does about the documents of a run that ended early: each
// one was written whole, and a new run asks before it deletes them all and
// posts every customer again.
QString TFormVantrel::afterEarlyEnd(const PostingSummary& summary) {
    const int written = summary.bills + summary.receipts;
    if (written == 0)
        return QStringLiteral("這次開帳沒有寫入任何單據。");
    return QStringLiteral("已寫入的 %1 張銷貨單、%2 張預收單均完整保留。\n"
                          "重新執行「確定開帳」時，會先詢問並刪除期初單據，再重新開帳。")
        .arg(summary.bills)
        .arg(summary.receipts);
}

void TFormVantrel::reportCancelledRun(int done, const PostingSummary& summary) {
    if (closeRequested_)
        return;
    messageBoxes_.information(QGuiApplication::applicationDisplayName(),
                              QStringLiteral("開帳已取消：已處理 %1 / %2 位客戶。\n")
                                      .arg(done)
                                      .arg(ClientDataSet1.recordCount()) +
                                  afterEarlyEnd(summary));
}

QString TFormVantrel::stoppedRunNote(int done, const PostingSummary& summary) {
    return QStringLiteral("開帳於第 %1 / %2 位客戶（%3）時中止。\n")
               .arg(done + 1)
               .arg(ClientDataSet1.recordCount())
               .arg(ClientDataSet1.value(QStringLiteral("CORP_ID")).asText()) +
           afterEarlyEnd(summary);
}

// Opening receipts count as much as opening bills: a run that wrote only
// receipts (advances only, or cancelled before its first bill) must be asked
// about too, or its receipts would stand in the way of the next run's.
bool TFormVantrel::openingDocumentsExist() {
    for (const char* statement :
         {"SELECT MASTERBILLID FROM CUSTSALE_MASTER WHERE MASTERBILLID LIKE '0%' ",
          "SELECT MASTERBILLID FROM REC_MASTER WHERE MASTERBILLID LIKE '0%' "}) {
        SQLQuery1.setSql(QLatin1String(statement));
        SQLQuery1.open();
        if (!SQLQuery1.isEmpty())
            return true;
    }
    return false;
}

// All three or none: lines left without their master would hide from the
// next run's test for an earlier posting and stay for good.
void TFormVantrel::deleteOpeningDocuments() {
    sql::TransactionScope transaction(dataModule_->SQLConnection1);
    for (const char* statement : {"DELETE FROM CUSTSALE_MASTER WHERE MASTERBILLID LIKE '0%' ",
                                  "DELETE FROM CUSTSALE_DETAIL WHERE MASTERBILLID LIKE '0%' ",
                                  "DELETE FROM REC_MASTER WHERE MASTERBILLID LIKE '0%' "}) {
        SQLQuery1.setSql(QLatin1String(statement));
        SQLQuery1.execSql();
    }
    transaction.commit();
}

void TFormVantrel::postOpeningBill(PostingSummary& summary) {
    const QString number = openFreshBill();
    CDS_DataMaster.append();
    fillOpeningMaster(number);
    CDS_DataSub.append();
    SQLQuery1.setSql(QStringLiteral("SELECT * FROM PRODUCT WHERE PROD_ID = 'X99X' "));
    SQLQuery1.open();
    fillOpeningLine();
    CDS_DataSub.post();
    CalcBillTotals();
    CDS_DataMaster.post();
    if (SaveBill())
        ++summary.bills;
    else
        summary.refused.push_back(
            {ClientDataSet1.value(QStringLiteral("CORP_ID")).asText(), number});
}

// A counter that lags behind the bills of its date would hand out a number
// that is in use; the posting never overwrites a bill it did not write, so it
// draws on until the buffers open empty. It cannot pass over more numbers
// than the date has in use: more means a counter that does not advance.
QString TFormVantrel::openFreshBill() {
    std::optional<std::int64_t> inUse;
    for (std::int64_t passedOver = 0;; ++passedOver) {
        const QString number =
            dataModule_->GetMaxBillID(QStringLiteral("CUSTSALE_NUM"), baseDateText(), openingFlag);
        openBillBuffers(number);
        if (CDS_DataMaster.isEmpty() && CDS_DataSub.isEmpty())
            return number;
        if (!inUse)
            inUse = openingNumbersInUse();
        if (passedOver >= *inUse)
            throw sql::DatabaseError(
                QStringLiteral("CUSTSALE_NUM 的 %1 計數器給出的單號都已使用（已略過 %2 個），"
                               "計數器沒有前進，請檢查 CUSTSALE_NUM。")
                    .arg(baseDateText())
                    .arg(passedOver + 1));
    }
}

// The bill numbers of the base date with the opening flag that sales bills
// or their lines hold.
std::int64_t TFormVantrel::openingNumbersInUse() {
    SQLQuery1.setSql(
        QStringLiteral("SELECT COUNT(*) AS IN_USE FROM (SELECT MASTERBILLID FROM CUSTSALE_MASTER "
                       "WHERE MASTERBILLID STARTING WITH :MASTER_PREFIX UNION SELECT MASTERBILLID "
                       "FROM CUSTSALE_DETAIL WHERE MASTERBILLID STARTING WITH :LINE_PREFIX)"));
    const QString prefix = openingFlag + baseDate().toString(QStringLiteral("yyyyMMdd"));
    SQLQuery1.setParam(QStringLiteral("MASTER_PREFIX"), prefix);
    SQLQuery1.setParam(QStringLiteral("LINE_PREFIX"), prefix);
    SQLQuery1.open();
    return SQLQuery1.fieldByName(QStringLiteral("IN_USE")).asWholeNumber(0);
}

void TFormVantrel::openBillBuffers(const QString& number) {
    CDS_DataMaster.close();
    CDS_DataMaster.setCommandText(
        QStringLiteral("SELECT * FROM CUSTSALE_MASTER WHERE MASTERBILLID = :MASTERBILLID"));
    CDS_DataMaster.setParam(QStringLiteral("MASTERBILLID"), number);
    CDS_DataMaster.open();
    CDS_DataSub.close();
    CDS_DataSub.setCommandText(
        QStringLiteral("SELECT * FROM CUSTSALE_DETAIL WHERE MASTERBILLID = :MASTERBILLID"));
    CDS_DataSub.setParam(QStringLiteral("MASTERBILLID"), number);
    CDS_DataSub.open();
}

void TFormVantrel::fillOpeningMaster(const QString& number) {
    const auto customer = [this](const char* field) {
        return ClientDataSet1.value(QLatin1String(field)).asText();
    };
    const auto set = [this](const char* field, const Value& value) {
        CDS_DataMaster.setValue(QLatin1String(field), value);
    };
    const TSysParams& params = dataModule_->SysParams;
    set("BILL_DATE", baseDateText());
    set("ACC_DATE", baseDateText());
    set("MASTERBILLID", number);
    set("CUST_CORP_ID", customer("CORP_ID"));
    set("CUST_CORP_NAME", customer("CORP_NAME"));
    set("MONEY_ID", params.in_money_id);
    set("AGREE_YN", "Y");
    set("FLAG", "銷貨單");
    set("FLAG_ID", openingFlag);
    set("STOCK_ID", params.main_stockid);
    set("CUST_CORP_IDAC", customer("PARANT_CORP"));
    set("TAX_FLAG",
        QString::number(ClientDataSet1.value(QStringLiteral("TAX_FLAG")).asWholeNumber(0)));
    set("PRICE_NO", 1);
    set("EMPLOYEE_ID", dataModule_->current_user_id);
}

void TFormVantrel::fillOpeningLine() {
    const auto master = [this](const char* field) {
        return CDS_DataMaster.value(QLatin1String(field)).asText();
    };
    const auto product = [this](const char* field) {
        return SQLQuery1.fieldByName(QLatin1String(field)).asText();
    };
    const auto set = [this](const char* field, const Value& value) {
        CDS_DataSub.setValue(QLatin1String(field), value);
    };
    const Value amount = openingAmount(ClientDataSet1.value(QStringLiteral("BEFORE_NOTPAY")));
    set("MASTERBILLID", master("MASTERBILLID"));
    set("KEYINTIME", QDateTime::currentDateTime().toString(QStringLiteral("yyMMdd-HHmmss zzz")));
    for (const char* field : {"TAX_FLAG", "BILL_DATE", "ACC_DATE", "STOCK_ID", "FLAG"})
        set(field, master(field));
    set("FLAG_ID", openingFlag);
    for (const char* field :
         {"CUST_CORP_ID", "CUST_CORP_IDAC", "EMPLOYEE_ID", "SOURCE_TYPE", "SOURCE_ID", "MONEY_ID"})
        set(field, master(field));
    set("MONEY_RATE", sql::parseNumber(master("MONEY_RATE")).value_or(1.0));
    set("PROD_ID", product("PROD_ID"));
    set("TEMPPRODID", product("PROD_ID"));
    set("PROD_NAME", product("PROD_NAME"));
    set("V_NAME", product("PROD_NAME"));
    set("UNIT_ID", product("UNIT_ID"));
    set("V_UNIT", product("UNIT_ID"));
    for (const char* field : {"TAX_KIND", "PROD_BARCODE", "PROD_SCALE", "STK_QTY_YN", "PD_ITEMID"})
        set(field, product(field));
    set("SALE_PRICE", sql::parseNumber(product("SALE_PRICE")).value_or(0.0));
    set("PUT_ID", "");
    set("U_DIS", 100);
    set("PACK_QTY", 1);
    set("V_QTY", 1);
    set("V_PRICE", amount);
    set("AMT", amount);
    set("CHG_USER", dataModule_->current_user_id);
    set("CHG_HOST", dataModule_->LocalIP());
    set("CHG_DATETIME", timeStamp());
}

// Closing the window (a logout, a terminate signal) during a run stops it
// after the customer at hand; the window closes once the run has ended.
void TFormVantrel::closeEvent(QCloseEvent* event) {
    if (!runningPosting_) {
        QWidget::closeEvent(event);
        return;
    }
    closeRequested_ = true;
    runningPosting_->cancel();
    event->ignore();
}
