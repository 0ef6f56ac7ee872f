#pragma once

#include "import/ImportTable.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace importing {

/// An Excel workbook (.xlsx, a zip of XML parts) read through QuaZip and
/// Qt's XML reader: its sheets' names, and a sheet's cells as the cells
/// hold them: a number's stored digits (not as Excel displays it), a text
/// as its text ("00123" stays "00123"), a formula's last value. Refuses
/// (ImportRefused) a file that is no complete workbook.
class XlsxWorkbook final {
public:
    explicit XlsxWorkbook(QByteArray bytes);

    /// The sheets' names, in the workbook's order.
    QStringList sheetNames() const;
    /// The table of sheet `index` (from 0): its first row holds the headings.
    ImportTable sheet(int index) const;

private:
    struct Sheet {
        QString name;
        QString part; ///< its XML part's name in the zip
    };

    QByteArray part(const QString& name) const;
    void readSheets();
    void readSharedStrings();

    QByteArray bytes_;
    QStringList partNames_;
    std::vector<Sheet> sheets_;
    QStringList sharedStrings_;
};

} // namespace importing
