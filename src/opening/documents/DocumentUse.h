#pragma once

#include "sql/Value.h"

#include <QString>
#include <functional>
#include <vector>

namespace sql {
class SQLQuery;
}

/// When an opening document is in use: the suite's other windows have built
/// on it or changed it since the posting stored it. A run never deletes,
/// rewrites or renumbers such a document, nor the customer's other opening
/// documents, and decides it in the statement that would remove them.
///
/// The posting stamps each document it stores: the stamp column of a bill's
/// master row and of a receipt holds a digest of every column it stored (a
/// bill's with its one line's), computed by the server, and where it was
/// made in the transaction that wrote the document, that transaction's
/// number. A document whose columns no longer give its digest has been
/// changed, whoever changed it and whatever their workstation's clock says;
/// one that is still the version that transaction wrote has not. A document stored before
/// documents were stamped counts as changed once it carries a time of
/// change: a bill's master row is stored without one, a receipt with its
/// time of creation.
namespace document_use {

/// How a statement names a stored column: "m.AMT", ":S1_M_AMT".
using ColumnRef = std::function<QString(const QString& column)>;

/// The column that holds the stamp, of a bill's master row and of a receipt.
QString stampColumn();
/// The stamp of a bill: an expression over its master row's and its line's
/// stored columns.
QString billStamp(const ColumnRef& master, const ColumnRef& line);
/// The stamp of a receipt, over its stored columns.
QString receiptStamp(const ColumnRef& receipt);
/// A stamp made in the transaction that writes the document, which it also
/// names: a document still that transaction's version is unchanged, without
/// its digest made again.
QString inThisTransaction(const QString& stamp);

/// The stamp of a bill about to be stored alone, made by the server of the
/// values that its master row and its line will receive (each the stored
/// columns' values, in their order).
QString billStampOf(sql::SQLQuery& query, const std::vector<sql::Value>& master,
                    const std::vector<sql::Value>& line);
/// The stamp of a receipt about to be stored alone, of its columns' values.
QString receiptStampOf(sql::SQLQuery& query, const std::vector<sql::Value>& receipt);

/// The conditions, over a document's row of the alias given, under which it
/// is in use; each an SQL predicate.
struct UseConditions {
    QString recorded; ///< a collection against a bill, an advance applied
    QString balance;  ///< a bill's balance no longer its total (empty for a receipt)
    QString edited;   ///< a column no longer what the posting stored

    /// Whether any of them holds.
    QString any() const;
};
UseConditions billUse(const QString& alias);
/// A bill's conditions over its master row joined to one line of the alias
/// given (null where it has none): a bill with more lines gives a row for
/// each, and is changed.
UseConditions billUse(const QString& alias, const QString& lineAlias);
UseConditions receiptUse(const QString& alias);

} // namespace document_use
