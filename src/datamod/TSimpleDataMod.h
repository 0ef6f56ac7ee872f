#pragma once

#include "dataset/ClientDataSet.h"
#include "sql/SQLConnection.h"
#include "sql/SQLQuery.h"

#include <QString>
#include <QStringList>

namespace ui {
class MessageBoxes;
}

/// The data module: owner of the program's one database connection, the
/// query objects that its services and the windows share, and the services
/// themselves. Created once at start-up; lives for the whole run.
class TSimpleDataMod {
public:
    /// Creates the components and runs DataModuleCreate. `programFolder` is
    /// the folder of the running program (with or without a trailing "/").
    TSimpleDataMod(const QString& programFolder, ui::MessageBoxes& messageBoxes);
    TSimpleDataMod(const TSimpleDataMod&) = delete;
    TSimpleDataMod& operator=(const TSimpleDataMod&) = delete;

    /// Fills the connection's parameter list from dbconfig.txt in the program
    /// folder, or with the built-in defaults when there is no such file.
    void DataModuleCreate();

    /// Splits a text of parameters joined by "&" into one line each.
    void SplitParams(const QString& Params, QStringList* Dest) const;

    sql::SQLConnection SQLConnection1;
    sql::SQLQuery SQLQuery1{&SQLConnection1};
    /// Stands for the SQL dataset and provider beneath it: it runs its
    /// command text on SQLConnection1 itself.
    dataset::ClientDataSet ClientDataSet1;
    sql::SQLQuery SQLQueryD{&SQLConnection1};
    sql::SQLQuery SQL_Master{&SQLConnection1};
    sql::SQLQuery SQL_Sub{&SQLConnection1};
    sql::SQLQuery SQL_ID{&SQLConnection1};

private:
    void setDefaultParams();
    QString defaultPassword() const;

    QString programFolder_;
    ui::MessageBoxes& messageBoxes_;
};
