#include "report/CsvFile.h"

#include "report/SaveFile.h"
#include "sql/NumberText.h"

#include <QIODevice>
#include <algorithm>

namespace {

// A code of digits that begins with a zero (a document number): a
// spreadsheet would read it as a number and drop its zeros.
bool isZeroLedCode(const QString& cell) {
    return cell.size() > 1 && cell.front() == u'0' &&
           std::all_of(cell.begin(), cell.end(), [](QChar c) { return c.isDigit(); });
}

bool looksLikeFormula(const QString& cell) {
    return !cell.isEmpty() && QStringLiteral("=+-@").contains(cell.front());
}

// A spreadsheet shows a line break in a cell as a row of its own height, and
// tools that read the file line by line split the row there.
QString oneLine(QString cell) {
    return cell.replace(QStringLiteral("\r\n"), QStringLiteral(" "))
        .replace(u'\n', u' ')
        .replace(u'\r', u' ');
}

QString quoted(const QString& cell) {
    if (!cell.contains(u',') && !cell.contains(u'"'))
        return cell;
    QString escaped = cell;
    escaped.replace(u'"', QStringLiteral("\"\""));
    return u'"' + escaped + u'"';
}

} // namespace

CsvFile& CsvFile::row() {
    rows_.emplace_back();
    return *this;
}

CsvFile& CsvFile::cell(QString value) {
    if (rows_.empty())
        row();
    rows_.back().append(quoted(oneLine(std::move(value))));
    return *this;
}

CsvFile& CsvFile::text(const QString& cell) {
    if (isZeroLedCode(cell))
        return this->cell(QStringLiteral("=\"%1\"").arg(cell));
    return this->cell(looksLikeFormula(cell) ? u'\'' + cell : cell);
}

CsvFile& CsvFile::number(double value) {
    return cell(sql::formatAmount(value));
}

CsvFile& CsvFile::number(qint64 value) {
    return cell(QString::number(value));
}

QByteArray CsvFile::bytes() const {
    QByteArray out("\xEF\xBB\xBF");
    for (const QStringList& cells : rows_)
        out += cells.join(u',').toUtf8() + "\r\n";
    return out;
}

bool CsvFile::save(const QString& fileName, QString& error) const {
    return saveFile(
        fileName, [this](QIODevice& file) { file.write(bytes()); }, error);
}
