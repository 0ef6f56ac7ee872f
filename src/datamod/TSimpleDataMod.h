#pragma once

#include "datamod/HostLookup.h"
#include "datamod/SysParams.h"
#include "dataset/ClientDataSet.h"
#include "sql/SQLConnection.h"
#include "sql/SQLQuery.h"

#include <QString>
#include <QStringList>
#include <memory>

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

    /// Runs at every connect: the table upgrade, then the system parameters
    /// and the display formats.
    void SQLConnection1AfterConnect();
    /// The value of a PARAM_DEFINE key as text; empty for no row or NULL.
    /// SQLQuery1 stays open on the result.
    QString LoadParam(const QString& sParam_id);
    /// True when a table or view of this name (any case) exists.
    bool Search_Table(const QString& sTable);

    /// The next bill number of a date from a numbering table: the leading
    /// text, the date as YYYYMMDD and the date's counter (at least 4 digits).
    /// No two callers, on any workstation, ever receive one number. While the
    /// caller holds a transaction on SQLConnection1 the number is drawn and
    /// committed on a connection of the data module's own: the caller's
    /// rollback does not give it back, and the caller's transaction must not
    /// have written the numbering table itself (the draw would wait for it).
    QString GetMaxBillID(const QString& sTable, const QString& sDate, const QString& sFlag);

    /// `_fv` rounded to `_iDot` decimals (0 to 4; a negative count counts
    /// as 0, more than 15 as 15); non-finite values give 0.
    double RoundNum(double _fv, int _iDot) const;
    /// A price rounded to SysParams.price_dot decimals.
    double RoundPrice(double _fv) const;

    /// This host's IPv4 address in dotted-decimal form; empty when none is
    /// found. Never raises.
    QString LocalIP() const;
    /// The value of the parameter corp_email.
    QString wuid() const;
    /// Replaces the name service that LocalIP asks.
    void setHostLookup(std::unique_ptr<HostLookup> lookup);

    TSysParams SysParams;
    /// The current user; nothing in this program assigns it.
    QString current_user_id;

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
    friend class TSimpleDataModProbe; // tests reach the private upgrade steps

    bool Check_Field(const QString& sTable, const QString& sField, const QString& sSize);
    void Upgrade_Tables();
    void setDefaultParams();
    QString defaultPassword() const;
    sql::SQLConnection& numberingConnection();

    QString programFolder_;
    std::unique_ptr<HostLookup> hostLookup_ = std::make_unique<SystemHostLookup>();
    ui::MessageBoxes& messageBoxes_;

    /// Draws bill numbers while a caller's transaction holds SQLConnection1;
    /// opened with SQLConnection1's parameters when first needed.
    sql::SQLConnection numberingConnection_;
    sql::SQLQuery numberingQuery_{&numberingConnection_};
    sql::SQLQuery numberingUpdate_{&numberingConnection_};
};
