#include "platform/exact_division.h"

#include <limits>

namespace platform {

namespace {

// A 128-bit two's-complement number in two halves.
struct Wide {
    std::uint64_t high;
    std::uint64_t low;
};

Wide negate(Wide v) {
    const std::uint64_t low = ~v.low + 1;
    return {~v.high + (low == 0 ? 1 : 0), low};
}

Wide addOne(Wide v) {
    const std::uint64_t low = v.low + 1;
    return {v.high + (low == 0 ? 1 : 0), low};
}

// The full product of two 64-bit magnitudes, from four 32-bit partial products.
Wide multiply(std::uint64_t a, std::uint64_t b) {
    constexpr std::uint64_t kLowHalf = 0xffffffffu;
    const std::uint64_t lowLow = (a & kLowHalf) * (b & kLowHalf);
    const std::uint64_t highLow = (a >> 32) * (b & kLowHalf);
    const std::uint64_t lowHigh = (a & kLowHalf) * (b >> 32);
    const std::uint64_t highHigh = (a >> 32) * (b >> 32);
    const std::uint64_t middle = (lowLow >> 32) + (highLow & kLowHalf) + (lowHigh & kLowHalf);
    return {highHigh + (highLow >> 32) + (lowHigh >> 32) + (middle >> 32),
            (lowLow & kLowHalf) | (middle << 32)};
}

std::uint64_t magnitude(std::int64_t v) {
    return v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
}

} // namespace

FloorDivision divideExactly(std::int64_t a, std::int64_t b, std::int64_t c, std::int64_t divisor) {
    Wide n = multiply(magnitude(a), magnitude(b));
    if ((a < 0) != (b < 0))
        n = negate(n);
    const std::uint64_t low = n.low + static_cast<std::uint64_t>(c);
    n.high += (c < 0 ? ~std::uint64_t{0} : 0) + (low < n.low ? 1 : 0);
    n.low = low;
    const bool negative = (n.high >> 63) != 0;
    if (negative)
        n = negate(n);

    // Long division of the magnitude, 16 bits at a time: the remainder stays
    // below the divisor, under 2^48, so shifted by 16 it still fits 64 bits.
    const auto d = static_cast<std::uint64_t>(divisor);
    Wide q{0, 0};
    std::uint64_t r = 0;
    for (int shift = 112; shift >= 0; shift -= 16) {
        const std::uint64_t chunk =
            (shift >= 64 ? n.high >> (shift - 64) : n.low >> shift) & 0xffff;
        r = (r << 16) | chunk;
        q = {(q.high << 16) | (q.low >> 48), (q.low << 16) | (r / d)};
        r %= d;
    }
    // Below zero, floor rounds the magnitude up.
    if (negative && r != 0) {
        q = addOne(q);
        r = d - r;
    }

    constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    FloorDivision result{0, static_cast<std::int64_t>(r)};
    if (!negative)
        result.quotient = q.high != 0 || q.low > kMax ? std::numeric_limits<std::int64_t>::max()
                                                      : static_cast<std::int64_t>(q.low);
    else if (q.high != 0 || q.low > kMax)
        result.quotient = std::numeric_limits<std::int64_t>::min();
    else
        result.quotient = -static_cast<std::int64_t>(q.low);
    return result;
}

} // namespace platform
