#include "datamod/DocumentNumber.h"

QString documentNumber(const QString& flag, const QString& dateDigits, std::int64_t counter) {
    return flag + dateDigits + QString::asprintf("%.4lld", static_cast<long long>(counter));
}

QString numberDateDigits(QDate date) {
    return date.toString(QStringLiteral("yyyyMMdd"));
}
