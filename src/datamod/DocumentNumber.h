#pragma once

#include <QDate>
#include <QString>
#include <cstdint>

namespace sql {
class SQLQuery;
} // namespace sql

/// A document number of the suite: the document's flag, the eight digits of
/// its date and its counter in at least four digits ("0" + 2011/02/19 + 7 is
/// "0201102190007").
QString documentNumber(const QString& flag, const QString& dateDigits, std::int64_t counter);

/// The eight digits YYYYMMDD of a date as document numbers hold it.
QString numberDateDigits(QDate date);
/// The same digits of a "YYYY/MM/DD" date text.
QString numberDateDigits(const QString& date);

/// The counter that the next draw of a number for the date text `date`
/// would take from the numbering table `table`, read with `query` without
/// moving it (Numbering).
std::int64_t nextCounter(sql::SQLQuery& query, const QString& table, const QString& date);
