#pragma once

#include "dataset/ClientDataSet.h"
#include "opening/BillBuffers.h"
#include "sql/SQLQuery.h"

#include <QDate>

class OpeningObserver;
class TSimpleDataMod;

/// What a run works with: the customer rows as the window loaded them and
/// the row of the customer at hand, the bill buffers and the query object,
/// the data module, the observer that speaks to the person, and the base
/// date. A run reads the rows; it never moves the list's cursor.
struct PostingContext {
    TSimpleDataMod& dataModule;
    OpeningObserver& observer;
    const dataset::ClientDataSet& customers;
    BillBuffers bill;
    sql::SQLQuery& query;
    QDate baseDate;
    int row = 0; ///< of the customer at hand

    /// A field of the customer at hand.
    sql::Value customer(const char* field) const {
        return customers.valueAt(row, customers.fieldIndex(QLatin1String(field)));
    }
};
