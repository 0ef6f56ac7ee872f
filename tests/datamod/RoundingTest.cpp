// Rounding of amounts and prices, without a server: the documented cases and
// a property check against a reference that follows the same rule with exact
// decimal arithmetic.

#include "ScriptedMessageBoxes.h"
#include "datamod/TSimpleDataMod.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iomanip>
#include <limits>
#include <random>
#include <string>

using testing_support::ScriptedMessageBoxes;

namespace {

// Checks the rounding of a data module that has just an empty temporary folder and no database.
// Fixed cases come first, then digit counts outside the usual range and the price setting. The
// last test compares RoundNum with referenceRound on 40,000 random values. That reference adds a
// small nudge as a double, turns the sum into exact decimal digits, rounds the digit string and
// converts it back.
class Rounding : public ::testing::Test {
protected:
    QTemporaryDir folder;
    ScriptedMessageBoxes boxes;
    TSimpleDataMod dataModule{folder.path(), boxes};
};

// A nudge of 0.00001 is added before rounding half away from zero. It lifts 2.675, stored slightly
// below its decimal value, to 2.68. It also moves negative halves towards zero: -0.125 becomes
// -0.12499 and gives -0.12.
TEST_F(Rounding, DocumentedCases) {
    struct Case {
        double value;
        int decimals;
        double expected;
    };
    // From 2^52 upwards a double has no fractional part, so such values must come back unchanged.
    const double big = 4503599627370496.0; // 2^52
    const std::vector<Case> cases = {
        {2.675, 2, 2.68},
        {1.005, 2, 1.01},
        {12.3449, 2, 12.34},
        {0.125, 2, 0.13},
        {-0.125, 2, -0.12},
        {2.5, 0, 3},
        {-2.5, 0, -2},
        {-2.346, 2, -2.35},
        {-0.004, 2, 0},
        {99.995, 2, 100},
        {0.00004, 4, 0.0001},
        {0.00001, 4, 0},
        {7, 4, 7},
        {9.99501, 2, 10},
        {4.75, 0, 5},
        {952.380952, 0, 952},
        {big + 0.0, 0, big},
        {-big - 2, 3, -big - 2},
        {1e300, 2, 1e300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " to " << c.decimals);
        const double rounded = dataModule.RoundNum(c.value, c.decimals);
        EXPECT_EQ(rounded, c.expected);
        // -0.0 compares equal to 0, so the check above would accept it; the sign bit has to be
        // tested separately. The case -0.004 could produce it.
        EXPECT_FALSE(std::signbit(rounded) && rounded == 0) << "negative zero";
    }
    EXPECT_EQ(dataModule.RoundNum(std::numeric_limits<double>::infinity(), 2), 0.0);
    EXPECT_EQ(dataModule.RoundNum(-std::numeric_limits<double>::infinity(), 2), 0.0);
    EXPECT_EQ(dataModule.RoundNum(std::nan(""), 2), 0.0);
}

TEST_F(Rounding, CountsOutsideZeroToFourAreDefined) {
    EXPECT_EQ(dataModule.RoundNum(2.5, -1), 3);
    EXPECT_EQ(dataModule.RoundNum(1000, 5), 1000);
    EXPECT_EQ(dataModule.RoundNum(0, 5), 0);
    EXPECT_EQ(dataModule.RoundNum(1.234566, 5), 1.23457);
    EXPECT_EQ(dataModule.RoundNum(1.234565, 5), 1.23457);
    EXPECT_EQ(dataModule.RoundNum(0.1, 40), dataModule.RoundNum(0.1, 15));
}

TEST_F(Rounding, PriceUsesThePriceDecimals) {
    // The setting is changed between two calls on the same module, so RoundPrice must read it at
    // each call.
    dataModule.SysParams.price_dot = 2;
    EXPECT_EQ(dataModule.RoundPrice(2.675), 2.68);
    dataModule.SysParams.price_dot = 0;
    EXPECT_EQ(dataModule.RoundPrice(2.675), 3);
}

// The exact decimal digits of a finite double x ≥ 0: x = digits × 10^-scale.
std::string exactDigits(double x, int& scale) {
    int exponent = 0;
    const double fraction = std::frexp(x, &exponent);
    // frexp gives a fraction in [0.5, 1), and a double has 53 significant bits, so scaling by 2^53
    // yields a whole number without loss. For 2.5 the fraction is 0.625 and the exponent 2, which
    // becomes -51 on the next line.
    auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    exponent -= 53;
    std::vector<int> number; // little-endian decimal digits
    for (; mantissa; mantissa /= 10)
        number.push_back(static_cast<int>(mantissa % 10));
    // Multiplies the number in place. The digits are stored lowest first, so a remaining carry is
    // simply appended at the end.
    const auto multiply = [&](int factor) {
        int carry = 0;
        for (int& digit : number) {
            const int product = digit * factor + carry;
            digit = product % 10;
            carry = product / 10;
        }
        for (; carry; carry /= 10)
            number.push_back(carry % 10);
    };
    scale = 0;
    for (int i = 0; i < exponent; ++i)
        multiply(2);
    for (int i = 0; i < -exponent; ++i) // m / 2^k = m × 5^k / 10^k
        multiply(5);
    // Each factor 1/2 became 5/10, so there is one decimal place per halving. 2.5 ends as 25
    // followed by 50 zeros with scale 51.
    scale = std::max(0, -exponent);
    std::string digits;
    for (auto digit = number.rbegin(); digit != number.rend(); ++digit)
        digits += static_cast<char>('0' + *digit);
    return digits.empty() ? "0" : digits;
}

// Rounds the digit string up by one unit of its last digit.
void increment(std::string& digits) {
    // Trailing nines turn to zeros and the digit before them goes up: 199 becomes 200. If all are
    // nines the string grows, 99 to 100, and the caller's scale stays valid. The index is signed
    // so that it can reach -1.
    int i = static_cast<int>(digits.size()) - 1;
    while (i >= 0 && digits[i] == '9')
        digits[i--] = '0';
    if (i >= 0)
        ++digits[i];
    else
        digits.insert(digits.begin(), '1');
}

// 0.00001, or a tenth of a unit of the last kept decimal where that is less.
double nudgeFor(int decimals) {
    // Up to 4 decimals this gives 1e-5, for 5 it gives 1e-6 and for 15 it gives 1e-16. Parsing the
    // text yields the double nearest to the power of ten.
    const std::string text = "1e-" + std::to_string(std::max(5, decimals + 1));
    return std::strtod(text.c_str(), nullptr);
}

// Expects 0 to 15 decimals, as the random test supplies, and does not clamp other counts.
double referenceRound(double value, int decimals) {
    if (!std::isfinite(value))
        return 0;
    if (std::fabs(value) >= 4503599627370496.0)
        return value;
    // The nudge is added upwards for negative values too, and in double arithmetic, so the
    // rounding of this sum is part of the rule. From here on the digits hold the magnitude, and
    // the sign is taken from shifted at the end.
    const double shifted = value + nudgeFor(decimals);
    int scale = 0;
    std::string digits = exactDigits(std::fabs(shifted), scale);
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
    if (digits.size() > 18) { // 18 significant digits, ties to even
        const std::string dropped = digits.substr(18);
        digits.resize(18);
        // The value is digits × 10^-scale, so cutting n digits off the end lowers the scale by n.
        scale -= static_cast<int>(dropped.size());
        // Dropped digits 5001 are more than half and round up; 5000 is a tie, which rounds up only
        // if the last kept digit is odd.
        const bool moreThanHalf =
            dropped[0] > '5' ||
            (dropped[0] == '5' && dropped.find_first_not_of('0', 1) != std::string::npos);
        const bool half = dropped[0] == '5' && !moreThanHalf;
        if (moreThanHalf || (half && (digits.back() - '0') % 2 == 1))
            increment(digits);
    }
    if (scale > decimals) { // half away from zero at the last decimal
        const int drop = scale - decimals;
        // Looks at the first dropped digit, so it must run before digits is cut. With digits 5,
        // scale 5 and 4 decimals, one digit is dropped, 0 remains and is raised to 1, giving
        // 0.0001. If more places are dropped than there are digits, the first dropped one is an
        // implied zero and nothing is raised.
        const bool up = drop <= static_cast<int>(digits.size()) &&
                        digits[digits.size() - static_cast<std::size_t>(drop)] >= '5';
        digits =
            drop < static_cast<int>(digits.size()) ? digits.substr(0, digits.size() - drop) : "0";
        if (up)
            increment(digits);
        scale = decimals;
    }
    // Returning here keeps a minus sign off a zero result.
    if (digits.find_first_not_of('0') == std::string::npos)
        return 0.0;
    const std::string text = (shifted < 0 ? "-" : "") + digits + "e-" + std::to_string(scale);
    return std::strtod(text.c_str(), nullptr);
}

TEST_F(Rounding, AgreesWithExactDecimalArithmetic) {
    // The fixed seed makes a failure repeatable with the same standard library; the distributions
    // may give other values with another one.
    std::mt19937_64 random(20261215);
    std::uniform_int_distribution<int> decimals(0, 15);
    std::uniform_int_distribution<long long> units(-100000000, 100000000);
    std::uniform_int_distribution<int> places(0, 16);
    std::uniform_real_distribution<double> anything(-1e7, 1e7);
    std::uniform_int_distribution<int> nudge(-3, 3);
    int disagreements = 0;
    for (int i = 0; i < 40000; ++i) {
        // Decimal values (near halves included) and arbitrary doubles.
        double value = i % 2 ? static_cast<double>(units(random)) / std::pow(10.0, places(random))
                             : anything(random);
        // Moves every fifth value to the adjacent double, down or up by the sign of the drawn
        // number; a drawn 0 leaves it alone. This reaches values just beside a decimal half.
        if (i % 5 == 0)
            value = std::nextafter(value, value + nudge(random));
        const int n = decimals(random);
        const double expected = referenceRound(value, n);
        const double actual = dataModule.RoundNum(value, n);
        // Comparing bytes also tells -0.0 from 0.0. Every disagreement is counted, but only the
        // first nine are printed.
        if (std::memcmp(&expected, &actual, sizeof expected) != 0 && ++disagreements < 10)
            ADD_FAILURE() << std::setprecision(17) << value << " to " << n << ": " << actual
                          << " instead of " << expected;
    }
    EXPECT_EQ(disagreements, 0);
}

} // namespace
