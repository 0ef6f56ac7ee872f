#pragma once

#include "dataset/FieldDef.h"
#include "sql/ResultSet.h"

#include <QString>
#include <vector>

namespace dataset {

/// The content of a dataset as it travels in an XML data packet.
struct DataPacket {
    std::vector<FieldDef> fields;
    std::vector<sql::Row> rows;
};

/// Writes a DATAPACKET of Version "2.0": METADATA/FIELDS/FIELD (attrname,
/// fieldtype, WIDTH for texts and bytes, SUBTYPE for blobs) and ROWDATA/ROW
/// with one attribute per non-null value. Bytes are written in base64, so any
/// byte travels; a time finer than a millisecond gets a fourth digit of the
/// second's fraction. Calculated fields are left out. A field whose name
/// cannot be an XML attribute name (blanks, other letters than ASCII, "$") or
/// repeats an earlier name keeps it in attrname; its FIELD element names the
/// ROW attribute that carries its values in "rowattr". A text that XML cannot
/// hold (control characters) is refused with a DatasetError.
QString writeDataPacket(const std::vector<FieldDef>& fields, const std::vector<sql::Row>& rows);
/// Reads a packet written by writeDataPacket; throws DatasetError when it is
/// not one.
DataPacket readDataPacket(const QString& packet);

} // namespace dataset
