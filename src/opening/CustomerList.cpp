#include "opening/CustomerList.h"

QString customerListQuery() {
    return QStringLiteral(
        "SELECT a.CORP_ID,a.CORP_NAME,  (SELECT BEFORE_NOTPAY FROM CUSTOMER_ACCOUNTS where CORP_ID "
        "=a.CORP_ID) AS BEFORE_NOTPAY,  (SELECT BEFORE_ADVPAY FROM CUSTOMER_ACCOUNTS where CORP_ID "
        "=a.CORP_ID) AS BEFORE_ADVPAY,a.PARANT_CORP,a.TAX_FLAG   FROM CUSTOMER a  ORDER BY "
        "a.CORP_ID ");
}
