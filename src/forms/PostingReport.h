#pragma once

#include "opening/outcome/RunReport.h"

#include <QString>

namespace ui {
class MessageBoxes;
} // namespace ui

/// The report of a posting that ended (RunReport), offered to the clerk in
/// the box that reports the end of the run and saved by the report layer as
/// a PDF of numbered A4 pages with a CSV file of the same rows beside it.
class PostingReport {
public:
    explicit PostingReport(RunReport report);

    /// Shows the box that reports the end of the run (MessageBoxes::summary)
    /// with "儲存報表…" beside OK. Pressed, it asks for a file name, saves
    /// the report there and says where both files went. Before it replaces
    /// a file that the dialog did not ask about (the CSV beside, or the PDF
    /// under a name it gave ".pdf"), it asks. A report that could not be
    /// saved, a file dialog cancelled or a file kept brings the box back: the
    /// report waits to be saved until the clerk presses OK.
    void offer(ui::MessageBoxes& boxes, const QString& caption, const QString& text,
               const QString& informative, const QString& detailed) const;

private:
    RunReport report_;
};
