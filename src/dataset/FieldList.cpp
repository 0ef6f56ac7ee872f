/*
 * Finds fields by name: the constructor stores search's answer for each exact spelling, and
 * indexOf searches only for other spellings.
 */
#include "dataset/FieldList.h"

namespace dataset {

FieldList::FieldList(std::vector<FieldDef> fields)
    : defs_(std::move(fields)) {
    for (const FieldDef& field : defs_) {
        // search returns the first match, so a repeated name adds nothing.
        if (!byName_.contains(field.name))
            byName_.insert(field.name, search(field.name));
    }
}

int FieldList::indexOf(const QString& name) const {
    const auto found = byName_.constFind(name);
    return found != byName_.cend() ? *found : search(name);
}

int FieldList::search(const QString& name) const {
    for (std::size_t i = 0; i < defs_.size(); ++i) {
        if (defs_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace dataset
