#pragma once

#include "opening/outcome/CheckFindings.h"
#include "report/CsvFile.h"

/// The findings of a check as CSV: the refusals with a header row, then the
/// overview, a line a row.
CsvFile findingsCsv(const CheckFindings& findings);
