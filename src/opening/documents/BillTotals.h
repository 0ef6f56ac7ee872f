#pragma once

#include "opening/documents/BillBuffers.h"
#include "sql/Value.h"

class TSimpleDataMod;

/// Fills the money totals of the bill's master row from the sum of its
/// lines' amounts and the customer's tax code (0 amounts before tax, 1
/// amounts with tax, 2 and 3 no tax), rounded to the totals' decimals of
/// the system parameters. The lines stay on their current row.
void calcBillTotals(BillBuffers bill, const sql::Value& taxCode, const TSimpleDataMod& dataModule);
/// The totals of an opening bill, whose tax code `taxCode` is the one it
/// stores: as calcBillTotals, except that a bill whose amounts include tax
/// (code 1) totals its lines' sum exactly, its tax what remains after the
/// net, so that the bill says what the customer owes.
void calcOpeningBillTotals(BillBuffers bill, int taxCode, const TSimpleDataMod& dataModule);
