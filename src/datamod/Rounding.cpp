// Rounding of amounts and prices: add 0.00001, write as fixed-point text with
// the wanted decimals, read back.

#include "datamod/TSimpleDataMod.h"
#include "sql/NumberText.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double unchangedFrom = 4503599627370496.0; // 2^52
constexpr int mostDecimals = 15;                     // a double holds no further decimals

} // namespace

double TSimpleDataMod::RoundNum(double _fv, int _iDot) const {
    if (!std::isfinite(_fv))
        return 0.0;
    if (std::fabs(_fv) >= unchangedFrom)
        return _fv;
    const int decimals = std::clamp(_iDot, 0, mostDecimals);
    return sql::parseNumber(sql::formatFixed(_fv + 0.00001, decimals)).value_or(0.0);
}

double TSimpleDataMod::RoundPrice(double _fv) const {
    return RoundNum(_fv, SysParams.price_dot);
}
