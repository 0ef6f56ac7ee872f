#pragma once

#include "sql/CharacterSet.h"
#include "sql/FbClient.h"
#include "sql/ResultSet.h"
#include "sql/StatementText.h"

#include <QString>
#include <vector>

namespace sql {

/// A statement prepared on an attachment, run with positional values in any
/// transaction of that attachment. Results are fetched whole. Its text, text
/// values and text results are in the attachment's character set, which
/// must outlive it.
class PreparedStatement {
public:
    PreparedStatement(Firebird::IAttachment* attachment, Firebird::ITransaction* transaction,
                      const StatementText& text, unsigned dialect, const CharacterSet& charSet);
    PreparedStatement(const PreparedStatement&) = delete;
    PreparedStatement& operator=(const PreparedStatement&) = delete;

    /// A plain SELECT, which may run in a read-only transaction (not one
    /// that locks its rows, nor EXECUTE BLOCK, whose body may write).
    bool readsOnly() const { return readsOnly_; }
    bool isDdl() const;
    /// It reads monitoring tables, which a transaction sees as they were at
    /// its first look.
    bool readsMonitoring() const { return readsMonitoring_; }
    /// True when running it opens a cursor: a SELECT, a selectable procedure
    /// or block. An EXECUTE PROCEDURE or RETURNING row is no result set.
    bool hasCursor() const;
    unsigned parameterCount() const { return parameterCount_; }

    /// Runs it; the affected rows are asked for when `count` says so. A
    /// text or bytes longer than a VARCHAR parameter takes raise an
    /// ArgumentError that names the parameter (from `names`, the text's own
    /// parameter names) before anything is sent.
    ResultSet run(Firebird::IAttachment* attachment, Firebird::ITransaction* transaction,
                  const std::vector<Value>& values, const QStringList& names, RowCount count);

private:
    // Where a value travels in a message: the slot's type and length; a
    // text or bytes for a BLOB parameter travel as a blob written beforehand.
    struct Slot {
        Value::Kind kind;
        unsigned length;
        int scale;
        bool blob;
        bool operator==(const Slot&) const = default;
    };
    // A parameter as the server describes it.
    struct Parameter {
        unsigned length;
        bool blob;
        /// The characters a text of several bytes a character may have; 0:
        /// the server judges the length itself.
        unsigned characters = 0;
    };
    struct OutputSlot {
        unsigned offset;
        unsigned nullOffset;
        unsigned length;
    };

    void describeOutput();
    void refuseTooLong(const QString& text, std::size_t index, const QStringList& names) const;
    std::vector<QByteArray> encodeVarying(const std::vector<Value>& values,
                                          const QStringList& names) const;
    void describeInput(const std::vector<Value>& values, const std::vector<QByteArray>& varying);
    void encodeInput(Firebird::IAttachment* attachment, Firebird::ITransaction* transaction,
                     const std::vector<Value>& values, const std::vector<QByteArray>& varying);
    Row decodeRow(Firebird::IAttachment* attachment, Firebird::ITransaction* transaction);

    const CharacterSet& charSet_;
    fb::Statement statement_;
    fb::Ref<Firebird::IMessageMetadata> output_;
    std::vector<Column> columns_;
    std::vector<unsigned> outputTypes_;
    std::vector<OutputSlot> outputSlots_;
    std::vector<std::byte> outputBuffer_;
    // The input message of the last run, built again only when the values'
    // slots change; texts and bytes take at least the parameter's own
    // length, so their slots rarely do.
    std::vector<Parameter> parameters_;
    std::vector<Slot> inputSlots_;
    fb::Ref<Firebird::IMessageMetadata> input_;
    std::vector<unsigned> inputOffsets_;
    std::vector<unsigned> inputNullOffsets_;
    std::vector<std::byte> inputBuffer_;
    unsigned type_ = 0;
    unsigned flags_ = 0;
    unsigned parameterCount_ = 0;
    bool readsOnly_ = false;
    bool readsMonitoring_ = false;
    // UPDATE / DELETE … RETURNING describe a row whether or not they
    // matched one; EXECUTE PROCEDURE always gives its row.
    bool rowOnlyWhenChanged_ = false;
};

} // namespace sql
