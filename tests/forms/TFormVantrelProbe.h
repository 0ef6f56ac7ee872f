#pragma once

#include "forms/TFormVantrel.h"

// Reaches the posting's private steps.
class TFormVantrelProbe {
public:
    static void CalcBillTotals(TFormVantrel& form) { form.CalcBillTotals(); }
    static bool SaveBill(TFormVantrel& form) { return form.SaveBill(); }
};
