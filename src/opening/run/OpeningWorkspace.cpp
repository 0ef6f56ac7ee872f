/*
 * Holds the customer list and the bill buffers, and starts each posting or check on them. Binding
 * the data module comes first: the datasets get their connection there, and both runs and the
 * report dereference its pointer, null until then. Each run gets a context built anew from these
 * members.
 */
#include "opening/run/OpeningWorkspace.h"

#include "datamod/TSimpleDataMod.h"
#include "opening/RunContext.h"
#include "opening/UnreadableList.h"
#include "opening/run/OpeningCheck.h"
#include "opening/run/OpeningPosting.h"

OpeningWorkspace::OpeningWorkspace() {
    ClientDataSet1.setObjectName(QStringLiteral("ClientDataSet1"));
    CDS_DataMaster.setObjectName(QStringLiteral("CDS_DataMaster"));
    CDS_DataMaster.setFieldDefs(masterBufferFields());
    CDS_DataSub.setObjectName(QStringLiteral("CDS_DataSub"));
    CDS_DataSub.setFieldDefs(lineBufferFields());
}

void OpeningWorkspace::bindDataModule(TSimpleDataMod& dataModule) {
    dataModule_ = &dataModule;
    sql::SQLConnection* connection = &dataModule.SQLConnection1;
    ClientDataSet1.setConnection(connection);
    CDS_DataMaster.setConnection(connection);
    CDS_DataSub.setConnection(connection);
    SQLQuery1.setConnection(connection);
}

void OpeningWorkspace::loadCustomers() {
    // Closed first so that the same call serves a reload; when opening then fails, the earlier
    // rows are already gone.
    ClientDataSet1.close();
    ClientDataSet1.setCommandText(CustomerList::query());
    try {
        ClientDataSet1.open();
    } catch (const sql::DatabaseError& error) {
        throw explainedListError(error, SQLQuery1, dataModule_->SQLConnection1.charSetName());
    }
}

RunContext OpeningWorkspace::context(OpeningObserver& observer, QDate baseDate) {
    // The callback reloads the list through this object, so the workspace must outlive the run.
    return {*dataModule_, observer, customers_, billBuffers(), SQLQuery1, baseDate, [this] {
                loadCustomers();
            }};
}

PostingRun OpeningWorkspace::post(OpeningObserver& observer, QDate baseDate) {
    PostingRun run = OpeningPosting(context(observer, baseDate)).run();
    // OpeningPosting leaves the date unset, so it is added here, for runs that ended early too.
    run.baseDate = baseDate;
    return run;
}

std::optional<CheckFindings> OpeningWorkspace::check(OpeningObserver& observer, QDate baseDate) {
    return OpeningCheck(context(observer, baseDate)).run();
}

RunReport OpeningWorkspace::report(const PostingRun& run) const {
    return postingReport(*dataModule_, customers_, run);
}
