#pragma once

#include "import/ImportColumns.h"
#include "import/ImportPreview.h"
#include "import/ImportTable.h"

#include <optional>

class OpeningObserver;

namespace sql {
class ConnectionParams;
}

namespace importing {

/// What an import wrote: customers whose row it inserted, whose amounts it
/// changed, and the rows it left (unchanged, or errors).
struct ImportOutcome {
    int added = 0;
    int changed = 0;
    int unchanged = 0;
    int errors = 0;

    bool wroteNothing() const { return added == 0 && changed == 0; }
};

/// Writes a file's table into CUSTOMER_ACCOUNTS: each customer's row
/// inserted, or its two amounts updated, in one transaction under the
/// posting's lock (PostingLock), so no posting or check runs meanwhile and
/// another workstation's import or posting is turned away. Under the lock
/// the balances are read again and the rows judged anew, so what it writes
/// is what the preview would show at that moment. Nothing when another
/// workstation holds the lock (the observer has said so); a database error
/// undoes every row and reaches the caller.
std::optional<ImportOutcome> writeImport(const sql::ConnectionParams& params,
                                         const ImportTable& table, const ImportColumns& columns,
                                         int decimals, OpeningObserver& observer);

} // namespace importing
