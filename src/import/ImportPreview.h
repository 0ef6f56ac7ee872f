#pragma once

#include "import/CurrentBalances.h"
#include "import/ImportColumns.h"
#include "import/ImportTable.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace importing {

/// What the import does with a row of the file.
enum class Verdict : std::uint8_t {
    Write,     ///< the customer's row is inserted or its amounts updated
    Unchanged, ///< the customer has these amounts already
    Error,     ///< not written, for the reason given
};

/// The verdict's caption: 寫入, 不變 or 錯誤.
QString verdictCaption(Verdict verdict);

/// A row of the file with its verdict and the customer's amounts now and
/// after the import.
struct PreviewRow {
    int fileRow = 0;
    QString id;        ///< the customer's id as the file writes it
    QString name = {}; ///< the suite's name of the customer; empty for one it does not know
    Verdict verdict = Verdict::Error;
    QString reason = {}; ///< why a row is an error; empty otherwise
    double receivableNow = 0;
    double advanceNow = 0;
    double receivableAfter = 0;
    double advanceAfter = 0;
    bool added = false; ///< CUSTOMER_ACCOUNTS has no row of the customer yet
    bool documentsInUse = false;
    QString storedId = {}; ///< CORP_ID as CUSTOMER holds it, which the import writes

    /// What the import does to the customer's amounts: 新增, "期初未收 X →
    /// Y" (and the advance's), 不變; the reason for an error.
    QString change() const;
    /// For a customer whose opening documents are in use and whose amounts
    /// change: that the correction will keep those documents.
    QString note() const;
};

/// The preview's columns, as the window lists them and its CSV file writes
/// them.
enum class PreviewColumn : std::uint8_t {
    FileRow,
    Id,
    Name,
    Verdict,
    Change,
    ReceivableNow,
    ReceivableAfter,
    AdvanceNow,
    AdvanceAfter,
    Note,
};
inline constexpr int previewColumnCount = static_cast<int>(PreviewColumn::Note) + 1;

/// A cell of the preview: its text, and the number of an amount's cell.
struct PreviewCell {
    QString text;
    std::optional<double> number;
};

QString previewHeading(PreviewColumn column);
PreviewCell previewCell(const PreviewRow& row, PreviewColumn column);

/// The file's totals beside the list's now and after the import, and the
/// rows of each verdict, for ticking against the old trial balance.
struct PreviewTotals {
    double fileReceivable = 0; ///< every amount of the file that is a number
    double fileAdvance = 0;
    double receivableNow = 0; ///< the customer list's, as the window shows it
    double advanceNow = 0;
    double receivableAfter = 0;
    double advanceAfter = 0;
    int added = 0;   ///< rows to write whose customer has no row yet
    int changed = 0; ///< rows to write whose customer's amounts change
    int unchanged = 0;
    int errors = 0;
};

/// The totals as lines for the accountant: the file's, the list's now and
/// after, and the rows of each verdict.
QStringList totalsLines(const PreviewTotals& totals);

/// The preview of importing a file's table: every row with its verdict,
/// and the totals. Nothing is written.
class ImportPreview final {
public:
    ImportPreview(const ImportTable& table, const ImportColumns& columns,
                  const CurrentBalances& current, int decimals);

    const std::vector<PreviewRow>& rows() const { return rows_; }
    const PreviewTotals& totals() const { return totals_; }
    /// The rows to write.
    std::vector<const PreviewRow*> writes() const;

private:
    void judge(const ImportRow& row, const ImportColumns& columns, const CurrentBalances& current,
               int decimals);
    void markDuplicates();
    void addUp(const CurrentBalances& current);

    std::vector<PreviewRow> rows_;
    PreviewTotals totals_;
};

} // namespace importing
