/*
 * Turns a dataset's fields and rows into an XML packet and back. Writing takes each value through
 * packetText and the carried check into one attribute of a ROW element; reading walks the elements
 * in document order and hands each attribute to fromPacketText with its field's kind and scale.
 * Both directions share typeNames and the date and time formats, so a change to either changes
 * what is written and what can still be read. Fields must come before rows, because a row is sized
 * and decoded by the fields read so far.
 */
#include "dataset/DataPacket.h"

#include "dataset/DatasetError.h"
#include "sql/NewerTypes.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>
#include <array>
#include <optional>
#include <set>

namespace dataset {

namespace {

using sql::Value;

// A field's kind as its FIELD element names it: fieldtype and, for the
// three kinds that share "bin.hex", SUBTYPE (none for a bytes field, which
// has a WIDTH instead).
struct TypeName {
    FieldKind kind;
    const char* name;
    // Null keeps SUBTYPE out of the match in kindOf and out of the written element.
    const char* subtype = nullptr;
};

// typeOf searches by kind and kindOf by name, both taking the first match, so a kind needs one
// entry and a pair of name and subtype must not repeat. The size is written out: an entry too many
// does not compile, while a size too large leaves an entry with a null name.
constexpr std::array<TypeName, 16> typeNames = {{
    {FieldKind::Text, "string"},
    {FieldKind::Integer, "i4"},
    {FieldKind::BigInt, "i8"},
    {FieldKind::Double, "r8"},
    {FieldKind::Numeric, "fixed"},
    {FieldKind::Date, "date"},
    {FieldKind::Time, "time"},
    {FieldKind::Timestamp, "dateTime"},
    {FieldKind::Boolean, "boolean"},
    {FieldKind::Blob, "bin.hex", "Text"},
    {FieldKind::BinaryBlob, "bin.hex", "Binary"},
    {FieldKind::Bytes, "bin.hex", ""},
    {FieldKind::Decimal, "fixedFMT"},
    {FieldKind::DecFloat, "decfloat"},
    {FieldKind::ZonedTime, "timeTZ"},
    {FieldKind::ZonedTimestamp, "dateTimeTZ"},
}};

// Times to the millisecond; a time finer than that has a fourth digit of
// the second's fraction, the 1/10000 s that the database keeps.
const QString dateFormat = QStringLiteral("yyyyMMdd");
// No separator stands before the milliseconds: 89 ms after 13:45:07 is written "13:45:07089".
const QString timeFormat = QStringLiteral("HH:mm:sszzz");
// Must stay below the two formats it is built from, as the constants of one file are initialised
// in the order of their definitions.
const QString stampFormat = dateFormat + u'T' + timeFormat;

const TypeName& typeOf(FieldKind kind) {
    const auto entry = std::find_if(typeNames.cbegin(), typeNames.cend(),
                                    [&](const TypeName& type) { return type.kind == kind; });
    // A new FieldKind needs its entry in typeNames before a field of that kind can be written.
    Q_ASSERT(entry != typeNames.cend());
    return *entry;
}

// Names are compared with their case. "bin.hex" with SUBTYPE "Binary" passes over the "Text" entry
// and gives BinaryBlob, while "string" gives Text whatever its SUBTYPE says.
FieldKind kindOf(const QString& name, const QString& subtype) {
    for (const TypeName& entry : typeNames) {
        if (name == QLatin1String(entry.name) &&
            (!entry.subtype || subtype == QLatin1String(entry.subtype)))
            return entry.kind;
    }
    throw DatasetError(
        QStringLiteral("Unknown field type '%1' in the data packet")
            .arg(subtype.isEmpty() ? name : name + QStringLiteral(" (") + subtype + u')'));
}

// With 5 tenths "13:45:07089" becomes "13:45:070895". Zero adds no digit, and readTime gives zero
// back for the shorter form.
QString withTenths(const QString& text, int tenthsOfMs) {
    return tenthsOfMs == 0 ? text : text + QString::number(tenthsOfMs);
}

// The form follows what the value holds, not its field's kind; a value that none of the tests
// takes reaches the last line. Nulls do not get here, as writeDataPacket leaves them out.
QString packetText(const Value& value) {
    if (const double* number = value.floating())
        return sql::formatRoundTrip(*number);
    if (const QDate* date = value.date())
        return date->toString(dateFormat);
    if (const QTime* time = value.time())
        return withTenths(time->toString(timeFormat), value.tenthsOfMs());
    if (const QDateTime* stamp = value.timestamp())
        return withTenths(stamp->toString(stampFormat), value.tenthsOfMs());
    if (const bool* flag = value.boolean())
        return *flag ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    if (const QByteArray* bytes = value.bytes())
        return QString::fromLatin1(bytes->toBase64());
    // Firebird 4's wide numbers and zoned times as the server writes them.
    return sql::boundText(value).value_or(value.asText());
}

// Bytes as base64 writes them, with or without the closing "=": a stray or
// missing character is an error, not some other bytes.
std::optional<QByteArray> readBase64(const QString& text) {
    const QByteArray ascii = text.toLatin1();
    const QByteArray::FromBase64Result read = QByteArray::fromBase64Encoding(ascii);
    // Qt's decoder skips foreign characters by default, so its success is not enough; the bytes
    // are encoded again and compared. "QUJD" gives ABC and comes back the same, while "QU JD"
    // gives ABC too but fails the comparison.
    if (!read || (read.decoded.toBase64() != ascii &&
                  read.decoded.toBase64(QByteArray::OmitTrailingEquals) != ascii))
        return std::nullopt;
    return read.decoded;
}

struct PacketTime {
    QTime time;
    int tenthsOfMs = 0;
};

// A time as `format` writes it, or with one digit more.
std::optional<PacketTime> readTime(const QString& text, const QString& format) {
    if (const QTime time = QTime::fromString(text, format); time.isValid())
        return PacketTime{time};
    // The extra character must be a digit, or the subtraction below would give a value outside 0
    // to 9.
    if (text.isEmpty() || text.back() < u'0' || text.back() > u'9')
        return std::nullopt;
    // "13:45:070895" fails the first attempt; without its last digit it reads as 89 ms, and that
    // digit becomes tenthsOfMs 5.
    if (const QTime time = QTime::fromString(text.chopped(1), format); time.isValid())
        return PacketTime{time, text.back().unicode() - u'0'};
    return std::nullopt;
}

// Goes by the field's kind, which decides how the text is parsed. The scale matters to Numeric
// alone and is the negated DECIMALS, so two decimals arrive as -2. An absent attribute stands for
// null and is handled by the caller.
Value fromPacketText(const FieldDef& field, int scale, const QString& text) {
    const auto unreadable = [&] {
        return DatasetError(QStringLiteral("Unreadable value '%1' of field '%2' in the data packet")
                                .arg(text, field.name));
    };
    switch (field.kind) {
    case FieldKind::Text:
    case FieldKind::Blob:
        return Value(text);
    case FieldKind::Bytes:
    case FieldKind::BinaryBlob:
        if (const auto bytes = readBase64(text))
            return Value(*bytes);
        throw unreadable();
    case FieldKind::Integer:
    case FieldKind::BigInt:
        if (auto number = sql::parseWholeNumber(text))
            return Value(*number);
        throw unreadable();
    case FieldKind::Double:
        if (auto number = sql::parseNumber(text))
            return Value(*number);
        throw unreadable();
    // The text is brought to the field's number of decimals and read as whole units. With scale
    // -2, "12.5" has one decimal, becomes "125", gains one zero and gives 1250 units.
    case FieldKind::Numeric: {
        QString digits = text;
        const qsizetype point = digits.indexOf(u'.');
        int decimals = point < 0 ? 0 : static_cast<int>(digits.size() - point - 1);
        digits.remove(u'.');
        digits += QString(-scale - decimals, u'0');
        // More decimals than the field has are refused, not rounded: "12.345" at scale -2 asks for
        // -1 zeros, which QString takes as none, and 3 <= 2 fails here.
        if (auto units = sql::parseWholeNumber(digits); units && decimals <= -scale)
            return Value(sql::Numeric{*units, scale});
        throw unreadable();
    }
    case FieldKind::Date:
        if (QDate date = QDate::fromString(text, dateFormat); date.isValid())
            return Value(date);
        throw unreadable();
    case FieldKind::Time:
        if (const auto time = readTime(text, timeFormat))
            return Value(time->time, time->tenthsOfMs);
        throw unreadable();
    case FieldKind::Timestamp: {
        // Read as the wall-clock value written, never through the local zone.
        const QDate date = QDate::fromString(text.left(dateFormat.size()), dateFormat);
        // The cut falls after the eight characters of the date, as each letter of dateFormat
        // stands for one digit. readTime then sees "T" and the time, so the optional fourth digit
        // works here too.
        const auto time = readTime(text.mid(dateFormat.size()), u'T' + timeFormat);
        if (date.isValid() && time)
            return Value(sql::wallClock(date, time->time), time->tenthsOfMs);
        throw unreadable();
    }
    case FieldKind::Boolean:
        // Letter case does not matter, and any text other than TRUE reads as false, so this case
        // throws nothing.
        return Value(text.compare(QStringLiteral("TRUE"), Qt::CaseInsensitive) == 0);
    case FieldKind::Decimal:
    case FieldKind::DecFloat:
    case FieldKind::ZonedTime:
    case FieldKind::ZonedTimestamp:
        if (std::optional<Value> value = sql::readBound(field.kind, text))
            return std::move(*value);
        throw unreadable();
    }
    // The cases above all return or throw, so only a kind without a case gets here.
    throw unreadable();
}

// Compares ranges because QChar::isLetter would also take letters of other scripts.
bool isAsciiLetter(QChar c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// A name that every XML reader takes as an attribute name. Names starting
// with "xml" are reserved by XML itself.
bool isSafeXmlName(const QString& name) {
    if (name.isEmpty() || !isAsciiLetter(name[0]) ||
        name.startsWith(QLatin1String("xml"), Qt::CaseInsensitive))
        return false;
    // "CUST_ID" passes, "UNIT PRICE" does not. A colon fails as well, since XML namespaces use it
    // to split off a prefix.
    for (QChar c : name) {
        if (!isAsciiLetter(c) && !(c >= u'0' && c <= u'9') && c != u'_' && c != u'.' && c != u'-')
            return false;
    }
    return true;
}

// The attribute of each field in a ROW element: its own name where that is a
// safe XML name not taken by an earlier field, else "_" and its position. The
// two never meet, as safe names begin with a letter. A result may repeat a
// column name (joins, "SELECT 1 AS A, 2 AS A") or use blanks and any letters.
std::vector<QString> rowAttributeNames(const std::vector<FieldDef>& fields) {
    // Fields A, A and "UNIT PRICE" get "A", "_2" and "_3". Calculated fields count too, which
    // keeps index i the same in both vectors. The comparison minds case, as XML does, so "a" and
    // "A" can both stay.
    std::vector<QString> names;
    std::set<QString> taken;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const QString& name = fields[i].name;
        if (isSafeXmlName(name) && taken.insert(name).second)
            names.push_back(name);
        else
            names.push_back(u'_' + QString::number(i + 1));
    }
    return names;
}

// XML 1.0 cannot hold most control characters, not even as character
// references; the writer would drop them without a word.
bool xmlCanHold(const QString& text) {
    // Half a surrogate pair is refused here. Complete pairs pass, and testing single units is
    // enough for the rest, as the excluded values lie outside the surrogate range.
    return QStringView(text).isValidUtf16() &&
           std::none_of(text.cbegin(), text.cend(), [](QChar c) {
               const char16_t unit = c.unicode();
               return (unit < 0x20 && unit != u'\t' && unit != u'\n' && unit != u'\r') ||
                      unit == 0xFFFE || unit == 0xFFFF;
           });
}

// Returns the reference it was given. A temporary from packetText lives until the writeAttribute
// call ends; keeping the result in a reference beyond that would leave it dangling.
const QString& carried(const QString& text, const FieldDef& field) {
    if (!xmlCanHold(text))
        throw DatasetError(
            QStringLiteral("Field '%1' holds a character that a data packet cannot carry")
                .arg(field.name));
    return text;
}

// A FieldDef has no scale, so the first Numeric found in the column speaks for all its rows: scale
// -2 gives 2. A column without one gives 0.
int decimalsOf(const std::vector<sql::Row>& rows, std::size_t column) {
    for (const sql::Row& row : rows) {
        if (const sql::Numeric* number = row[column].numeric())
            return -number->scale;
    }
    return 0;
}

} // namespace

// When carried throws midway, the unfinished text goes with the local string and the caller gets
// no part of it.
QString writeDataPacket(const std::vector<FieldDef>& fields, const std::vector<sql::Row>& rows) {
    QString packet;
    QXmlStreamWriter xml(&packet);
    xml.writeStartDocument(QStringLiteral("1.0"), true);
    xml.writeStartElement(QStringLiteral("DATAPACKET"));
    xml.writeAttribute(QStringLiteral("Version"), QStringLiteral("2.0"));
    xml.writeStartElement(QStringLiteral("METADATA"));
    xml.writeStartElement(QStringLiteral("FIELDS"));
    const std::vector<QString> rowNames = rowAttributeNames(fields);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const FieldDef& field = fields[i];
        if (field.calculated)
            continue;
        // The tag stays open for attributes until the next element or end is written, so a FIELD's
        // attributes must all follow directly.
        xml.writeEmptyElement(QStringLiteral("FIELD"));
        xml.writeAttribute(QStringLiteral("attrname"), carried(field.name, field));
        if (rowNames[i] != field.name)
            xml.writeAttribute(QStringLiteral("rowattr"), rowNames[i]);
        const TypeName& type = typeOf(field.kind);
        xml.writeAttribute(QStringLiteral("fieldtype"), QLatin1String(type.name));
        if (field.kind == FieldKind::Text || field.kind == FieldKind::Numeric ||
            field.kind == FieldKind::Bytes)
            xml.writeAttribute(QStringLiteral("WIDTH"), QString::number(field.width));
        if (field.kind == FieldKind::Numeric)
            xml.writeAttribute(QStringLiteral("DECIMALS"), QString::number(decimalsOf(rows, i)));
        if (type.subtype && *type.subtype)
            xml.writeAttribute(QStringLiteral("SUBTYPE"), QLatin1String(type.subtype));
    }
    // Closes FIELDS; the end after PARAMS closes METADATA. Empty elements need no end of their
    // own.
    xml.writeEndElement();
    xml.writeEmptyElement(QStringLiteral("PARAMS"));
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("ROWDATA"));
    for (const sql::Row& row : rows) {
        xml.writeEmptyElement(QStringLiteral("ROW"));
        for (std::size_t i = 0; i < fields.size(); ++i) {
            // Leaving out nulls lets the reader tell a null from an empty text, which is written
            // as an empty attribute.
            if (!fields[i].calculated && !row[i].isNull())
                xml.writeAttribute(rowNames[i], carried(packetText(row[i]), fields[i]));
        }
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return packet;
}

// Elements are recognised by name alone, whatever encloses them, and others such as PARAMS are
// passed over. Content is returned only after the whole text has been read and both final checks
// have passed.
DataPacket readDataPacket(const QString& packet) {
    DataPacket content;
    std::vector<int> scales;
    std::vector<QString> rowNames;
    bool versionSeen = false;
    QXmlStreamReader xml(packet);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto attributes = xml.attributes();
        if (xml.name() == QLatin1String("DATAPACKET")) {
            versionSeen = attributes.value(QLatin1String("Version")) == QLatin1String("2.0");
        } else if (xml.name() == QLatin1String("FIELD")) {
            // Rows already read would lack the field's column.
            if (!content.rows.empty())
                throw DatasetError(QStringLiteral("The data packet has a field after its rows"));
            FieldDef field;
            field.name = attributes.value(QLatin1String("attrname")).toString();
            field.kind = kindOf(attributes.value(QLatin1String("fieldtype")).toString(),
                                attributes.value(QLatin1String("SUBTYPE")).toString());
            field.width = attributes.value(QLatin1String("WIDTH")).toInt();
            rowNames.push_back(attributes.hasAttribute(QLatin1String("rowattr"))
                                   ? attributes.value(QLatin1String("rowattr")).toString()
                                   : field.name);
            content.fields.push_back(field);
            // An absent DECIMALS reads as 0, as does an absent WIDTH above. scales, rowNames and
            // content.fields grow together, so index i means the same field in all three.
            scales.push_back(-attributes.value(QLatin1String("DECIMALS")).toInt());
        } else if (xml.name() == QLatin1String("ROW")) {
            sql::Row row(content.fields.size());
            for (std::size_t i = 0; i < content.fields.size(); ++i) {
                // Tests for presence, not for an empty text: an absent attribute leaves the row's
                // default value in place.
                if (attributes.hasAttribute(rowNames[i]))
                    row[i] = fromPacketText(content.fields[i], scales[i],
                                            attributes.value(rowNames[i]).toString());
            }
            content.rows.push_back(std::move(row));
        }
    }
    // A syntax error also ends the loop, so rows may have been gathered before it; throwing here
    // drops them. Tested before the version, so malformed text is reported as unreadable.
    if (xml.hasError())
        throw DatasetError(
            QStringLiteral("The data packet is not readable: %1").arg(xml.errorString()));
    if (!versionSeen)
        throw DatasetError(QStringLiteral("The text is no data packet of version 2.0"));
    return content;
}

} // namespace dataset
