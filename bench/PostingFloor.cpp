// Straight through fbclient, independent of the program's layers but for the
// SQL layer's owners of fbclient's interfaces: one attachment, statements
// prepared once, every value sent as text in a message laid out once per
// statement.

#include "PostingFloor.h"

#include "sql/FbClient.h"

#include <firebird/Interface.h>

#include <cstring>
#include <stdexcept>

using namespace Firebird;
using testing_support::TextRow;
namespace fb = sql::fb;

namespace {

// A limit in bytes, not characters: run() checks it against the encoded text, so 100 characters of
// four bytes fit, and so do 400 of one byte.
constexpr unsigned textBytes = 400; // room for 100 characters of UTF-8
// Firebird's character set id for UTF8, which matches the toUtf8() bytes that run() copies in.
constexpr unsigned utf8 = 4;

// A prepared statement whose parameters are all text.
class Statement {
public:
    // Prepares once and lays out the message that each run() refills. The transaction is needed
    // only for preparing; run() takes its own.
    Statement(ThrowStatusWrapper& status, IAttachment* attachment, ITransaction* transaction,
              const QString& text)
        : status_(status)
        , statement_(
              attachment->prepare(&status, transaction, 0, text.toUtf8().constData(), 3, 0)) {
        // The server's own description serves only for the parameter count. The types are replaced
        // below by VARCHAR, which leaves the conversion to each column's type to the server.
        const fb::Ref<IMessageMetadata> described(statement_->getInputMetadata(&status));
        const unsigned count = described->getCount(&status);
        const fb::Ref<IMetadataBuilder> builder(fb::master()->getMetadataBuilder(&status, count));
        for (unsigned i = 0; i < count; ++i) {
            builder->setType(&status, i, SQL_VARYING);
            builder->setLength(&status, i, textBytes);
            builder->setCharSet(&status, i, utf8);
            builder->setScale(&status, i, 0);
            builder->setSubType(&status, i, 0);
        }
        // Offsets and message length come from the metadata built here. Sizing the buffer by the
        // server's description instead would not fit the text fields.
        input_.reset(builder->getMetadata(&status));
        output_.reset(statement_->getOutputMetadata(&status));
        buffer_.resize(input_->getMessageLength(&status));
        outputBuffer_.resize(output_->getMessageLength(&status));
    }

    // `values` needs one entry per parameter, in the order of the question marks. The buffer is
    // reused from row to row, so each entry's null indicator is written anew.
    void run(ITransaction* transaction, const TextRow& values) {
        for (unsigned i = 0; i < values.size(); ++i) {
            const ISC_SHORT null = values[i] ? 0 : -1;
            std::memcpy(buffer_.data() + input_->getNullOffset(&status_, i), &null, sizeof null);
            // The field may still hold an earlier row's text; the indicator of -1 makes the server
            // ignore it.
            if (!values[i])
                continue;
            const QByteArray bytes = values[i]->toUtf8();
            // Must come before the copy, which would otherwise run into the next field: 134
            // characters of three bytes are 402 bytes and throw.
            if (bytes.size() > static_cast<qsizetype>(textBytes))
                throw std::runtime_error("a value is too long for the floor's messages");
            const auto length = static_cast<ISC_USHORT>(bytes.size());
            // SQL_VARYING is a two-byte length followed by the bytes, without a terminator: "AB"
            // is stored as the length 2, then A and B.
            std::byte* at = buffer_.data() + input_->getOffset(&status_, i);
            std::memcpy(at, &length, sizeof length);
            std::memcpy(at + sizeof length, bytes.constData(), length);
        }
        statement_->execute(&status_, transaction, input_.get(), buffer_.data(), output_.get(),
                            outputBuffer_.data());
    }

private:
    // Only a reference, so the session that owns the status has to outlive the statement.
    ThrowStatusWrapper& status_;
    fb::Ref<IStatement> statement_;
    fb::Ref<IMessageMetadata> input_;
    fb::Ref<IMessageMetadata> output_;
    std::vector<std::byte> buffer_;
    std::vector<std::byte> outputBuffer_;
};

// Name and columns go in unquoted. Columns A and B of table T give INSERT INTO T (A,B) VALUES
// (?,?), so a row's values bind in column order.
QString insertInto(const PostedRows::Table& table) {
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(table.name, table.columns.join(u','),
             QStringList(table.columns.size(), QStringLiteral("?")).join(u','));
}

// All three parameters take the bill date. Without a row for it the subselect is NULL, COALESCE
// gives 1 and LAST_ID becomes 2; the next runs make it 3, then 4.
const char* const counterUpdate =
    "UPDATE OR INSERT INTO CUSTSALE_NUM (BILL_DATE, LAST_ID, CHG_DATE) VALUES (?, "
    "COALESCE((SELECT LAST_ID FROM CUSTSALE_NUM WHERE BILL_DATE = ?), 1) + 1, ?) "
    "MATCHING (BILL_DATE)";

// The column names are read first and spelled out in the select, so value i of each row belongs to
// columns[i] and can be bound to insertInto()'s parameter i.
PostedRows::Table readTable(testing_support::TestDatabase& db, const QString& name) {
    PostedRows::Table table{name, {}, {}};
    for (const TextRow& column : db.columns(name))
        table.columns.append(*column[0]);
    // Bill and receipt numbers follow the posting's order of customers.
    table.rows = db.query(QStringLiteral("SELECT %1 FROM %2 ORDER BY MASTERBILLID")
                              .arg(table.columns.join(u','), name));
    return table;
}

// Owns the attachment and the client library's builders.
class Session {
public:
    Session(const QString& connection, const QString& user, const QString& password)
        : provider_(fb::master()->getDispatcher())
        , dpb_(fb::makeXpbBuilder(IXpbBuilder::DPB))
        , tpb_(fb::makeXpbBuilder(IXpbBuilder::TPB)) {
        dpb_->insertString(&status_, isc_dpb_user_name, user.toUtf8().constData());
        dpb_->insertString(&status_, isc_dpb_password, password.toUtf8().constData());
        dpb_->insertString(&status_, isc_dpb_lc_ctype, "UTF8");
        // Each statement reads the latest committed version of a row, so the counter's subselect
        // sees the increment that the previous customer's transaction committed. On a lock
        // conflict it waits instead of failing at once.
        tpb_->insertTag(&status_, isc_tpb_read_committed);
        tpb_->insertTag(&status_, isc_tpb_rec_version);
        tpb_->insertTag(&status_, isc_tpb_wait);
        tpb_->insertTag(&status_, isc_tpb_write);
        attachment_.reset(provider_->attachDatabase(&status_, connection.toUtf8().constData(),
                                                    dpb_->getBufferLength(&status_),
                                                    dpb_->getBuffer(&status_)));
    }

    ThrowStatusWrapper& status() { return status_; }
    IAttachment* attachment() const { return attachment_.get(); }
    fb::Transaction begin() {
        return fb::Transaction(attachment_->startTransaction(
            &status_, tpb_->getBufferLength(&status_), tpb_->getBuffer(&status_)));
    }
    // Takes the owner by value, so the caller has to move it in and cannot use the transaction
    // afterwards. If commit() throws, release() is not reached and the owner still holds the
    // transaction.
    void commit(fb::Transaction transaction) {
        transaction->commit(&status_);
        transaction.release(); // commit() released it
    }

private:
    fb::Status status_;
    fb::Ref<IProvider> provider_;
    fb::XpbBuilder dpb_;
    fb::XpbBuilder tpb_;
    // Declared last, so it is destroyed first, while the provider and the status still exist.
    fb::Attachment attachment_;
};

} // namespace

PostedRows postedRows(testing_support::TestDatabase& db) {
    PostedRows rows{QString(), readTable(db, QStringLiteral("CUSTSALE_MASTER")),
                    readTable(db, QStringLiteral("CUSTSALE_DETAIL")),
                    readTable(db, QStringLiteral("REC_MASTER"))};
    // postingFloor() uses one index for all three tables, so their row counts must agree; the
    // shared order by MASTERBILLID pairs them up.
    if (rows.masters.rows.size() != rows.lines.rows.size() ||
        rows.masters.rows.size() != rows.receipts.rows.size())
        throw std::runtime_error("not every customer has a bill, its line and a receipt");
    // MIN over an empty table is NULL, which becomes an empty string here.
    rows.billDate =
        db.scalar(QStringLiteral("SELECT MIN(BILL_DATE) FROM CUSTSALE_MASTER")).value_or(QString());
    return rows;
}

void postingFloor(const QString& connection, const QString& user, const QString& password,
                  const PostedRows& rows,
                  const std::function<void(const std::function<void()>& write)>& measured) {
    // Declared before the statements, so it is destroyed after them: they use its status and
    // attachment.
    Session session(connection, user, password);
    ThrowStatusWrapper& status = session.status();
    // Prepared statements belong to the attachment, not to this transaction, so they stay usable
    // after it is committed and no preparing falls into the measured part.
    fb::Transaction preparing = session.begin();
    Statement counter(status, session.attachment(), preparing.get(), QLatin1String(counterUpdate));
    Statement master(status, session.attachment(), preparing.get(), insertInto(rows.masters));
    Statement line(status, session.attachment(), preparing.get(), insertInto(rows.lines));
    Statement receipt(status, session.attachment(), preparing.get(), insertInto(rows.receipts));
    session.commit(std::move(preparing));

    const TextRow counterValues{rows.billDate, rows.billDate, rows.billDate};
    // The function captures locals by reference, so `measured` has to call it before returning and
    // must not keep it. Each call inserts all the rows again.
    measured([&] {
        for (std::size_t i = 0; i < rows.masters.rows.size(); ++i) {
            // Three commits per customer, so 100 customers make 300. The counter is committed on
            // its own before the bill begins, which frees its row early.
            fb::Transaction counting = session.begin();
            counter.run(counting.get(), counterValues);
            session.commit(std::move(counting));

            // Master row and line share a transaction, so neither is stored without the other.
            fb::Transaction bill = session.begin();
            master.run(bill.get(), rows.masters.rows[i]);
            line.run(bill.get(), rows.lines.rows[i]);
            session.commit(std::move(bill));

            fb::Transaction receiving = session.begin();
            receipt.run(receiving.get(), rows.receipts.rows[i]);
            session.commit(std::move(receiving));
        }
    });
}
