/*
 * Shows the box that ends a run and, when the clerk asks, saves the run's report as a PDF and a
 * CSV named after it. A dismissed file dialog, a refused replacement or a failed save leads back
 * to the box. The loop ends when the clerk leaves the box without saving or a save succeeds.
 */
#include "forms/PostingReport.h"

#include "report/ReportFiles.h"
#include "ui/MessageBoxes.h"

#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <algorithm>

namespace {

const QString saveCaption = QStringLiteral("儲存報表");

// The save dialog asks before it replaces the file that the clerk picked;
// the files that the report names itself are asked about here, one by one.
bool mayReplace(ui::MessageBoxes& boxes, const QStringList& fileNames) {
    // Stops at the first refusal; a name not yet on disk passes without a question.
    return std::all_of(fileNames.begin(), fileNames.end(), [&boxes](const QString& fileName) {
        return !QFileInfo::exists(fileName) ||
               boxes.question(saveCaption, QStringLiteral("%1 已經存在。\n要取代它嗎？")
                                               .arg(QDir::toNativeSeparators(fileName)));
    });
}

} // namespace

PostingReport::PostingReport(RunReport report)
    : report_(std::move(report)) {}

void PostingReport::offer(ui::MessageBoxes& boxes, const QString& caption, const QString& text,
                          const QString& informative, const QString& detailed) const {
    while (boxes.summary(caption, text, informative, detailed, QStringLiteral("儲存報表…"))) {
        QString pdf = boxes.saveFileName(saveCaption, suggestedReportName(report_),
                                         QStringLiteral("PDF 檔案 (*.pdf)"));
        if (pdf.isEmpty())
            continue;
        QStringList unasked;
        // A typed "june" becomes "june.pdf", a name the save dialog never checked, so it joins the
        // list to ask about; "june.PDF" stays as it is.
        if (!pdf.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) {
            pdf += QStringLiteral(".pdf");
            unasked.append(pdf);
        }
        unasked.append(reportCsvName(pdf));
        if (!mayReplace(boxes, unasked))
            continue;
        QString error;
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        const bool saved = saveReport(report_, pdf, error);
        // Restored before either result box opens, so the clerk doesn't answer it under a wait
        // cursor.
        QGuiApplication::restoreOverrideCursor();
        if (saved) {
            boxes.information(caption, QStringLiteral("報表已儲存：\n%1\n%2")
                                           .arg(QDir::toNativeSeparators(pdf),
                                                QDir::toNativeSeparators(reportCsvName(pdf))));
            return;
        }
        boxes.warning(QStringLiteral("警告"), QStringLiteral("報表無法儲存：\n") + error);
    }
}
