#pragma once

#include "dataset/ClientDataSet.h"
#include "sql/SQLConnection.h"

#include <QString>

namespace ui {
class MessageBoxes;
}

namespace datamod {

/// A caller's own statement, run on the data module's dataset and copied
/// for the caller.
class CallerQuery final {
public:
    /// Runs statements on `dataSet`, which reads through `connection`; shows
    /// a failed copy in `messageBoxes`.
    CallerQuery(sql::SQLConnection& connection, dataset::ClientDataSet& dataSet,
                ui::MessageBoxes& messageBoxes)
        : connection_(connection)
        , dataSet_(dataSet)
        , messageBoxes_(messageBoxes) {}

    /// Runs `statement` on the dataset and copies its whole result, fields
    /// and rows, into `target`, which drops what it held and keeps its copy
    /// whatever later services do; the dataset stays open on the result. The
    /// connection's servercharset becomes UTF8 from the next connect on. A
    /// statement that returns no result set is refused before it runs.
    /// Errors while opening reach the caller and leave `target` as it was;
    /// an error while copying is shown in an error box, and the call returns
    /// normally.
    void copyInto(dataset::ClientDataSet& target, const QString& statement);

private:
    sql::SQLConnection& connection_;
    dataset::ClientDataSet& dataSet_;
    ui::MessageBoxes& messageBoxes_;
};

} // namespace datamod
