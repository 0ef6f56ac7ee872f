#pragma once

#include <QString>

namespace sql {

/// The kinds of value that a result column or a dataset field can hold.
enum class FieldKind {
    Text,          ///< CHAR / VARCHAR
    Integer,       ///< SMALLINT / INTEGER
    BigInt,        ///< BIGINT (and COUNT, SUM of integers on Firebird 3)
    Double,        ///< FLOAT / DOUBLE PRECISION
    Numeric,       ///< NUMERIC / DECIMAL of up to 18 digits: exact, scaled
    Date,          ///< DATE
    Time,          ///< TIME
    Timestamp,     ///< TIMESTAMP
    Boolean,       ///< BOOLEAN
    Blob,          ///< BLOB SUB_TYPE TEXT: text
    Bytes,         ///< CHAR / VARCHAR in CHARACTER SET OCTETS: bytes, not text
    BinaryBlob,    ///< BLOB of any other sub-type (0, binary, among them): bytes
    Decimal,       ///< INT128, NUMERIC / DECIMAL of 19 to 38 digits (Firebird 4)
    DecFloat,      ///< DECFLOAT(16) / DECFLOAT(34) (Firebird 4)
    ZonedTime,     ///< TIME WITH TIME ZONE (Firebird 4)
    ZonedTimestamp ///< TIMESTAMP WITH TIME ZONE (Firebird 4)
};

/// A short readable name of a kind, for error messages.
QString fieldKindName(FieldKind kind);

} // namespace sql
