#pragma once

#include <QDate>
#include <QString>
#include <cstdint>

/// A document number of the suite: the document's flag, the eight digits of
/// its date and its counter in at least four digits ("0" + 2011/02/19 + 7 is
/// "0201102190007").
QString documentNumber(const QString& flag, const QString& dateDigits, std::int64_t counter);

/// The eight digits YYYYMMDD of a date as document numbers hold it.
QString numberDateDigits(QDate date);
/// The same digits of a "YYYY/MM/DD" date text.
QString numberDateDigits(const QString& date);
