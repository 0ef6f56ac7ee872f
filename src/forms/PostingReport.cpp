#include "forms/PostingReport.h"

#include "report/ReportFiles.h"
#include "ui/MessageBoxes.h"

#include <QCursor>
#include <QDir>
#include <QGuiApplication>

PostingReport::PostingReport(RunReport report)
    : report_(std::move(report)) {}

void PostingReport::offer(ui::MessageBoxes& boxes, const QString& caption, const QString& text,
                          const QString& informative, const QString& detailed) const {
    while (boxes.summary(caption, text, informative, detailed, QStringLiteral("儲存報表…"))) {
        QString pdf = boxes.saveFileName(QStringLiteral("儲存報表"), suggestedReportName(report_),
                                         QStringLiteral("PDF 檔案 (*.pdf)"));
        if (pdf.isEmpty())
            continue;
        if (!pdf.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
            pdf += QStringLiteral(".pdf");
        QString error;
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        const bool saved = saveReport(report_, pdf, error);
        QGuiApplication::restoreOverrideCursor();
        if (saved) {
            boxes.information(caption, QStringLiteral("報表已儲存：\n%1\n%2")
                                           .arg(QDir::toNativeSeparators(pdf),
                                                QDir::toNativeSeparators(reportCsvName(pdf))));
            return;
        }
        boxes.warning(QStringLiteral("Warning"), QStringLiteral("報表無法儲存：\n") + error);
    }
}
