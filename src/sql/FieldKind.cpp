/*
 * Maps a field kind to a fixed, lower-case English phrase, different for each kind listed, so a
 * text can tell Blob from BinaryBlob.
 */
#include "sql/FieldKind.h"

namespace sql {

QString fieldKindName(FieldKind kind) {
    // With no default label, compilers that check enum switches can warn when a new kind has no
    // case.
    switch (kind) {
    case FieldKind::Text:
        return QStringLiteral("text");
    case FieldKind::Integer:
        return QStringLiteral("integer");
    case FieldKind::BigInt:
        return QStringLiteral("big integer");
    case FieldKind::Double:
        // The phrase can differ from the enumerator: Double reads "float", while DecFloat reads
        // "decimal float".
        return QStringLiteral("float");
    case FieldKind::Numeric:
        return QStringLiteral("exact numeric");
    case FieldKind::Date:
        return QStringLiteral("date");
    case FieldKind::Time:
        return QStringLiteral("time");
    case FieldKind::Timestamp:
        return QStringLiteral("time stamp");
    case FieldKind::Boolean:
        return QStringLiteral("boolean");
    case FieldKind::Blob:
        return QStringLiteral("blob");
    case FieldKind::Bytes:
        return QStringLiteral("bytes");
    case FieldKind::BinaryBlob:
        return QStringLiteral("binary blob");
    case FieldKind::Decimal:
        return QStringLiteral("wide exact numeric");
    case FieldKind::DecFloat:
        return QStringLiteral("decimal float");
    case FieldKind::ZonedTime:
        return QStringLiteral("time with zone");
    case FieldKind::ZonedTimestamp:
        return QStringLiteral("time stamp with zone");
    }
    // Reached only by a value that matches no case; without this return the function would run off
    // its end, which is undefined behaviour.
    return QStringLiteral("unknown");
}

} // namespace sql
