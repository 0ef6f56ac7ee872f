#pragma once

#include "sql/FieldKind.h"

#include <QString>

namespace dataset {

using sql::FieldKind;

/// Bytes a text field declares per character of its column: the widest
/// character of the database's character set.
constexpr int textWidthPerCharacter = 3;

/// One field of a dataset: its name, kind, declared width in bytes (text and
/// bytes fields) and display label. A calculated field is no column: nothing fills
/// it from a result and it is not part of the data packet. A field that is
/// not stored is read with its row but never written back to its table.
struct FieldDef {
    QString name;
    FieldKind kind = FieldKind::Text;
    int width = 0;
    QString label;
    bool calculated = false;
    bool stored = true;

    /// The label, or the name for a field without one.
    QString displayLabel() const { return label.isEmpty() ? name : label; }
    bool operator==(const FieldDef&) const = default;
};

} // namespace dataset
