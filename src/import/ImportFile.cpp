/*
 * Turns a file on disk, or its bytes, into an ImportTable. The name's ending picks the way: the
 * content goes to readCsv() after a look at its first bytes, or to XlsxWorkbook, where a sheet may
 * have to be chosen. Refusals raised here are thrown as ImportRefused, while a cancelled choice
 * comes back as an empty optional.
 */
#include "import/ImportFile.h"

#include "import/CsvReader.h"
#include "import/ImportRefused.h"
#include "import/XlsxWorkbook.h"

#include <QFile>
#include <QFileInfo>

namespace importing {

namespace {

const QByteArray zipSignature("PK\x03\x04");
const QByteArray pdfSignature("%PDF");

QString megabytes(qint64 bytes) {
    return QString::number(static_cast<double>(bytes) / (1024.0 * 1024.0), 'f', 1);
}

QByteArray readWhole(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ImportRefused(QStringLiteral("無法開啟檔案 %1：%2")
                                .arg(QFileInfo(path).fileName(), file.errorString()));
    // Checked before reading, so that a file already known to be too large is not loaded into
    // memory.
    if (file.size() > largestImportFile)
        throw ImportRefused(QStringLiteral("檔案有 %1 MB，超過匯入的上限 %2 MB，"
                                           "不像是期初帳款的匯出檔，無法匯入。")
                                .arg(megabytes(file.size()), megabytes(largestImportFile)));
    // Asks for one byte more than the limit: a file that grew after the size check then yields
    // 20,971,521 bytes and is refused, instead of being cut off at the limit and imported
    // incomplete.
    QByteArray bytes = file.read(largestImportFile + 1);
    if (bytes.size() > largestImportFile || file.error() != QFileDevice::NoError)
        throw ImportRefused(QStringLiteral("無法讀取檔案 %1：%2")
                                .arg(QFileInfo(path).fileName(), file.errorString()));
    return bytes;
}

// What a CSV file's first bytes show it is instead, where they show it.
void refuseOtherKinds(const QByteArray& bytes) {
    if (bytes.startsWith(zipSignature))
        throw ImportRefused(QStringLiteral("這個檔案是壓縮檔（例如 Excel 活頁簿），不是 CSV 檔："
                                           "Excel 活頁簿請存成 .xlsx 再匯入。"));
    if (bytes.startsWith(pdfSignature))
        throw ImportRefused(QStringLiteral("這個檔案是 PDF 文件，不是 CSV 檔，無法匯入。"));
}

} // namespace

std::optional<ImportTable> readImportBytes(const QByteArray& bytes, bool workbook,
                                           const SheetChoice& choose) {
    if (!workbook) {
        refuseOtherKinds(bytes);
        return readCsv(bytes);
    }
    const XlsxWorkbook book(bytes);
    const QStringList names = book.sheetNames();
    // A lone sheet is taken without a question; otherwise `choose` must answer with an index into
    // `names`.
    if (names.size() == 1)
        return book.sheet(0);
    const std::optional<int> chosen = choose(names);
    if (!chosen)
        return std::nullopt;
    return book.sheet(*chosen);
}

std::optional<ImportTable> readImportFile(const QString& path, const SheetChoice& choose) {
    // Lower-cased, so that LIST.CSV passes. Only the part after the last dot counts: a.xlsx.csv is
    // read as CSV.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix != u"csv" && suffix != u"xlsx")
        throw ImportRefused(QStringLiteral("只能匯入 CSV 檔（.csv）或 Excel 活頁簿（.xlsx），"
                                           "%1 不是這兩種檔案。")
                                .arg(QFileInfo(path).fileName()));
    return readImportBytes(readWhole(path), suffix == u"xlsx", choose);
}

} // namespace importing
