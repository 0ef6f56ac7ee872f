#include "import/ImportAmount.h"

#include "sql/NumberText.h"

#include <QRegularExpression>

namespace importing {

namespace {

// "1,234,567.5" as a spreadsheet writes it when it saves what it shows.
QString withoutGroupSeparators(const QString& text) {
    static const QRegularExpression grouped(QStringLiteral("^[+-]?\\d{1,3}(,\\d{3})+(\\.\\d*)?$"));
    if (!grouped.match(text).hasMatch())
        return text;
    QString plain = text;
    return plain.remove(u',');
}

// The decimals of the amount as the clerk reads it (15 significant digits):
// 0.1 + 0.2 stored by a spreadsheet has one.
int decimalsOf(double value) {
    const QString text = sql::formatAmount(value);
    const qsizetype point = text.indexOf(u'.');
    return point < 0 ? 0 : static_cast<int>(text.size() - point - 1);
}

} // namespace

ImportAmount ImportAmount::read(const QString& cell, int decimals) {
    const QString text = cell.trimmed();
    if (text.isEmpty())
        return {0.0, {}};
    const std::optional<double> value = sql::parseNumber(withoutGroupSeparators(text));
    if (!value)
        return {std::nullopt, QStringLiteral("「%1」不是數字").arg(text)};
    if (*value < 0)
        return {value, QStringLiteral("%1 是負數").arg(text)};
    if (decimalsOf(*value) > decimals)
        return {value, QStringLiteral("%1 的小數超過幣別的 %2 位").arg(text).arg(decimals)};
    return {value, {}};
}

} // namespace importing
