// Rounding of amounts and prices: add a nudge, write as fixed-point text with
// the wanted decimals, read back.

#include "datamod/TSimpleDataMod.h"
#include "sql/NumberText.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr double unchangedFrom = 4503599627370496.0; // 2^52
constexpr int mostDecimals = 15;                     // a double holds no further decimals

// The nudge per count of decimals: 0.00001, or a tenth of a unit of the last
// kept decimal where that is less, so that the nudge itself never shows.
constexpr std::array<double, mostDecimals + 1> nudges = {
    1e-5, 1e-5,  1e-5,  1e-5,  1e-5,  1e-6,  1e-7,  1e-8,
    1e-9, 1e-10, 1e-11, 1e-12, 1e-13, 1e-14, 1e-15, 1e-16,
};

} // namespace

double TSimpleDataMod::RoundNum(double _fv, int _iDot) const {
    if (!std::isfinite(_fv))
        return 0.0;
    if (std::fabs(_fv) >= unchangedFrom)
        return _fv;
    const int decimals = std::clamp(_iDot, 0, mostDecimals);
    const double nudged = _fv + nudges[static_cast<std::size_t>(decimals)];
    return sql::parseNumber(sql::formatFixed(nudged, decimals)).value_or(0.0);
}

double TSimpleDataMod::RoundPrice(double _fv) const {
    return RoundNum(_fv, SysParams.price_dot);
}
