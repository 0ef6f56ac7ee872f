#pragma once

#include "datamod/HostLookup.h"
#include "datamod/SysParams.h"
#include "dataset/ClientDataSet.h"
#include "sql/SQLConnection.h"
#include "sql/SQLQuery.h"

#include <QString>
#include <QStringList>
#include <cstdint>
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
    QString GetMaxBillID(const QString& sTable, const QString& sDate, const QString& sFlag);

    /// `_fv` rounded to `_iDot` decimals (0 to 4; a negative count counts
    /// as 0, more than 15 as 15); non-finite values give 0.
    double RoundNum(double _fv, int _iDot) const;
    /// A price rounded to SysParams.price_dot decimals.
    double RoundPrice(double _fv) const;

    /// Runs a caller's statement on ClientDataSet1 and copies its whole
    /// result, fields and rows, into `ACDS`, which drops what it held and
    /// keeps its copy whatever later services do; ClientDataSet1 stays open
    /// on the result. The connection's servercharset becomes UTF8 from the
    /// next connect on. A statement that returns no result set is refused
    /// before it runs. Errors while opening reach the caller and leave `ACDS`
    /// as it was; an error while copying is shown in an error box, and the
    /// call returns normally.
    void CDS_Query(dataset::ClientDataSet& ACDS, const QString& ASQL);
    /// Whether organisation `sOrg_id` holds the right stored in column `sCol`
    /// of ORG_POWER for item `sItem_no` (a decimal whole number; anything
    /// else raises an ArgumentError). A `sCol` that is no plain identifier
    /// gives false without asking the database; no row or NULL gives false;
    /// other values as CheckPowerFlag. A stored value that is no whole number
    /// and database errors reach the caller.
    bool GetOrgPowerState(const QString& sOrg_id, const QString& sItem_no, const QString& sCol);
    /// GetOrgPowerState on ORG_POWER_REPORT.
    bool GetOrgPowerReportState(const QString& sOrg_id, const QString& sItem_no,
                                const QString& sCol);
    /// A stored right: 1 is true, 0 false; any other value shows "輸入異常..!"
    /// and gives false.
    bool CheckPowerFlag(std::int64_t value);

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
    bool orgPowerState(const QString& sTable, const QString& sOrg_id, const QString& sItem_no,
                       const QString& sCol);
    void Upgrade_Tables();
    void setDefaultParams();
    QString defaultPassword() const;

    QString programFolder_;
    std::unique_ptr<HostLookup> hostLookup_ = std::make_unique<SystemHostLookup>();
    ui::MessageBoxes& messageBoxes_;
};
