#pragma once

#include "dataset/FieldDef.h"
#include "sql/Value.h"

#include <QStringList>
#include <vector>

/// How a text reaches its column: a master row's texts keep their blanks, a
/// line's lose the blanks and control characters around them.
enum class TextRule { Unchanged, Trimmed };

/// A buffer field's value as its column receives it: read as text, then
/// bound by the field's kind; a null text is stored as the empty text, a
/// null number as 0.
sql::Value columnValue(const dataset::FieldDef& field, const sql::Value& value, TextRule rule);

/// The names of the fields that are stored, in their order.
QStringList storedColumns(const std::vector<dataset::FieldDef>& fields);
