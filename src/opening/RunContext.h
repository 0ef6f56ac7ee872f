#pragma once

#include "opening/CustomerList.h"
#include "opening/documents/BillBuffers.h"
#include "sql/SQLQuery.h"

#include <QDate>
#include <functional>

class OpeningObserver;
class TSimpleDataMod;

/// What a run works with, all of it the workspace's (OpeningWorkspace) but
/// the observer that speaks to the person and the base date: the data
/// module, the customer list, the bill buffers and the query object.
struct RunContext {
    TSimpleDataMod& dataModule;
    OpeningObserver& observer;
    const CustomerList& customers;
    BillBuffers bill;
    sql::SQLQuery& query;
    QDate baseDate;
    /// Reads the customer list again from the database.
    std::function<void()> reloadList;
};
