#pragma once

#include "datamod/HostLookup.h"
#include "datamod/SysParams.h"
#include "dataset/ClientDataSet.h"
#include "sql/SQLConnection.h"
#include "sql/SQLQuery.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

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

    /// The one sentence that tells the administrator of a workstation that
    /// cannot connect what to write where: the settings file (settingsFilePath)
    /// with its Database line and its account, and the manual page's section
    /// that says more.
    QString settingsAdvice() const;
    /// The settings file that the connection's parameters come from: its
    /// place in the program folder, or the file that a link there leads to.
    QString settingsFilePath() const;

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
    /// A draw waits only for a transaction that holds the same date's
    /// counter (the first number of a date: for any writer of the table);
    /// while it waits, the lock wait handler runs about once a second, and
    /// after 30 seconds the draw gives up with an error that says so.
    QString GetMaxBillID(const QString& sTable, const QString& sDate, const QString& sFlag);
    /// Draws `count` consecutive numbers of a date at once, as GetMaxBillID
    /// draws one (same waits, same connection rules), and returns the first
    /// counter: the counter row moves once for the lot.
    std::int64_t drawCounters(const QString& table, const QString& date, int count);
    /// Gives the counters from `first` up to `end` (exclusive), drawn and
    /// never used, back to the date: only while nobody has drawn after them
    /// (the counter still stands at `end`), so none is ever handed out
    /// twice. False when the counter has moved on or another draw holds it:
    /// the counters then stay unused.
    bool giveBackCounters(const QString& table, const QString& date, std::int64_t first,
                          std::int64_t end);
    /// Runs while a draw waits for another transaction's lock: a window
    /// paints and lets its clerk cancel (by throwing). None by default.
    void setLockWaitHandler(std::function<void()> handler) {
        lockWaitHandler_ = std::move(handler);
    }

    /// `_fv` rounded to `_iDot` decimals: a nudge is added, the sum written
    /// as fixed-point text with that many decimals (its decimal value to 18
    /// significant digits, then half away from zero) and read back. The
    /// nudge, 0.00001 for 0 to 4 decimals and a tenth of a unit of the last
    /// decimal for more, lets values stored just below a half (2.675) round
    /// up and never shows in a result: RoundNum(1000, 5) is 1000. A negative
    /// count counts as 0, more than 15 as 15; non-finite values give 0, and
    /// magnitudes of 2^52 or more come back unchanged.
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

    /// A product's purchase price as a one-row data packet: TEMPPRODID,
    /// SUPP_CORP_ID (copied from the arguments), B_PRICE (by `iPriceno` as
    /// GetCostPrice) and U_DIS (100).
    QString GetInPrice(const QString& sCorp_id, const QString& sTempprodid, int iPriceno);
    /// A product's cost price as a one-row data packet: TEMPPRODID and
    /// COST_PRICE. `iPriceno` 0, 1 and 3 take PRODUCT2.STD_COST; 2 takes
    /// LAST_COST unless it is 0, else STD_COST; other numbers leave the price
    /// null without a query. A product that is not found costs 0.
    ///
    /// The product is the one whose PROD_ID, PROD_ID2 or PROD_BARCODE equals
    /// `sTempprodid` and that has a PRODUCT2 row. When several match, the
    /// one matched by PROD_ID comes first, then by PROD_ID2, then by bar
    /// code; among equals the smallest PROD_ID.
    QString GetCostPrice(const QString& sTempprodid, int iPriceno);
    /// A product's sale price to a customer on a date ("YYYY/MM/DD") as a
    /// one-row data packet: TEMPPRODID, CUST_CORP_ID, HISTPRICE_YN (the
    /// customer's flag, empty for an unknown customer), B_PRICE, U_DIS and
    /// MASTERBILLID. The price is, by precedence: the customer's last sale
    /// line of the product (greatest MASTERBILLID, then the latest KEYINTIME)
    /// when HISTPRICE_YN is exactly "Y"; else a quotation line valid on the
    /// date, both ends included (the latest INI_DATE, then the greatest
    /// MASTERBILLID); else the product's PROD_PRICE at level `iPriceno`
    /// (product matched as GetCostPrice) with U_DIS 100 and no bill number;
    /// else 0. Two PROD_PRICE rows for the product and level raise the
    /// database's error.
    QString GetSalePrice(const QString& sCorp_id, const QString& sTempprodid, int iPriceno,
                         const QString& sDate);

    /// This host's IPv4 address in dotted-decimal form; empty when none is
    /// found. Never raises. An answer is kept for a second.
    QString LocalIP() const;
    /// The workstation's login name: the name of the account that the
    /// program runs as in the system's user database, else $USER, else
    /// $LOGNAME; empty when none names it. For the clerk's report and
    /// findings; current_user_id, which the documents record, stays empty.
    QString loginName() const;
    /// The value of the parameter corp_email.
    QString wuid() const;
    /// Replaces the name service and user database that LocalIP and
    /// loginName ask.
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
    std::optional<double> costPrice(const QString& sTempprodid, int iPriceno);
    void Upgrade_Tables();
    /// Runs a table's CREATE; made meanwhile by another workstation counts
    /// as made. The index of PRODUCT_PLACE follows its table.
    void createTableUnlessMade(const QString& table, const QString& statement);
    void setDefaultParams();
    QString defaultPassword() const;
    /// The connection and query objects that numbering uses: SQLConnection1's
    /// own, unless a caller's transaction holds it.
    struct NumberingChannel {
        sql::SQLConnection& connection;
        sql::SQLQuery& query;
        sql::SQLQuery& update;
    };
    NumberingChannel numberingChannel();
    std::int64_t drawWaitingBounded(const QString& sTable, const QString& sDate, int count);
    QString lookUpLocalIP() const;

    QString programFolder_;
    std::unique_ptr<HostLookup> hostLookup_ = std::make_unique<SystemHostLookup>();
    mutable QString localAddress_;
    mutable QElapsedTimer localAddressAge_;
    ui::MessageBoxes& messageBoxes_;
    std::function<void()> lockWaitHandler_;

    /// Draws bill numbers while a caller's transaction holds SQLConnection1;
    /// opened with SQLConnection1's parameters when first needed.
    sql::SQLConnection numberingConnection_;
    sql::SQLQuery numberingQuery_{&numberingConnection_};
    sql::SQLQuery numberingUpdate_{&numberingConnection_};
};
