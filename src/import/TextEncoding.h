#pragma once

#include <QByteArray>
#include <QString>

namespace importing {

/// A text file's bytes decoded: UTF-8 with or without a byte-order mark, or
/// else Big5 (as Excel on Traditional-Chinese Windows and older Taiwanese
/// systems write it), with the name of the encoding that was taken.
struct DecodedText {
    QString text;
    QString encoding; ///< "UTF-8（含 BOM）", "UTF-8" or "Big5"
};

/// Decodes `bytes`; refuses (ImportRefused) bytes that are no text in either
/// encoding, or that hold control characters other than tabs and line ends.
DecodedText decodeText(const QByteArray& bytes);

} // namespace importing
