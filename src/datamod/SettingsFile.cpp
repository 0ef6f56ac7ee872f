/*
 * Turns the bytes of a settings file into text lines and looks up single values in them. Reading
 * decodes the content, splits it and checks every line before returning, so a caller gets either
 * all lines or an exception. The lookup keeps no state between calls: it scans the lines from the
 * top each time.
 */
#include "datamod/SettingsFile.h"

#include <QFile>
#include <QStringDecoder>

namespace {

QString decode(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringDecoder::Utf16LE)(bytes.mid(2));
    if (bytes.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringDecoder::Utf16BE)(bytes.mid(2));
    return QString::fromLocal8Bit(bytes);
}

// Values reach the client library as C strings, which end at a NUL: such a
// line is refused rather than let its value silently lose its tail.
void refuseNulCharacters(const QString& path, const QStringList& lines) {
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // The message counts lines from 1 and quotes only the text before the first "=", so the
        // value itself stays out of it.
        if (lines[i].contains(QChar(u'\0')))
            throw SettingsFileError(
                QStringLiteral("File \"%1\", line %2 (%3): a setting may not hold a NUL character.")
                    .arg(path)
                    .arg(i + 1)
                    .arg(lines[i].section(u'=', 0, 0).remove(QChar(u'\0'))));
    }
}

// "[name]", blanks around it allowed: the section's name; otherwise nothing.
std::optional<QString> sectionName(const QString& line) {
    const QString trimmed = line.trimmed();
    if (trimmed.size() < 2 || !trimmed.startsWith(u'[') || !trimmed.endsWith(u']'))
        return std::nullopt;
    return trimmed.mid(1, trimmed.size() - 2).trimmed();
}

} // namespace

QStringList splitLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] != u'\r' && text[i] != u'\n') {
            ++i;
            continue;
        }
        lines.append(text.mid(start, i - start));
        // CR LF counts as one break: "a\r\n\nb" gives "a", an empty line and "b".
        i += (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ? 2 : 1;
        start = i;
    }
    // Keeps a last line that has no break; a break at the very end adds no empty line.
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

QStringList readSettingsFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw SettingsFileError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
    return readSettingsText(file.readAll(), path);
}

QStringList readSettingsText(const QByteArray& content, const QString& path) {
    QStringList lines = splitLines(decode(content));
    // Checked after decoding, because plain letters in UTF-16 contain zero bytes of their own.
    refuseNulCharacters(path, lines);
    return lines;
}

std::optional<QString> sectionValue(const QStringList& lines, const QString& section,
                                    const QString& key) {
    bool inSection = false;
    for (const QString& line : lines) {
        if (const std::optional<QString> name = sectionName(line)) {
            // Every header switches this anew, so a section that appears twice is searched in both
            // places.
            inSection = name->compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // Only the first "=" splits: "key = a=b" yields " a=b", leading blank included. "key="
        // yields an empty text, unlike a missing key, which yields nothing.
        if (inSection && equals >= 0 &&
            line.left(equals).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(equals + 1);
    }
    return std::nullopt;
}
