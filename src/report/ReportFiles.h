#pragma once

#include "opening/outcome/RunReport.h"

#include <QString>

class CsvFile;

/// Writes the report as a PDF of numbered A4 pages to `pdfFileName` and as
/// CSV of the same rows beside it (reportCsvName); false with `error` (the
/// file and why) when a file cannot be written.
bool saveReport(const RunReport& report, const QString& pdfFileName, QString& error);
/// The CSV file's name beside the PDF: the same name ending in ".csv".
QString reportCsvName(const QString& pdfFileName);
/// Where the report is offered to go: the documents folder, named after
/// the base date.
QString suggestedReportName(const RunReport& report);
/// The report as CSV: its title, then each section's title, headings, rows
/// and notes.
CsvFile reportCsv(const RunReport& report);
