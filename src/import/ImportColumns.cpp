/*
 * Matches a file's headings against a fixed list of usual names for each role and words what is
 * still lacking. usualHeadings() feeds both the matching in recognise() and the examples in
 * missing(), so a heading added there is accepted and also named in the message.
 */
#include "import/ImportColumns.h"

#include "opening/OpeningDocuments.h"

namespace importing {

namespace {

QStringList usualHeadings(ColumnRole role) {
    switch (role) {
    case ColumnRole::Customer:
        return {QStringLiteral("客戶代號"), QStringLiteral("客戶編號"), QStringLiteral("客戶")};
    case ColumnRole::Receivable:
        return {QStringLiteral("期初未收"), QStringLiteral("應收帳款"), QStringLiteral("應收餘額")};
    case ColumnRole::Advance:
        return {QStringLiteral("期初預收"), QStringLiteral("預收款"), QStringLiteral("預收餘額")};
    }
    return {};
}

// A heading without its blanks, the ideographic one included.
QString plain(const QString& heading) {
    QString text;
    for (const QChar c : heading) {
        if (!c.isSpace())
            text.append(c);
    }
    return text;
}

QString namedBy(ColumnRole role) {
    return usualHeadings(role).join(u'、');
}

} // namespace

QString roleCaption(ColumnRole role) {
    switch (role) {
    case ColumnRole::Customer:
        return QStringLiteral("客戶代號");
    case ColumnRole::Receivable:
        return opening::receivableCaption();
    case ColumnRole::Advance:
        return opening::advanceCaption();
    }
    return {};
}

ImportColumns ImportColumns::recognise(const QStringList& headings) {
    ImportColumns columns;
    for (const ColumnRole role : columnRoles) {
        const QStringList usual = usualHeadings(role);
        // The leftmost matching column wins, whatever the order of the usual names: with 客戶 in
        // column 0 and 客戶代號 in column 1, the customer is column 0. The whole heading must match,
        // so 客戶名稱 is not taken for 客戶.
        for (int column = 0; column < headings.size() && columns.of(role) < 0; ++column) {
            if (usual.contains(plain(headings[column])))
                columns.assign(role, column);
        }
    }
    return columns;
}

QString ImportColumns::missing() const {
    QStringList lacking;
    if (of(ColumnRole::Customer) < 0)
        lacking.append(
            QStringLiteral("客戶代號欄（標題如 %1）").arg(namedBy(ColumnRole::Customer)));
    // One amount column is enough; only a file with neither is reported.
    if (of(ColumnRole::Receivable) < 0 && of(ColumnRole::Advance) < 0)
        lacking.append(QStringLiteral("金額欄（標題如 %1 或 %2）")
                           .arg(namedBy(ColumnRole::Receivable), namedBy(ColumnRole::Advance)));
    if (lacking.isEmpty())
        return {};
    return QStringLiteral("檔案沒有%1").arg(lacking.join(QStringLiteral("，也沒有")));
}

} // namespace importing
