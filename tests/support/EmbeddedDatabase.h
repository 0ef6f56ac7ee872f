#pragma once

#include <QByteArray>
#include <QString>

namespace testing_support {

/// Creates the demo database file at `path` with
/// scripts/create-demo-database.sh, as the demo does; throws with the
/// script's error output when it fails.
void createDemoDatabase(const QString& path);

/// Runs statements with isql-fb on a database file opened embedded, with
/// column headings off. Returns what it printed, standard output and then
/// standard error, trimmed: an error shows as its text.
QString isqlEmbedded(const QString& database, const QByteArray& statements);

} // namespace testing_support
