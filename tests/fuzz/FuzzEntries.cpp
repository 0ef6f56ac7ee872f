/*
 * Each entry here hands arbitrary bytes to one parser, then tests relations between what went in
 * and what came out, returning a sentence for the first one that fails. Since no input has a known
 * right answer, the checks rely on round trips, on texts that must stay the same when parsed
 * again, and on rules about the result's shape. A parser's own refusal exception ends the check
 * without a finding unless the refusal itself breaks a rule; other exceptions pass through to the
 * caller. Number texts are tried on their own and then inside a small data packet, which goes
 * through the packet check. The table at the end pairs each entry with the name that the corpus
 * replay uses.
 */
#include "FuzzEntries.h"

#include "datamod/SettingsFile.h"
#include "dataset/DataPacket.h"
#include "dataset/DatasetError.h"
#include "import/CsvReader.h"
#include "import/ImportRefused.h"
#include "import/XlsxWorkbook.h"
#include "sql/StatementText.h"

#include <QRegularExpression>
#include <QXmlStreamWriter>
#include <cmath>

namespace fuzz {

namespace {

// Either character alone counts, so a lone CR left inside a line is found as well as an LF.
bool holdsLineBreak(const QString& text) {
    return text.contains(u'\r') || text.contains(u'\n');
}

// The input's first line, its second line and the rest: parameters of a
// call beside the text that it reads.
struct ThreeParts {
    QString first;
    QString second;
    QByteArray rest;
};

// Only the first two LFs separate, and missing parts stay empty: "a\nb\nc\nd" gives "a", "b" and
// "c\nd". The rest stays undecoded because readSettingsText takes bytes.
ThreeParts threeParts(QByteArrayView input) {
    const QByteArray bytes = input.toByteArray();
    const qsizetype firstEnd = bytes.indexOf('\n');
    if (firstEnd < 0)
        return {QString::fromUtf8(bytes), {}, {}};
    const qsizetype secondEnd = bytes.indexOf('\n', firstEnd + 1);
    if (secondEnd < 0)
        return {QString::fromUtf8(bytes.left(firstEnd)),
                QString::fromUtf8(bytes.mid(firstEnd + 1)),
                {}};
    // For "ab\ncd\nef" the breaks are at 2 and 5, so the second part is the 5 - 2 - 1 = 2
    // characters from 3 on, "cd".
    return {QString::fromUtf8(bytes.left(firstEnd)),
            QString::fromUtf8(bytes.mid(firstEnd + 1, secondEnd - firstEnd - 1)),
            bytes.mid(secondEnd + 1)};
}

// A packet of one field of `kind` whose one row holds `text`.
QString packetHolding(const char* kind, const QString& text) {
    // The stream writer escapes characters such as & and <, so the text arrives as the attribute's
    // value and cannot add markup of its own.
    QString packet;
    QXmlStreamWriter xml(&packet);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("DATAPACKET"));
    xml.writeAttribute(QStringLiteral("Version"), QStringLiteral("2.0"));
    xml.writeStartElement(QStringLiteral("METADATA"));
    xml.writeStartElement(QStringLiteral("FIELDS"));
    // Attributes written after an empty element still belong to it until the next element begins,
    // so the four below all land on FIELD.
    xml.writeEmptyElement(QStringLiteral("FIELD"));
    xml.writeAttribute(QStringLiteral("attrname"), QStringLiteral("F"));
    xml.writeAttribute(QStringLiteral("fieldtype"), QLatin1String(kind));
    xml.writeAttribute(QStringLiteral("WIDTH"), QStringLiteral("18"));
    xml.writeAttribute(QStringLiteral("DECIMALS"), QStringLiteral("4"));
    // These two ends close FIELDS and METADATA; the empty FIELD needs none. ROWDATA and DATAPACKET
    // are closed by writeEndDocument.
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("ROWDATA"));
    xml.writeEmptyElement(QStringLiteral("ROW"));
    xml.writeAttribute(QStringLiteral("F"), text);
    xml.writeEndDocument();
    return packet;
}

// Widths count only for text, numeric and byte fields. For the other kinds a width may differ
// after writing without being reported.
bool sameField(const dataset::FieldDef& a, const dataset::FieldDef& b) {
    const bool widthKept = a.kind == dataset::FieldKind::Text ||
                           a.kind == dataset::FieldKind::Numeric ||
                           a.kind == dataset::FieldKind::Bytes;
    return a.name == b.name && a.kind == b.kind && (!widthKept || a.width == b.width);
}

} // namespace

QString settingsFile(QByteArrayView input) {
    const QString text = QString::fromUtf8(input);
    const QStringList split = splitLines(text);
    // Joining the lines with nothing between them must give the text minus its CRs and LFs, so the
    // split can neither lose nor invent characters: "a\r\nb" must come out as "ab".
    QString unbroken = text;
    unbroken.remove(u'\r').remove(u'\n');
    if (split.join(QString()) != unbroken)
        return QStringLiteral("the lines do not hold the text without its line breaks");
    if (std::any_of(split.cbegin(), split.cend(), holdsLineBreak))
        return QStringLiteral("a line holds a line break");
    // The added LF has to end the last line, not open another: {"a"} becomes "a\n" and must split
    // into {"a"} again. An empty list is left out, as it would turn into a lone LF, which is a
    // different text.
    if (!split.isEmpty() && splitLines(split.join(u'\n') + u'\n') != split)
        return QStringLiteral("the lines joined by LF split into other lines");

    QStringList lines;
    try {
        lines = readSettingsText(input.toByteArray(), QStringLiteral("dbconfig.txt"));
    } catch (const SettingsFileError& error) {
        // A NUL is the only accepted ground for refusal, recognised by the word in the message;
        // rewording that message makes this check fail. The loop below holds the other direction:
        // accepted text has no NUL.
        if (!error.message().contains(QLatin1String("NUL")))
            return QStringLiteral("refused for another reason than a NUL: ") + error.message();
        return {};
    }
    for (const QString& line : lines) {
        if (line.contains(QChar(u'\0')))
            return QStringLiteral("a line with a NUL was accepted");
        if (holdsLineBreak(line))
            return QStringLiteral("a read line holds a line break");
    }
    return {};
}

// The input's first line is the section, its second the key, and the rest the file's bytes, so the
// fuzzer can vary all three together.
QString installationSettings(QByteArrayView input) {
    const ThreeParts parts = threeParts(input);
    QStringList lines;
    try {
        lines = readSettingsText(parts.rest, QStringLiteral("opening-balance.ini"));
    } catch (const SettingsFileError&) {
        return {};
    }
    // Finding no value passes, since nothing here can tell whether one should have been found.
    const std::optional<QString> value = sectionValue(lines, parts.first, parts.second);
    if (!value)
        return {};
    // The value is the tail of a line after its first "=", the name before
    // it being the key.
    for (const QString& line : lines) {
        // The first "=" divides the line, so "a=b=c" has the value "b=c". Spaces around the name
        // and its case are ignored, but the value must match exactly. The section is not compared:
        // a fitting line anywhere in the file is enough.
        const qsizetype equals = line.indexOf(u'=');
        if (equals >= 0 && line.mid(equals + 1) == *value &&
            line.left(equals).trimmed().compare(parts.second, Qt::CaseInsensitive) == 0)
            return {};
    }
    return QStringLiteral("the value is no line's text after the key's \"=\"");
}

QString statementText(QByteArrayView input) {
    const QString text = QString::fromUtf8(input);
    const sql::StatementText parsed = sql::StatementText::parse(text);
    // Static, so the pattern is built once and not for each input.
    static const QRegularExpression upperName(QStringLiteral("^[A-Z_][A-Z0-9_$]*$"));
    for (const QString& name : parsed.parameterNames) {
        if (!upperName.match(name).hasMatch())
            return QStringLiteral("a parameter name is no upper-case identifier: ") + name;
    }
    // Markers can be counted only when the input has no "?" of its own, which would be counted
    // along with those standing for parameters.
    if (!text.contains(u'?') && parsed.positional.count(u'?') != parsed.parameterNames.size())
        return QStringLiteral("the markers and the parameter names differ in number");
    // Parsing the result again must find no names and change nothing.
    const sql::StatementText again = sql::StatementText::parse(parsed.positional);
    if (!again.parameterNames.isEmpty() || again.positional != parsed.positional)
        return QStringLiteral("the positional text is not final");
    return {};
}

QString dataPacket(QByteArrayView input) {
    dataset::DataPacket content;
    try {
        content = dataset::readDataPacket(QString::fromUtf8(input));
    } catch (const dataset::DatasetError&) {
        return {};
    }
    for (const sql::Row& row : content.rows) {
        if (row.size() != content.fields.size())
            return QStringLiteral("a row of %1 values under %2 fields")
                .arg(row.size())
                .arg(content.fields.size());
    }
    dataset::DataPacket again;
    try {
        again = dataset::readDataPacket(dataset::writeDataPacket(content.fields, content.rows));
    } catch (const dataset::DatasetError& error) {
        // The first read may refuse its input, but once a packet has been accepted, a refusal of
        // its rewritten form is a finding.
        return QStringLiteral("a packet that was read does not write back: ") + error.message();
    }
    // With both ends given, std::equal also fails when the numbers of fields differ.
    if (!std::equal(content.fields.cbegin(), content.fields.cend(), again.fields.cbegin(),
                    again.fields.cend(), sameField))
        return QStringLiteral("the fields changed on the way back");
    if (again.rows != content.rows)
        return QStringLiteral("the rows changed on the way back");
    return {};
}

QString numberText(QByteArrayView input) {
    const QString text = QString::fromUtf8(input);
    if (const std::optional<double> number = sql::parseNumber(text)) {
        if (!std::isfinite(*number))
            return QStringLiteral("a number without bounds was read");
        // Both sides are optionals, so a text that cannot be read back differs from the number and
        // is reported too.
        if (sql::parseNumber(sql::formatRoundTrip(*number)) != number)
            return QStringLiteral("the round-trip text reads back as another number");
        const QString general = sql::formatGeneral(*number);
        const std::optional<double> back = sql::parseNumber(general);
        // Rounding to 15 significant digits moves a number by at most 5e-15 of its size, so 1e-14
        // leaves a factor of two. For zero the tolerance is zero and the match must be exact.
        if (!back || std::abs(*back - *number) > std::abs(*number) * 1e-14)
            return QStringLiteral("the general format is not the number to 15 digits: ") + general;
        if (sql::formatGeneral(*back) != general)
            return QStringLiteral("the general format changes when read back: ") + general;
    }
    if (const std::optional<std::int64_t> whole = sql::parseWholeNumber(text)) {
        // The values are compared, not the texts, so an input may be written differently from
        // QString::number's form.
        if (sql::parseWholeNumber(QString::number(*whole)) != whole)
            return QStringLiteral("a whole number's decimal text reads back as another");
        if (!sql::parseNumber(text))
            return QStringLiteral("a whole number is not read as a number");
    }
    // The texts of numbers, dates and times in a data packet.
    for (const char* kind : {"i4", "i8", "r8", "fixed", "date", "time", "dateTime"}) {
        // The text goes in whether or not it was read as a number above. A refusal by the packet
        // reader passes; what is checked is that an accepted value survives being written and read
        // again.
        if (const QString broken = dataPacket(packetHolding(kind, text).toUtf8());
            !broken.isEmpty())
            return QLatin1String(kind) + QStringLiteral(": ") + broken;
    }
    return {};
}

namespace {

// What every table read must hold: each row below the headings, numbered
// after them in order.
QString checkedTable(const importing::ImportTable& table) {
    // The headings count as row 1, so the first row must be 2 or higher. Gaps are allowed, repeats
    // are not: 2, 4 passes and 2, 2 fails.
    int last = 1;
    for (const importing::ImportRow& row : table.rows) {
        if (row.fileRow <= last)
            return QStringLiteral("a row is numbered %1 after row %2").arg(row.fileRow).arg(last);
        last = row.fileRow;
    }
    return {};
}

} // namespace

QString csvFile(QByteArrayView input) {
    try {
        return checkedTable(importing::readCsv(input.toByteArray()));
    } catch (const importing::ImportRefused& refused) {
        return refused.message().isEmpty() ? QStringLiteral("a refusal without a sentence")
                                           : QString();
    }
}

QString xlsxWorkbook(QByteArrayView input) {
    try {
        const importing::XlsxWorkbook workbook(input.toByteArray());
        const QStringList names = workbook.sheetNames();
        for (int sheet = 0; sheet < names.size(); ++sheet) {
            // Caught per sheet, so that one refused sheet does not keep the later ones from being
            // read. The outer handler takes refusals from opening the workbook.
            try {
                if (QString broken = checkedTable(workbook.sheet(sheet)); !broken.isEmpty())
                    return broken;
            } catch (const importing::ImportRefused& refused) {
                if (refused.message().isEmpty())
                    return QStringLiteral("a refusal without a sentence");
            }
        }
        return {};
    } catch (const importing::ImportRefused& refused) {
        return refused.message().isEmpty() ? QStringLiteral("a refusal without a sentence")
                                           : QString();
    }
}

const std::vector<Target>& targets() {
    // Built on the first call and kept, so the returned reference stays valid. The names also
    // become GoogleTest name suffixes: they must be unique and hold only letters, digits and
    // underscores.
    static const std::vector<Target> all = {
        {"settings_file", settingsFile},   {"installation_settings", installationSettings},
        {"statement_text", statementText}, {"data_packet", dataPacket},
        {"number_text", numberText},       {"csv_file", csvFile},
        {"xlsx_workbook", xlsxWorkbook},
    };
    return all;
}

} // namespace fuzz
