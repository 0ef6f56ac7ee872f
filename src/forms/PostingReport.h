#pragma once

#include <QString>
#include <QStringList>
#include <variant>
#include <vector>

class CsvFile;
class QDateTime;
class QPdfWriter;
struct PostingContext;
struct PostingSummary;

namespace ui {
class MessageBoxes;
} // namespace ui

/// The report of a posting that ended, completed or cancelled, for the clerk
/// to keep: the run (base date, database, user, host, when), every document
/// written, every document left unwritten with its reason, and the
/// reconciliation of the customer list's totals with what was written, whose
/// differences the documents left unwritten and, for a cancelled run, the
/// customers not reached explain. Saved as a PDF of numbered A4 pages and,
/// beside it, as a CSV file of the same rows.
class PostingReport {
public:
    /// The report of a run begun at `started` that went through the first
    /// `done` customers of the context's list: all of them unless it was
    /// cancelled. The database, the user and the host are the data module's.
    PostingReport(const PostingContext& context, const PostingSummary& summary,
                  const QDateTime& started, int done);

    /// Shows the box that reports the end of the run (MessageBoxes::summary)
    /// with "儲存報表…" beside OK. Pressed, it asks for a file name, saves
    /// the report there and says where both files went. Before it replaces
    /// a file that the dialog did not ask about (the CSV beside, or the PDF
    /// under a name it gave ".pdf"), it asks. A report that could not be
    /// saved, a file dialog cancelled or a file kept brings the box back: the
    /// report waits to be saved until the clerk presses OK.
    void offer(ui::MessageBoxes& boxes, const QString& caption, const QString& text,
               const QString& informative, const QString& detailed) const;
    /// Writes the report as a PDF to `pdfFileName` and as CSV beside it,
    /// under the same name ending in ".csv"; false with `error` (the file and
    /// why) when a file cannot be written.
    bool save(const QString& pdfFileName, QString& error) const;

    /// A cell of the report: a text or a number.
    using Cell = std::variant<QString, double, qint64>;
    /// A column of a table: its heading and its share of the width (of 100).
    struct Column {
        QString heading;
        int share;
    };
    /// A section of the report: its title, a table, and notes below the table.
    /// A section without rows shows its title and notes only.
    struct Section {
        QString title;
        std::vector<Column> columns = {};
        std::vector<std::vector<Cell>> rows = {};
        std::size_t totalRows = 0; ///< the last rows that are totals
        QStringList notes = {};
        bool ruled = true; ///< false: name–value lines without headings or rules
    };

private:
    void addRun(const PostingContext& context, const QDateTime& started, int done);
    void addDocuments(const PostingSummary& summary);
    void addUnwritten(const PostingSummary& summary);
    void addReconciliation(const PostingContext& context, const PostingSummary& summary, int done);
    QString suggestedFileName() const;
    CsvFile csv() const;
    void print(QPdfWriter& writer) const;

    QString baseDate_;
    QString head_; ///< beside the title atop every page
    std::vector<Section> sections_;
};
