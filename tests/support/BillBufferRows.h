#pragma once

#include "dataset/ClientDataSet.h"
#include "sql/Value.h"

#include <utility>
#include <vector>

namespace testing_support {

/// The fields a test gives a row of a bill buffer.
using BillFields = std::vector<std::pair<const char*, sql::Value>>;

/// The number of the bill that the bill-writer tests store.
inline const QString testBillNumber = QStringLiteral("0201102190001");

/// Appends a row of the test bill to a bill buffer: its number, flag 0 and
/// `fields`.
inline void appendBillRow(dataset::ClientDataSet& buffer, const BillFields& fields) {
    buffer.append();
    buffer.setValue(QStringLiteral("MASTERBILLID"), testBillNumber);
    buffer.setValue(QStringLiteral("FLAG_ID"), QStringLiteral("0"));
    for (const auto& [name, value] : fields)
        buffer.setValue(QLatin1String(name), value);
    buffer.post();
}

} // namespace testing_support
