#pragma once

#include <cstdint>

namespace platform {

struct FloorDivision {
    std::int64_t quotient;  // floor of the exact quotient, held at the int64 limits
    std::int64_t remainder; // in [0, divisor)
};

// floor((a * b + c) / divisor), computed exactly although a * b may need up
// to 127 bits. It exists for compilers without a 128-bit integer (MSVC has
// none; GCC and Clang have __int128): plain 64-bit arithmetic that every
// compiler offers. Needs 0 < divisor < 2^48.
FloorDivision divideExactly(std::int64_t a, std::int64_t b, std::int64_t c, std::int64_t divisor);

} // namespace platform
