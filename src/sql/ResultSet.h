#pragma once

#include "sql/FieldKind.h"
#include "sql/Value.h"

#include <QString>
#include <optional>
#include <vector>

namespace sql {

/// One column of a statement's result.
struct Column {
    QString name;     ///< the column's name as the result gives it (its alias)
    QString relation; ///< the table it comes from; empty for expressions
    FieldKind kind = FieldKind::Text;
    int length = 0; ///< characters for text columns, bytes otherwise
    int scale = 0;  ///< decimal places of a NUMERIC / DECIMAL, as a negative number
};

using Row = std::vector<Value>;

/// Whether a run asks the server how many rows the statement changed; the
/// question costs a round trip of its own.
enum class RowCount { NotCounted, Counted };

/// A statement's whole result, fetched into memory.
struct ResultSet {
    std::vector<Column> columns;
    std::vector<Row> rows;
    std::optional<std::uint64_t> rowsAffected; ///< when counted

    /// Index of the column with this name (case-insensitive), or -1.
    int columnIndex(const QString& name) const;
};

} // namespace sql
