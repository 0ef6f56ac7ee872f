/*
 * Hands out bill numbers from a block of counters drawn in advance. next() draws a new block when
 * the last is used up, and giveBackUnused() returns the rest; both work on the range from next_ up
 * to, but not including, end_.
 */
#include "opening/RunNumbers.h"

#include "datamod/DocumentNumber.h"
#include "datamod/TSimpleDataMod.h"
#include "opening/OpeningDocuments.h"
#include "sql/DatabaseError.h"

#include <algorithm>

namespace {

const QString counterTable = QStringLiteral("CUSTSALE_NUM");

} // namespace

RunNumbers::RunNumbers(const PostingContext& context)
    : context_(context) {}

QString RunNumbers::next() {
    if (next_ == end_) {
        // At least one is drawn, even for an empty list, so that the number handed out below lies
        // within the block.
        const int count = std::clamp(context_.customers.recordCount(), 1, blockSize);
        next_ = context_.dataModule.drawCounters(counterTable, opening::dateText(context_.baseDate),
                                                 count);
        end_ = next_ + count;
    }
    return documentNumber(opening::flag(), numberDateDigits(context_.baseDate), next_++);
}

void RunNumbers::giveBackUnused() noexcept {
    if (next_ == end_)
        return;
    const std::int64_t first = next_;
    // Emptied before the call, so that a repeated call gives nothing back twice, even when this
    // one throws.
    next_ = end_;
    try {
        context_.dataModule.giveBackCounters(counterTable, opening::dateText(context_.baseDate),
                                             first, end_);
    } catch (const std::exception&) {
        // Called as a run ends, also by an error, which is what the clerk
        // hears; the numbers stay unused.
    }
}
