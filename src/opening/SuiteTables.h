#pragma once

#include <QLatin1String>

/// The suite's tables that the opening balances read and write, each named
/// here only. Their names are the suite's: every tool of the suite reads and
/// writes the same tables.
namespace suite_tables {

inline constexpr QLatin1String customers{"CUSTOMER"};
/// The opening balances; their reservation is the posting's lock.
inline constexpr QLatin1String openingBalances{"CUSTOMER_ACCOUNTS"};
inline constexpr QLatin1String salesBills{"CUSTSALE_MASTER"};
inline constexpr QLatin1String salesBillLines{"CUSTSALE_DETAIL"};
/// The sales bills' counters, one row per date.
inline constexpr QLatin1String billCounters{"CUSTSALE_NUM"};
inline constexpr QLatin1String receipts{"REC_MASTER"};
inline constexpr QLatin1String products{"PRODUCT"};
inline constexpr QLatin1String stockChanges{"PROD_CHGDATA"};

} // namespace suite_tables
