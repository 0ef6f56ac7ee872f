/*
 * Builds document numbers from a flag, date digits and a counter.
 */
#include "datamod/DocumentNumber.h"

QString documentNumber(const QString& flag, const QString& dateDigits, std::int64_t counter) {
    // Pads 7 to 0007, while 12345 keeps all five digits.
    return flag + dateDigits + QString::asprintf("%.4lld", static_cast<long long>(counter));
}

QString numberDateDigits(QDate date) {
    return date.toString(QStringLiteral("yyyyMMdd"));
}

QString numberDateDigits(const QString& date) {
    // Skips the separators at positions 4 and 7.
    return date.mid(0, 4) + date.mid(5, 2) + date.mid(8, 2);
}
