#pragma once

#include "opening/RunContext.h"
#include "opening/outcome/CheckFindings.h"
#include "opening/plan/RerunPlan.h"

#include <optional>

/// The check behind "檢查": a rehearsal of the posting that lets the
/// database judge every document a posting would write, and leaves nothing
/// behind. Under the posting's lock and in one transaction that it rolls
/// back, it deletes an earlier posting's documents as a new run would,
/// ensures the placeholder product, and for every customer builds the bill
/// and the receipt exactly as the posting does and writes them, a batch at
/// a time (CheckBatches); what the database refuses is undone and listed
/// with the database's reason. Bill numbers are those the date's counter
/// would hand out, read without moving it.
class OpeningCheck final {
public:
    explicit OpeningCheck(const RunContext& context);

    OpeningCheck(const OpeningCheck&) = delete;
    OpeningCheck& operator=(const OpeningCheck&) = delete;

    /// The findings; nothing when another workstation holds the posting's
    /// lock (the observer is told).
    std::optional<CheckFindings> run();

private:
    void noteTaxCode(const CustomerRow& customer);
    void predict(const RerunPlan& plan, const CustomerRow& customer);

    RunContext context_;
    CheckFindings findings_;
};
