#pragma once

#include <QString>

/// The customer list that the opening balances are posted from: CORP_ID,
/// CORP_NAME, the opening receivable BEFORE_NOTPAY and advance
/// BEFORE_ADVPAY, PARANT_CORP and TAX_FLAG, in CORP_ID order.
QString customerListQuery();
