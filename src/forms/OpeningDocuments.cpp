/*
 * Holds the fixed texts and the date formats of opening documents in one place.
 */
#include "forms/OpeningDocuments.h"

namespace opening {

QString flag() {
    return QStringLiteral("0");
}

QString numberCondition() {
    // Gives MASTERBILLID LIKE '0%'; arg leaves the last % alone as no digit follows it.
    return QStringLiteral("MASTERBILLID LIKE '%1%'").arg(flag());
}

QString placeholderProductId() {
    return QStringLiteral("X99X");
}

QString dateText(QDate date) {
    return date.toString(QStringLiteral("yyyy/MM/dd"));
}

QString stampText(const QDateTime& stamp) {
    return stamp.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
}

QString lineKeyText(const QDateTime& stamp) {
    return stamp.toString(QStringLiteral("yyMMdd-HHmmss zzz"));
}

} // namespace opening
