#pragma once

#include "ProgramFolder.h"
#include "ScriptedMessageBoxes.h"
#include "TestObserver.h"
#include "datamod/TSimpleDataMod.h"
#include "dataset/ClientDataSet.h"
#include "opening/CheckFindings.h"
#include "opening/CustomerList.h"
#include "opening/OpeningCheck.h"
#include "opening/OpeningPosting.h"
#include "opening/PostingContext.h"
#include "opening/RunReport.h"

#include <QDate>
#include <optional>

namespace testing_support {

/// The opening balances on a test database without a window: the data
/// module on a program folder, the customer list loaded as the window loads
/// it, bill buffers and a query object of their own, and a test observer
/// for the person, on the base date 2011/02/19.
class OpeningRun {
public:
    explicit OpeningRun(const ProgramFolder& folder)
        : dataModule(folder.path(), boxes) {
        sql::SQLConnection* connection = &dataModule.SQLConnection1;
        customers.setConnection(connection);
        master.setConnection(connection);
        master.setFieldDefs(masterBufferFields());
        lines.setConnection(connection);
        lines.setFieldDefs(lineBufferFields());
        customers.setCommandText(customerListQuery());
        customers.open();
    }

    /// A posting ("確定開帳"), as the window starts it.
    PostingRun post() { return OpeningPosting(context()).run(); }
    /// A check ("檢查").
    std::optional<CheckFindings> check() { return OpeningCheck(context()).run(); }
    /// The report of a posting that ended, as the window offers to save it.
    RunReport report(const PostingRun& run) {
        return postingReport(context(), run.summary, run.started, run.done);
    }

    ScriptedMessageBoxes boxes; ///< the data module's; a run shows none
    TestObserver observer;
    TSimpleDataMod dataModule;
    dataset::ClientDataSet customers;
    dataset::ClientDataSet master;
    dataset::ClientDataSet lines;
    sql::SQLQuery query{&dataModule.SQLConnection1};

private:
    PostingContext context() {
        return {dataModule, observer, customers, {master, lines}, query, QDate(2011, 2, 19)};
    }
};

} // namespace testing_support
