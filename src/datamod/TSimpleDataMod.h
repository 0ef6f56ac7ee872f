#pragma once

#include "datamod/AccessRights.h"
#include "datamod/CallerQuery.h"
#include "datamod/ConnectionSettings.h"
#include "datamod/HostIdentity.h"
#include "datamod/Numbering.h"
#include "datamod/Prices.h"
#include "datamod/Rounding.h"
#include "datamod/SysParams.h"
#include "datamod/SystemParameters.h"
#include "datamod/TableUpgrade.h"
#include "dataset/ClientDataSet.h"
#include "sql/SQLConnection.h"
#include "sql/SQLQuery.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

namespace ui {
class MessageBoxes;
}

/// The data module: owner of the program's one database connection, the
/// query objects that its services and the windows share, and the services
/// themselves. Each service is a class of its own in namespace datamod that
/// takes what it needs by reference; the data module keeps the names by
/// which the suite's windows call them and forwards. Created once at
/// start-up; lives for the whole run.
class TSimpleDataMod {
public:
    /// Creates the components and runs DataModuleCreate. `programFolder` is
    /// the folder of the running program (with or without a trailing "/").
    TSimpleDataMod(const QString& programFolder, ui::MessageBoxes& messageBoxes);
    TSimpleDataMod(const TSimpleDataMod&) = delete;
    TSimpleDataMod& operator=(const TSimpleDataMod&) = delete;

    /// Fills the connection's parameter list from dbconfig.txt in the program
    /// folder, or with the built-in defaults when there is no such file.
    void DataModuleCreate() { settings_.load(); }

    /// The one sentence that tells the administrator of a workstation that
    /// cannot connect what to write where (ConnectionSettings::advice).
    QString settingsAdvice() const { return settings_.advice(); }
    /// False when a settings file could not be used: then no connect is
    /// tried, as it could only fail for another reason than the file's.
    bool settingsUsable() const { return settings_.usable(); }
    /// The settings file that the connection's parameters come from: its
    /// place in the program folder, or the file that a link there leads to.
    QString settingsFilePath() const { return settings_.filePath(); }

    /// Splits a text of parameters joined by "&" into one line each.
    void SplitParams(const QString& Params, QStringList* Dest) const;

    /// Runs at every connect: the table upgrade, then the system parameters
    /// and the display formats.
    void SQLConnection1AfterConnect();
    /// The value of a PARAM_DEFINE key as text; empty for no row or NULL.
    /// SQLQuery1 stays open on the result.
    QString LoadParam(const QString& sParam_id) { return parameters_.value(sParam_id); }
    /// True when a table or view of this name (any case) exists.
    bool Search_Table(const QString& sTable);

    /// The next bill number of a date from a numbering table: the leading
    /// text, the date as YYYYMMDD and the date's counter (at least 4 digits),
    /// drawn as Numbering draws it (its own connection while a caller's
    /// transaction holds SQLConnection1, bounded waits).
    QString GetMaxBillID(const QString& sTable, const QString& sDate, const QString& sFlag) {
        return numbering_.billId(sTable, sDate, sFlag);
    }
    /// Draws `count` consecutive numbers of a date at once and returns the
    /// first counter (Numbering::draw).
    std::int64_t drawCounters(const QString& table, const QString& date, int count) {
        return numbering_.draw(table, date, count);
    }
    /// Gives drawn and unused counters back while nobody has drawn after
    /// them (Numbering::giveBack).
    bool giveBackCounters(const QString& table, const QString& date, std::int64_t first,
                          std::int64_t end) {
        return numbering_.giveBack(table, date, first, end);
    }
    /// Runs while a draw waits for another transaction's lock: a window
    /// paints and lets its clerk cancel (by throwing). None by default.
    void setLockWaitHandler(std::function<void()> handler) {
        numbering_.setLockWaitHandler(std::move(handler));
    }

    /// `_fv` rounded to `_iDot` decimals (Rounding::number).
    double RoundNum(double _fv, int _iDot) const { return datamod::Rounding::number(_fv, _iDot); }
    /// A price rounded to SysParams.price_dot decimals.
    double RoundPrice(double _fv) const { return rounding_.price(_fv); }

    /// Runs a caller's statement on ClientDataSet1 and copies its whole
    /// result into `ACDS`; ClientDataSet1 stays open on the result
    /// (CallerQuery::copyInto).
    void CDS_Query(dataset::ClientDataSet& ACDS, const QString& ASQL) {
        callerQuery_.copyInto(ACDS, ASQL);
    }
    /// Whether organisation `sOrg_id` holds the right stored in column `sCol`
    /// of ORG_POWER for item `sItem_no` (AccessRights::orgPower).
    bool GetOrgPowerState(const QString& sOrg_id, const QString& sItem_no, const QString& sCol) {
        return accessRights_.orgPower(sOrg_id, sItem_no, sCol);
    }
    /// GetOrgPowerState on ORG_POWER_REPORT.
    bool GetOrgPowerReportState(const QString& sOrg_id, const QString& sItem_no,
                                const QString& sCol) {
        return accessRights_.orgPowerReport(sOrg_id, sItem_no, sCol);
    }
    /// A stored right: 1 is true, 0 false; any other value shows "輸入異常..!"
    /// and gives false.
    bool CheckPowerFlag(std::int64_t value) { return accessRights_.checkFlag(value); }

    /// A product's purchase price as a one-row data packet
    /// (Prices::inPrice).
    QString GetInPrice(const QString& sCorp_id, const QString& sTempprodid, int iPriceno) {
        return prices_.inPrice(sCorp_id, sTempprodid, iPriceno);
    }
    /// A product's cost price as a one-row data packet (Prices::costPrice).
    QString GetCostPrice(const QString& sTempprodid, int iPriceno) {
        return prices_.costPrice(sTempprodid, iPriceno);
    }
    /// A product's sale price to a customer on a date ("YYYY/MM/DD") as a
    /// one-row data packet (Prices::salePrice).
    QString GetSalePrice(const QString& sCorp_id, const QString& sTempprodid, int iPriceno,
                         const QString& sDate) {
        return prices_.salePrice(sCorp_id, sTempprodid, iPriceno, sDate);
    }

    /// This host's IPv4 address in dotted-decimal form; empty when none is
    /// found (HostIdentity::localIP).
    QString LocalIP() const { return hostIdentity_.localIP(); }
    /// The workstation's login name (HostIdentity::loginName). For the
    /// clerk's report and findings; current_user_id, which the documents
    /// record, stays empty.
    QString loginName() const { return hostIdentity_.loginName(); }
    /// The value of the parameter corp_email.
    QString wuid() const { return SysParams.corp_email; }
    /// Replaces the name service and user database that LocalIP and
    /// loginName ask.
    void setHostLookup(std::unique_ptr<HostLookup> lookup) {
        hostIdentity_.setLookup(std::move(lookup));
    }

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
    ui::MessageBoxes& messageBoxes_;
    datamod::ConnectionSettings settings_;
    datamod::Numbering numbering_{SQLConnection1, SQLQuery1, SQL_ID};
    datamod::Prices prices_{SQLQuery1};
    datamod::Rounding rounding_{SysParams};
    datamod::HostIdentity hostIdentity_;
    datamod::TableUpgrade upgrade_{SQLQuery1};
    datamod::SystemParameters parameters_{SQLQuery1, SysParams};
    datamod::CallerQuery callerQuery_{SQLConnection1, ClientDataSet1, messageBoxes_};
    datamod::AccessRights accessRights_{SQLQuery1, messageBoxes_};
};
