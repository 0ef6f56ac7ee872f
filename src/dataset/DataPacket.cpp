#include "dataset/DataPacket.h"

#include "dataset/DatasetError.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <array>

namespace dataset {

namespace {

using sql::Value;

struct TypeName {
    FieldKind kind;
    const char* name;
};

constexpr std::array<TypeName, 10> typeNames = {{
    {FieldKind::Text, "string"},
    {FieldKind::Integer, "i4"},
    {FieldKind::BigInt, "i8"},
    {FieldKind::Double, "r8"},
    {FieldKind::Numeric, "fixed"},
    {FieldKind::Date, "date"},
    {FieldKind::Time, "time"},
    {FieldKind::Timestamp, "dateTime"},
    {FieldKind::Boolean, "boolean"},
    {FieldKind::Blob, "bin.hex"},
}};

const QString dateFormat = QStringLiteral("yyyyMMdd");
const QString timeFormat = QStringLiteral("HH:mm:sszzz");
const QString stampFormat = QStringLiteral("yyyyMMddTHH:mm:sszzz");

QString typeName(FieldKind kind) {
    for (const TypeName& entry : typeNames) {
        if (entry.kind == kind)
            return QLatin1String(entry.name);
    }
    return {};
}

FieldKind kindOf(const QString& name) {
    for (const TypeName& entry : typeNames) {
        if (name == QLatin1String(entry.name))
            return entry.kind;
    }
    throw DatasetError(QStringLiteral("Unknown field type '%1' in the data packet").arg(name));
}

QString packetText(const Value& value) {
    if (const double* number = value.floating())
        return sql::formatRoundTrip(*number);
    if (const QDate* date = value.date())
        return date->toString(dateFormat);
    if (const QTime* time = value.time())
        return time->toString(timeFormat);
    if (const QDateTime* stamp = value.timestamp())
        return stamp->toString(stampFormat);
    if (const bool* flag = value.boolean())
        return *flag ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    return value.asText();
}

Value fromPacketText(const FieldDef& field, int scale, const QString& text) {
    const auto unreadable = [&] {
        return DatasetError(QStringLiteral("Unreadable value '%1' of field '%2' in the data packet")
                                .arg(text, field.name));
    };
    switch (field.kind) {
    case FieldKind::Text:
    case FieldKind::Blob:
        return Value(text);
    case FieldKind::Integer:
    case FieldKind::BigInt:
        if (auto number = sql::parseWholeNumber(text))
            return Value(*number);
        throw unreadable();
    case FieldKind::Double:
        if (auto number = sql::parseNumber(text))
            return Value(*number);
        throw unreadable();
    case FieldKind::Numeric: {
        QString digits = text;
        const qsizetype point = digits.indexOf(u'.');
        int decimals = point < 0 ? 0 : static_cast<int>(digits.size() - point - 1);
        digits.remove(u'.');
        digits += QString(-scale - decimals, u'0');
        if (auto units = sql::parseWholeNumber(digits); units && decimals <= -scale)
            return Value(sql::Numeric{*units, scale});
        throw unreadable();
    }
    case FieldKind::Date:
        if (QDate date = QDate::fromString(text, dateFormat); date.isValid())
            return Value(date);
        throw unreadable();
    case FieldKind::Time:
        if (QTime time = QTime::fromString(text, timeFormat); time.isValid())
            return Value(time);
        throw unreadable();
    case FieldKind::Timestamp:
        if (QDateTime stamp = QDateTime::fromString(text, stampFormat); stamp.isValid())
            return Value(stamp);
        throw unreadable();
    case FieldKind::Boolean:
        return Value(text.compare(QStringLiteral("TRUE"), Qt::CaseInsensitive) == 0);
    }
    throw unreadable();
}

int decimalsOf(const std::vector<sql::Row>& rows, std::size_t column) {
    for (const sql::Row& row : rows) {
        if (const sql::Numeric* number = row[column].numeric())
            return -number->scale;
    }
    return 0;
}

} // namespace

QString writeDataPacket(const std::vector<FieldDef>& fields, const std::vector<sql::Row>& rows) {
    QString packet;
    QXmlStreamWriter xml(&packet);
    xml.writeStartDocument(QStringLiteral("1.0"), true);
    xml.writeStartElement(QStringLiteral("DATAPACKET"));
    xml.writeAttribute(QStringLiteral("Version"), QStringLiteral("2.0"));
    xml.writeStartElement(QStringLiteral("METADATA"));
    xml.writeStartElement(QStringLiteral("FIELDS"));
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const FieldDef& field = fields[i];
        if (field.calculated)
            continue;
        xml.writeEmptyElement(QStringLiteral("FIELD"));
        xml.writeAttribute(QStringLiteral("attrname"), field.name);
        xml.writeAttribute(QStringLiteral("fieldtype"), typeName(field.kind));
        if (field.kind == FieldKind::Text || field.kind == FieldKind::Numeric)
            xml.writeAttribute(QStringLiteral("WIDTH"), QString::number(field.width));
        if (field.kind == FieldKind::Numeric)
            xml.writeAttribute(QStringLiteral("DECIMALS"), QString::number(decimalsOf(rows, i)));
        if (field.kind == FieldKind::Blob)
            xml.writeAttribute(QStringLiteral("SUBTYPE"), QStringLiteral("Text"));
    }
    xml.writeEndElement();
    xml.writeEmptyElement(QStringLiteral("PARAMS"));
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("ROWDATA"));
    for (const sql::Row& row : rows) {
        xml.writeEmptyElement(QStringLiteral("ROW"));
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (!fields[i].calculated && !row[i].isNull())
                xml.writeAttribute(fields[i].name, packetText(row[i]));
        }
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return packet;
}

DataPacket readDataPacket(const QString& packet) {
    DataPacket content;
    std::vector<int> scales;
    bool versionSeen = false;
    QXmlStreamReader xml(packet);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto attributes = xml.attributes();
        if (xml.name() == QLatin1String("DATAPACKET")) {
            versionSeen = attributes.value(QLatin1String("Version")) == QLatin1String("2.0");
        } else if (xml.name() == QLatin1String("FIELD")) {
            FieldDef field;
            field.name = attributes.value(QLatin1String("attrname")).toString();
            field.kind = kindOf(attributes.value(QLatin1String("fieldtype")).toString());
            field.width = attributes.value(QLatin1String("WIDTH")).toInt();
            content.fields.push_back(field);
            scales.push_back(-attributes.value(QLatin1String("DECIMALS")).toInt());
        } else if (xml.name() == QLatin1String("ROW")) {
            sql::Row row(content.fields.size());
            for (std::size_t i = 0; i < content.fields.size(); ++i) {
                if (attributes.hasAttribute(content.fields[i].name))
                    row[i] = fromPacketText(content.fields[i], scales[i],
                                            attributes.value(content.fields[i].name).toString());
            }
            content.rows.push_back(std::move(row));
        }
    }
    if (xml.hasError())
        throw DatasetError(
            QStringLiteral("The data packet is not readable: %1").arg(xml.errorString()));
    if (!versionSeen)
        throw DatasetError(QStringLiteral("The text is no data packet of version 2.0"));
    return content;
}

} // namespace dataset
