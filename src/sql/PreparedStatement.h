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
    ~PreparedStatement();
    PreparedStatement(const PreparedStatement&) = delete;
    PreparedStatement& operator=(const PreparedStatement&) = delete;

    /// A plain SELECT, which may run in a read-only transaction (not one
    /// that locks its rows, nor EXECUTE BLOCK, whose body may write).
    bool readsOnly() const { return readsOnly_; }
    bool isDdl() const;
    /// True when running it opens a cursor: a SELECT, a selectable procedure
    /// or block. An EXECUTE PROCEDURE or RETURNING row is no result set.
    bool hasCursor() const;
    unsigned parameterCount() const { return parameterCount_; }

    ResultSet run(Firebird::IAttachment* attachment, Firebird::ITransaction* transaction,
                  const std::vector<Value>& values);

private:
    void describeOutput();
    Row decodeRow(Firebird::IAttachment* attachment, Firebird::ITransaction* transaction,
                  const std::vector<std::byte>& buffer);

    const CharacterSet& charSet_;
    fb::Ref<Firebird::IStatement> statement_;
    fb::Ref<Firebird::IMessageMetadata> output_;
    std::vector<Column> columns_;
    std::vector<unsigned> outputTypes_;
    unsigned type_ = 0;
    unsigned flags_ = 0;
    unsigned parameterCount_ = 0;
    bool readsOnly_ = false;
    // UPDATE / DELETE … RETURNING describe a row whether or not they
    // matched one; EXECUTE PROCEDURE always gives its row.
    bool rowOnlyWhenChanged_ = false;
};

} // namespace sql
