// Straight through fbclient, independent of the program's layers: one
// attachment, statements prepared once, values in fixed-layout messages.

#include "PostingFloor.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <firebird/Interface.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <variant>
#include <vector>

using namespace Firebird;

namespace {

IMaster* master() {
    return fb_get_master_interface();
}

constexpr unsigned textBytes = 400; // room for 100 characters of UTF-8
using Param = std::variant<QString, double>;

// A prepared statement with an input message laid out once for its kinds.
class Statement {
public:
    Statement(ThrowStatusWrapper& status, IAttachment* attachment, ITransaction* transaction,
              const char* text, const std::vector<Param>& kinds)
        : status_(status) {
        statement_ = attachment->prepare(&status, transaction, 0, text, 3, 0);
        IMetadataBuilder* builder = master()->getMetadataBuilder(&status, kinds.size());
        for (unsigned i = 0; i < kinds.size(); ++i) {
            const bool text = std::holds_alternative<QString>(kinds[i]);
            builder->setType(&status, i, text ? SQL_VARYING : SQL_DOUBLE);
            builder->setLength(&status, i, text ? textBytes : sizeof(double));
            builder->setCharSet(&status, i, text ? 4 : 0);
            builder->setScale(&status, i, 0);
            builder->setSubType(&status, i, 0);
        }
        input_ = builder->getMetadata(&status);
        builder->release();
        output_ = statement_->getOutputMetadata(&status);
        buffer_.resize(input_->getMessageLength(&status));
        outputBuffer_.resize(output_->getMessageLength(&status));
    }
    ~Statement() {
        input_->release();
        output_->release();
        statement_->release();
    }

    void run(ITransaction* transaction, const std::vector<Param>& values) {
        for (unsigned i = 0; i < values.size(); ++i) {
            std::byte* at = buffer_.data() + input_->getOffset(&status_, i);
            std::memset(buffer_.data() + input_->getNullOffset(&status_, i), 0, sizeof(ISC_SHORT));
            if (const QString* text = std::get_if<QString>(&values[i])) {
                const QByteArray bytes = text->toUtf8();
                const auto length = static_cast<ISC_USHORT>(bytes.size());
                std::memcpy(at, &length, sizeof length);
                std::memcpy(at + sizeof length, bytes.constData(), length);
            } else {
                std::memcpy(at, &std::get<double>(values[i]), sizeof(double));
            }
        }
        statement_->execute(&status_, transaction, input_, buffer_.data(), output_,
                            outputBuffer_.data());
    }

private:
    ThrowStatusWrapper& status_;
    IStatement* statement_ = nullptr;
    IMessageMetadata* input_ = nullptr;
    IMessageMetadata* output_ = nullptr;
    std::vector<std::byte> buffer_;
    std::vector<std::byte> outputBuffer_;
};

QString stamp() {
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
}

const char* const counterUpdate =
    "UPDATE OR INSERT INTO CUSTSALE_NUM (BILL_DATE, LAST_ID, CHG_DATE) VALUES (?, "
    "COALESCE((SELECT LAST_ID FROM CUSTSALE_NUM WHERE BILL_DATE = ?), 1) + 1, ?) "
    "MATCHING (BILL_DATE)";

const char* const masterInsert =
    "INSERT INTO CUSTSALE_MASTER (MASTERBILLID, BILL_DATE, FLAG, FLAG_ID, EMPLOYEE_ID, "
    "CUST_CORP_ID, CUST_CORP_NAME, TAX_FLAG, PRICE_NO, TOTAL_NETAMT, TOTAL_TAXAMT, TOTAL_TOTAMT, "
    "TOTAL_MONEY, TOTAL_SURPLUS, SURPLUS, ACC_DATE, CUST_CORP_IDAC, AGREE_YN) VALUES (?, ?, "
    "'銷貨單', '0', '', ?, ?, '0', 1, ?, ?, ?, ?, ?, ?, ?, '', 'Y')";

const char* const lineInsert =
    "INSERT INTO CUSTSALE_DETAIL (MASTERBILLID, KEYINTIME, TEMPPRODID, V_NAME, V_QTY, V_UNIT, "
    "U_DIS, V_PRICE, AMT, MONEY_RATE, TAX_FLAG, TAX_KIND, PROD_ID, PROD_BARCODE, PROD_NAME, "
    "UNIT_ID, STK_QTY_YN, PACK_QTY, BILL_DATE, FLAG, FLAG_ID, CUST_CORP_ID, ACC_DATE, "
    "CHG_DATETIME, CHG_HOST, PUT_ID) VALUES (?, ?, 'X99X', '期初帳款', 1, 'PC', 100, ?, ?, 1, "
    "'0', 'Y', 'X99X', 'X99X', '期初帳款', 'PC', 'N', 1, ?, '銷貨單', '0', ?, ?, ?, '', '')";

const char* const receiptInsert =
    "INSERT INTO REC_MASTER (MASTERBILLID, BILL_DATE, PAY_DATE, EMPLOYEE_ID, EMPLOYEE_NAME, "
    "CUST_CORP_ID, CUST_CORP_NAME, INI_DATE, END_DATE, CASH_AMT, OVER_PAY, REMARK, AGREE_YN, "
    "CHG_DATETIME, CR_DATETIME) VALUES (?, ?, ?, 'SYSDBA', 'SYSDBA', ?, ?, ?, ?, ?, ?, '期初預收', "
    "'Y', ?, ?)";

} // namespace

double postingFloor(const QString& connection, const QString& user, const QString& password,
                    int customers) {
    IStatus* rawStatus = master()->getStatus();
    ThrowStatusWrapper status(rawStatus);
    IProvider* provider = master()->getDispatcher();
    IXpbBuilder* dpb =
        master()->getUtilInterface()->getXpbBuilder(&status, IXpbBuilder::DPB, nullptr, 0);
    dpb->insertString(&status, isc_dpb_user_name, user.toUtf8().constData());
    dpb->insertString(&status, isc_dpb_password, password.toUtf8().constData());
    dpb->insertString(&status, isc_dpb_lc_ctype, "UTF8");
    IXpbBuilder* tpb =
        master()->getUtilInterface()->getXpbBuilder(&status, IXpbBuilder::TPB, nullptr, 0);
    tpb->insertTag(&status, isc_tpb_read_committed);
    tpb->insertTag(&status, isc_tpb_rec_version);
    tpb->insertTag(&status, isc_tpb_wait);
    tpb->insertTag(&status, isc_tpb_write);
    IAttachment* attachment =
        provider->attachDatabase(&status, connection.toUtf8().constData(),
                                 dpb->getBufferLength(&status), dpb->getBuffer(&status));
    const auto begin = [&] {
        return attachment->startTransaction(&status, tpb->getBufferLength(&status),
                                            tpb->getBuffer(&status));
    };

    ITransaction* preparing = begin();
    const Param text = QString();
    const Param number = 0.0;
    Statement counter(status, attachment, preparing, counterUpdate, {text, text, text});
    Statement bill(status, attachment, preparing, masterInsert,
                   {text, text, text, text, number, number, number, number, number, number, text});
    Statement line(status, attachment, preparing, lineInsert,
                   {text, text, number, number, text, text, text, text});
    Statement receipt(status, attachment, preparing, receiptInsert,
                      {text, text, text, text, text, text, text, number, number, text, text});
    preparing->commit(&status);

    const QString date = QStringLiteral("2026/12/15");
    QElapsedTimer timer;
    timer.start();
    for (int i = 1; i <= customers; ++i) {
        const QString id = QStringLiteral("C%1").arg(i, 7, 10, QLatin1Char('0'));
        const QString name = QStringLiteral("客戶 %1").arg(i);
        const QString number = QStringLiteral("020261215%1").arg(i, 4, 10, QLatin1Char('0'));
        const double amount = 1000 + i;

        ITransaction* transaction = begin();
        counter.run(transaction, {date, date, date});
        transaction->commit(&status);

        transaction = begin();
        bill.run(transaction,
                 {number, date, id, name, amount, 0.0, amount, amount, amount, amount, date});
        line.run(transaction,
                 {number,
                  QDateTime::currentDateTime().toString(QStringLiteral("yyMMdd-HHmmss zzz")),
                  amount, amount, date, id, date, stamp()});
        transaction->commit(&status);

        transaction = begin();
        receipt.run(transaction, {number, date, date, id, name, date, date, 100.0 + i, 100.0 + i,
                                  stamp(), stamp()});
        transaction->commit(&status);
    }
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;

    attachment->detach(&status);
    tpb->dispose();
    dpb->dispose();
    provider->release();
    rawStatus->dispose();
    return seconds;
}
