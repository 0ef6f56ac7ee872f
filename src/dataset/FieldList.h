#pragma once

#include "dataset/FieldDef.h"

#include <QHash>
#include <vector>

namespace dataset {

/// A dataset's fields with an index of their names. A name is found as a
/// search of the list would find it, the first field of that name whatever
/// its case; one written as a field's own is found without the search.
class FieldList {
public:
    explicit FieldList(std::vector<FieldDef> fields = {});

    const std::vector<FieldDef>& defs() const { return defs_; }
    /// Index of the first field with this name (case-insensitive), or -1.
    int indexOf(const QString& name) const;

private:
    int search(const QString& name) const;

    std::vector<FieldDef> defs_;
    QHash<QString, int> byName_; ///< each field's own name → indexOf(it)
};

} // namespace dataset
