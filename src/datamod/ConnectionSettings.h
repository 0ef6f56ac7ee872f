#pragma once

#include "sql/SQLConnection.h"

#include <QString>

namespace ui {
class MessageBoxes;
}

namespace datamod {

/// The connection's parameter list: from dbconfig.txt in the program folder,
/// or the built-in defaults when there is no such file.
class ConnectionSettings final {
public:
    /// `programFolder` is the folder of the running program (with or without
    /// a trailing "/"); a settings file that cannot be used is shown in
    /// `messageBoxes`.
    ConnectionSettings(const QString& programFolder, sql::SQLConnection& connection,
                       ui::MessageBoxes& messageBoxes);

    /// Fills the connection's parameter list and the note that a failed
    /// connect shows.
    void load();
    /// The one sentence that tells the administrator of a workstation that
    /// cannot connect what to write where: the settings file (filePath) with
    /// its Database line and its account, and the manual page's section that
    /// says more.
    QString advice() const;
    /// The settings file that the connection's parameters come from: its
    /// place in the program folder, or the file that a link there leads to.
    QString filePath() const;

private:
    void setDefaults();
    QString defaultPassword() const;

    QString programFolder_;
    sql::SQLConnection& connection_;
    ui::MessageBoxes& messageBoxes_;
};

} // namespace datamod
