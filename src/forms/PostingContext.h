#pragma once

#include "dataset/ClientDataSet.h"
#include "forms/BillBuffers.h"
#include "sql/SQLQuery.h"

#include <QDate>

class TSimpleDataMod;

namespace ui {
class MessageBoxes;
} // namespace ui

/// What a posting works with: the window's customer list, whose current row
/// is the customer at hand, its bill buffers and query object, the data
/// module, the boxes that speak to the clerk, and the base date.
struct PostingContext {
    TSimpleDataMod& dataModule;
    ui::MessageBoxes& messageBoxes;
    dataset::ClientDataSet& customers;
    BillBuffers bill;
    sql::SQLQuery& query;
    QDate baseDate;

    /// A field of the customer at hand.
    sql::Value customer(const char* field) const { return customers.value(QLatin1String(field)); }
};
