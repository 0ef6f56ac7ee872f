#pragma once

#include "TestDatabase.h"
#include "sql/Value.h"

#include <optional>
#include <string>
#include <vector>

namespace testing_support {

/// A value that Firebird keeps exactly and a client easily bends: bytes that
/// are no text, a time to 1/10000 of a second. Each case has a row of its
/// own in the table STORED_VALUES, ID 1 for the first case and so on, its
/// value in the column of its type and NULL in the others:
///   G  CHAR(16) CHARACTER SET OCTETS      V  VARCHAR(40) CHARACTER SET OCTETS
///   BL BLOB SUB_TYPE 0                    TM TIME          TS TIMESTAMP
struct StoredValue {
    const char* what;   ///< the case, for messages
    const char* column; ///< its column
    sql::Value value;   ///< the value as the program holds it
};

const std::vector<StoredValue>& storedValues();

/// Firebird 4's types, each case a row of its own in the table
/// FIREBIRD4_VALUES as in STORED_VALUES:
///   I  INT128            N  NUMERIC(38, 4)       D16 DECFLOAT(16)
///   D34 DECFLOAT(34)     TZ TIME WITH TIME ZONE  SZ  TIMESTAMP WITH TIME ZONE
/// Only a server of release 4 or later has the table.
const std::vector<StoredValue>& firebird4Values();
/// Why a test of Firebird 4's types cannot run on the database's server;
/// nothing on a server of release 4 or later. Where FB_TEST_FIREBIRD4 says
/// that the server is of release 4, a reason is a failure of the test too.
std::optional<std::string> withoutFirebird4Types(TestDatabase& db);
/// Creates FIREBIRD4_VALUES with every case written by a literal, and
/// returns what the server's own isql shows in each case's column.
std::vector<std::optional<QString>> storeFirebird4ValuesByLiterals(TestDatabase& db);
/// Creates the empty table FIREBIRD4_VALUES.
void createFirebird4Values(TestDatabase& db);
/// What the server's own isql shows in each case's column of its row.
std::vector<std::optional<QString>> firebird4ShownByIsql(TestDatabase& db);
/// The columns of FIREBIRD4_VALUES after ID.
QStringList firebird4Columns();

/// Creates the empty table STORED_VALUES.
void createStoredValues(TestDatabase& db);
/// Creates STORED_VALUES with every case written by a literal of its
/// statement's text, not through the program's parameters.
void createStoredValuesByLiterals(TestDatabase& db);
/// What isql-fb shows in each case's column of its row, in the order of the
/// cases (a binary blob through a cast to OCTETS, which isql-fb shows in
/// hexadecimal).
std::vector<std::optional<QString>> shownByIsql(TestDatabase& db);
/// How isql-fb shows a value of the program: bytes in upper-case
/// hexadecimal, times with the four decimals that the database keeps (and
/// their zone), Firebird 4's wide numbers as the server writes them;
/// nothing for NULL (the cases hold no other kinds).
std::optional<QString> isqlText(const sql::Value& value);

} // namespace testing_support
