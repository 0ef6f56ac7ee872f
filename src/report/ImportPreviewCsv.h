#pragma once

#include "import/ImportPreview.h"
#include "report/CsvFile.h"

/// The import's preview as CSV, as the findings are written: the file and
/// how it was read, a heading row and every row of the preview, then the
/// totals, a line a row.
CsvFile importPreviewCsv(const importing::ImportPreview& preview, const QString& fileName,
                         const QString& source);
