#pragma once

#include "dataset/ClientDataSet.h"
#include "dataset/FieldDef.h"
#include "sql/Value.h"

#include <vector>

/// The buffers that hold one sales bill while it is built and stored: its
/// master row and its lines.
struct BillBuffers {
    dataset::ClientDataSet& master;
    dataset::ClientDataSet& lines;
};

/// A bill as it is stored: the stored columns of its master row and of its
/// one line, in the buffers' field order.
struct BillRows {
    std::vector<sql::Value> master;
    std::vector<sql::Value> line;
};

/// Bytes of a line's PUT_ID, whatever its column's length.
constexpr int putIdWidth = 10;

/// The fixed field list of CDS_DataMaster: one field per column of
/// CUSTSALE_MASTER, text fields dataset::textWidthPerCharacter bytes wide
/// per character.
const std::vector<dataset::FieldDef>& masterBufferFields();
/// The fixed field list of CDS_DataSub: one field per column of
/// CUSTSALE_DETAIL (PUT_ID putIdWidth wide; the four cost and profit columns
/// read but not stored) and the calculated RECNO.
const std::vector<dataset::FieldDef>& lineBufferFields();
