#pragma once

#include "import/ImportTable.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace importing {

/// Asked which sheet to import when a workbook has several: its index (from
/// 0) among `names`, or nothing when the accountant cancels.
using SheetChoice = std::function<std::optional<int>(const QStringList& names)>;

/// The largest file that the import reads (an export of the balances of
/// 10,000 customers is well below a megabyte).
inline constexpr qint64 largestImportFile = 20LL * 1024 * 1024;

/// Reads the table of the file `path`: a CSV file (.csv) or an Excel
/// workbook (.xlsx), told apart by the name's ending and checked against
/// the content. A workbook's first sheet is read, or the one `choose` picks
/// when it has several; nothing when the accountant cancels that choice.
/// Refuses (ImportRefused) a file that cannot be read, is larger than
/// largestImportFile, is of another kind or is not what its ending claims.
std::optional<ImportTable> readImportFile(const QString& path, const SheetChoice& choose);

/// The table of a file's bytes, as readImportFile() reads them: a workbook
/// when `workbook`, else CSV.
std::optional<ImportTable> readImportBytes(const QByteArray& bytes, bool workbook,
                                           const SheetChoice& choose);

} // namespace importing
