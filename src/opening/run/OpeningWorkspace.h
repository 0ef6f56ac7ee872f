#pragma once

#include "dataset/ClientDataSet.h"
#include "opening/CustomerList.h"
#include "opening/documents/BillBuffers.h"
#include "opening/outcome/CheckFindings.h"
#include "opening/outcome/PostingRun.h"
#include "opening/outcome/RunReport.h"
#include "sql/SQLQuery.h"

#include <QDate>
#include <optional>

class OpeningObserver;
class TSimpleDataMod;
struct RunContext;

/// The working set of the opening balances: the customer list, the bill
/// buffers with their fixed field lists and the query object, bound to the
/// data module's connection. It offers what the window shows and starts:
/// the list and its totals, the posting, the check and a posting's report.
/// The window shows ClientDataSet1 in its grid and keeps its widgets only.
class OpeningWorkspace final {
public:
    OpeningWorkspace();

    OpeningWorkspace(const OpeningWorkspace&) = delete;
    OpeningWorkspace& operator=(const OpeningWorkspace&) = delete;

    /// Binds the datasets and the query object to the data module's
    /// connection; done once, before the list is loaded.
    void bindDataModule(TSimpleDataMod& dataModule);
    /// (Re)loads the customer list; the first load opens the connection.
    void loadCustomers();

    const CustomerList& customers() const { return customers_; }
    OpeningTotals totals() const { return customers_.totals(); }

    /// A posting ("確定開帳") on the base date `baseDate`.
    PostingRun post(OpeningObserver& observer, QDate baseDate);
    /// A check ("檢查"); nothing when another workstation holds the lock.
    std::optional<CheckFindings> check(OpeningObserver& observer, QDate baseDate);
    /// The report of a posting that went through customers.
    RunReport report(const PostingRun& run) const;

    BillBuffers billBuffers() { return {CDS_DataMaster, CDS_DataSub}; }
    TSimpleDataMod& dataModule() const { return *dataModule_; }

    /// The customer list, one row per customer (CustomerList::query()).
    dataset::ClientDataSet ClientDataSet1;
    /// The bill buffers: a sales bill's master row and its lines.
    dataset::ClientDataSet CDS_DataMaster;
    dataset::ClientDataSet CDS_DataSub;
    sql::SQLQuery SQLQuery1;

private:
    RunContext context(OpeningObserver& observer, QDate baseDate);

    TSimpleDataMod* dataModule_ = nullptr;
    CustomerList customers_{ClientDataSet1};
};
