// Amounts as any text, as any 64-bit count of units, and as a REAL a driver hands back: reading
// never crashes, what is shown reads back as the same amount, and rounding keeps its rule.
#include "Amount.h"
#include "FuzzCheck.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace {

using Wide = __int128;

void CheckShownReadsBack(Amount amount)
{
    FUZZ_REQUIRE(Amount::parse(amount.toString()) == amount);
    FUZZ_REQUIRE(Amount::fromVariant(amount.toVariant()) == amount);
}

// Rounded to a multiple of the step, at most half a step away, and a tie settled by the rule.
void CheckRounding(Amount amount, int places)
{
    Wide step = 1;
    for (int i = places; i < Amount::Places; ++i)
        step *= 10;
    const auto check = [&](Amount rounded, bool toEven) {
        const Wide moved = Wide(rounded.units()) - amount.units();
        const Wide distance = moved < 0 ? -moved : moved;
        FUZZ_REQUIRE(rounded.units() % step == 0);
        FUZZ_REQUIRE(2 * distance <= step);
        if (2 * distance == step && toEven)
            FUZZ_REQUIRE((rounded.units() / step) % 2 == 0);
        if (2 * distance == step && !toEven)
            FUZZ_REQUIRE((amount.units() < 0) == (moved < 0));
    };
    try {
        check(amount.roundedHalfToEven(places), true);
        check(amount.roundedHalfAwayFromZero(places), false);
    } catch (const std::overflow_error &) {
        // the very ends of the range, as documented
    }
}

void CheckArithmetic(Amount amount)
{
    try {
        FUZZ_REQUIRE((amount + amount) - amount == amount);
        FUZZ_REQUIRE(amount * Amount::fromInt(1) == amount);
        FUZZ_REQUIRE(amount * 2 == amount + amount);
    } catch (const std::overflow_error &) {
        // a step that leaves the range fails on its own
    }
}

void CheckAmount(Amount amount)
{
    CheckShownReadsBack(amount);
    for (int places = 0; places <= Amount::Places; ++places)
        CheckRounding(amount, places);
    CheckArithmetic(amount);
}

// A REAL stored by SQLite comes back as the nearest amount: within half a unit, give or take the
// double's own precision.
void CheckReal(double value)
{
    const std::optional<Amount> amount = Amount::fromVariant(value);
    if (!std::isfinite(value) || std::abs(value) >= 9.2e14)
        return;
    FUZZ_REQUIRE(amount);
    const double ulp = std::nextafter(std::abs(value), INFINITY) - std::abs(value);
    FUZZ_REQUIRE(std::abs(double(amount->units()) / Amount::UnitsPerWhole - value) <= 0.00005 + 4 * ulp);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = FuzzText(data, size);
    const std::optional<Amount> parsed = Amount::parse(text);
    FUZZ_REQUIRE(Amount::fromVariant(text) == parsed);
    if (parsed)
        CheckAmount(*parsed);
    Amount::fromVariant(FuzzBytes(data, size));

    bool isNumber = false;
    const double real = text.toDouble(&isNumber);
    if (isNumber)
        CheckReal(real);

    if (size >= sizeof(qint64)) {
        qint64 units = 0;
        std::memcpy(&units, data, sizeof units);
        CheckAmount(Amount::fromUnits(units));
    }
    return 0;
}
