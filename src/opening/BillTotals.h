#pragma once

#include "opening/BillBuffers.h"
#include "sql/Value.h"

class TSimpleDataMod;

/// Fills the money totals of the bill's master row from the sum of its
/// lines' amounts and the customer's tax code (0 amounts before tax, 1
/// amounts with tax, 2 and 3 no tax), rounded to the totals' decimals of
/// the system parameters. The lines stay on their current row.
void calcBillTotals(BillBuffers bill, const sql::Value& taxCode, const TSimpleDataMod& dataModule);
