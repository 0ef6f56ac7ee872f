#pragma once

#include "datamod/SysParams.h"
#include "sql/SQLQuery.h"

#include <QString>

namespace datamod {

/// The suite's system parameters in PARAM_DEFINE, read with the query object
/// it is given into the TSysParams it is given.
class SystemParameters final {
public:
    SystemParameters(sql::SQLQuery& query, TSysParams& params)
        : query_(query)
        , params_(params) {}

    /// The value of a PARAM_DEFINE key as text; empty for no row or NULL.
    /// The query object stays open on the result.
    QString value(const QString& key);
    /// Reads every entry of the parameters and derives the number display
    /// formats.
    void load();

private:
    sql::SQLQuery& query_;
    TSysParams& params_;
};

} // namespace datamod
