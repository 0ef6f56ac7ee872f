#pragma once

#include "import/ImportTable.h"

#include <QByteArray>

namespace importing {

/// A CSV file's table: its encoding as decodeText() takes it, its
/// separator (comma, semicolon or tab, whichever the first row holds most
/// of outside quotes), quoted fields with separators, doubled quotes and
/// line breaks inside. Refuses (ImportRefused) a file that is no text, has
/// no row or ends inside a quoted field.
ImportTable readCsv(const QByteArray& bytes);

} // namespace importing
