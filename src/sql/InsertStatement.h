#pragma once

#include <QString>
#include <QStringList>

namespace sql {

/// "INSERT INTO table (A, B) VALUES (:A, :B)": one named parameter per
/// column, named like its column. Table and columns are the program's own
/// names, never a caller's text.
QString insertStatement(const QString& table, const QStringList& columns);

} // namespace sql
