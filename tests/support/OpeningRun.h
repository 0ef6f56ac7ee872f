#pragma once

#include "ProgramFolder.h"
#include "ScriptedMessageBoxes.h"
#include "TestObserver.h"
#include "datamod/TSimpleDataMod.h"
#include "opening/run/OpeningWorkspace.h"

#include <QDate>
#include <optional>

namespace testing_support {

/// The opening balances on a test database without a window: the data
/// module on a program folder, the workspace the window has, its customer
/// list loaded as the window loads it, and a test observer for the person,
/// on the base date 2011/02/19.
class OpeningRun {
public:
    explicit OpeningRun(const ProgramFolder& folder)
        : dataModule(folder.path(), boxes) {
        workspace.bindDataModule(dataModule);
        workspace.loadCustomers();
    }

    /// A posting ("確定開帳"), as the window starts it.
    PostingRun post() { return workspace.post(observer, baseDate); }
    /// A check ("檢查").
    std::optional<CheckFindings> check() { return workspace.check(observer, baseDate); }
    /// The report of a posting that ended, as the window offers to save it.
    RunReport report(const PostingRun& run) const { return workspace.report(run); }

    ScriptedMessageBoxes boxes; ///< the data module's; a run shows none
    TestObserver observer;
    TSimpleDataMod dataModule;
    OpeningWorkspace workspace;
    QDate baseDate{2011, 2, 19};
};

} // namespace testing_support
