/*
 * Saves one report in two forms, a PDF laid out by PageLayout and a CSV table built cell by cell.
 * The PDF is written first and the CSV follows under a name derived from it. Both pass through
 * saveNamed(), which puts the file's path before the system's reason when one fails.
 */
#include "report/ReportFiles.h"

#include "report/CsvFile.h"
#include "report/PageLayout.h"
#include "report/SaveFile.h"
#include "ui/ProgramName.h"

#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QStandardPaths>
#include <type_traits>

namespace {

void print(const RunReport& report, QPdfWriter& writer) {
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(15, 12, 15, 12), QPageLayout::Millimeter);
    writer.setResolution(300);
    writer.setTitle(report.title);
    writer.setCreator(ui::programName());
    // PageLayout reads the page's size and resolution as it is built, so the settings above must
    // come first.
    PageLayout pages(writer, report.title, report.head);
    for (const RunReport::Section& section : report.sections)
        pages.add(section);
    pages.draw();
}

// The file and why it could not be written.
bool saveNamed(const QString& fileName, const std::function<void(QIODevice&)>& write,
               QString& error) {
    QString reason;
    if (saveFile(fileName, write, reason))
        return true;
    error = QDir::toNativeSeparators(fileName) + QStringLiteral("：") + reason;
    return false;
}

} // namespace

bool saveReport(const RunReport& report, const QString& pdfFileName, QString& error) {
    // The writer lives only within this call, so the PDF is complete before saveFile() commits it.
    const auto writePdf = [&report](QIODevice& file) {
        QPdfWriter writer(&file);
        print(report, writer);
    };
    const auto writeCsv = [&report](QIODevice& file) { file.write(reportCsv(report).bytes()); };
    // A failed PDF stops the CSV from being written, while a failed CSV leaves the new PDF in
    // place.
    return saveNamed(pdfFileName, writePdf, error) &&
           saveNamed(reportCsvName(pdfFileName), writeCsv, error);
}

QString reportCsvName(const QString& pdfFileName) {
    const QFileInfo pdf(pdfFileName);
    // Only the last suffix is replaced: "a.b.pdf" gives "a.b.csv".
    return pdf.dir().filePath(pdf.completeBaseName() + QStringLiteral(".csv"));
}

QString suggestedReportName(const RunReport& report) {
    QString date = report.baseDate;
    // A slash would act as a folder separator in the path; 2024/01/31 becomes 20240131.
    date.remove(u'/');
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
        .filePath(QStringLiteral("期初開帳報表-%1.pdf").arg(date));
}

CsvFile reportCsv(const RunReport& report) {
    CsvFile file;
    file.row().text(report.title);
    for (const RunReport::Section& section : report.sections) {
        file.row();
        file.row().text(section.title);
        // Headings appear under the same condition as in the PDF: a ruled section with at least
        // one row.
        if (section.ruled && !section.rows.empty()) {
            file.row();
            for (const RunReport::Column& column : section.columns)
                file.text(column.heading);
        }
        for (const std::vector<RunReport::Cell>& row : section.rows) {
            file.row();
            for (const RunReport::Cell& cell : row)
                std::visit(
                    [&file](const auto& value) {
                        // The branch is chosen at compile time, since number() has no overload for
                        // a string.
                        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, QString>)
                            file.text(value);
                        else
                            file.number(value);
                    },
                    cell);
        }
        for (const QString& note : section.notes)
            file.row().text(note);
    }
    return file;
}
