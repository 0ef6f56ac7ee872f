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
    /// says more; for a settings file that the account may not read, who may
    /// read it and how the account becomes one of them.
    QString advice() const;
    /// False when a settings file could not be used: the parameter list then
    /// holds only its built-in lines, and a connect can only fail.
    bool usable() const { return usable_; }
    /// The settings file that the connection's parameters come from: its
    /// place in the program folder, or the file that a link there leads to.
    QString filePath() const;

private:
    void setDefaults();
    QString defaultPassword();
    /// The lines of a settings file; one that this account may not read is
    /// refused with who may read it.
    QStringList readLines(const QString& path);

    QString programFolder_;
    sql::SQLConnection& connection_;
    ui::MessageBoxes& messageBoxes_;
    bool usable_ = true;
    /// The settings file that this account may not read, with who may.
    QString unreadable_;
    QString readers_;
};

} // namespace datamod
