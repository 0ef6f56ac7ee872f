/*
 * Turns buffer values into what an insert binds and picks the columns it names; storedColumns also
 * sets the columns and order of a bill's stamp.
 */
#include "opening/documents/ColumnValues.h"

#include "sql/NumberText.h"

namespace {

// Only blanks and control characters: a full-width space (U+3000) is data.
QString trimmedLineText(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 0x20)
        ++begin;
    // Stopping at begin leaves an empty range for a text of blanks alone, which comes out as the
    // empty text.
    while (end > begin && text[end - 1].unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

sql::Value columnValue(const dataset::FieldDef& field, const sql::Value& value, TextRule rule) {
    const QString text =
        rule == TextRule::Trimmed ? trimmedLineText(value.asText()) : value.asText();
    switch (field.kind) {
    case sql::FieldKind::Integer:
    case sql::FieldKind::BigInt:
        // Text that does not parse, the empty text of a null included, becomes 0 without an error.
        return sql::Value(sql::parseWholeNumber(text).value_or(0));
    case sql::FieldKind::Double:
        return sql::Value(sql::parseNumber(text).value_or(0.0));
    default:
        return sql::Value(text);
    }
}

QStringList storedColumns(const std::vector<dataset::FieldDef>& fields) {
    QStringList columns;
    for (const dataset::FieldDef& field : fields) {
        if (field.stored)
            columns.append(field.name);
    }
    return columns;
}
