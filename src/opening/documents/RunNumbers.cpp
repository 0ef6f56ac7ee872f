#include "opening/documents/RunNumbers.h"

#include "datamod/TSimpleDataMod.h"
#include "opening/OpeningDocuments.h"
#include "opening/SuiteTables.h"
#include "sql/DatabaseError.h"

#include <algorithm>

RunNumbers::RunNumbers(const RunContext& context)
    : context_(context) {}

QString RunNumbers::next() {
    if (next_ == end_) {
        const int count = std::clamp(context_.customers.count(), 1, blockSize);
        next_ = context_.dataModule.drawCounters(suite_tables::billCounters,
                                                 opening::dateText(context_.baseDate), count);
        end_ = next_ + count;
    }
    return opening::documentNumber(context_.baseDate, next_++);
}

RunNumbers::~RunNumbers() {
    if (next_ == end_)
        return;
    try {
        context_.dataModule.giveBackCounters(suite_tables::billCounters,
                                             opening::dateText(context_.baseDate), next_, end_);
    } catch (const sql::DatabaseError&) {
        // The run has ended, perhaps by this same database's error, which is
        // what the clerk hears; the numbers stay unused.
    }
}
