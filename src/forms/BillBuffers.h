#pragma once

#include "dataset/FieldDef.h"

#include <vector>

/// The fixed field list of CDS_DataMaster: one field per column of
/// CUSTSALE_MASTER, text fields three bytes wide per character.
const std::vector<dataset::FieldDef>& masterBufferFields();
/// The fixed field list of CDS_DataSub: one field per column of
/// CUSTSALE_DETAIL (PUT_ID 10 wide; the four cost and profit columns read
/// but not stored) and the calculated RECNO.
const std::vector<dataset::FieldDef>& lineBufferFields();
