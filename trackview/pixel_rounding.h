#pragma once

#include <cmath>

// Rounds to the nearest whole number, ties to even: adding 2^52 pushes the
// fraction out under the default rounding mode. From 2^52 on every double is
// whole already, and infinities and NaN pass unchanged. Free of branches and
// calls, so the track's rounding loop can run on whole vectors.
inline double roundHalfToEven(double value) {
    constexpr double kTwoPow52 = 4503599627370496.0;
    double magnitude = std::fabs(value);
    double rounded = std::copysign((magnitude + kTwoPow52) - kTwoPow52, value);
    return magnitude < kTwoPow52 ? rounded : value;
}

// Shapes: the float position plus its offset, summed in double, rounded to the
// nearest whole pixel with ties to even (120.5 -> 120, 121.5 -> 122).
inline double shapePixel(float position, double offset = 0.0) {
    return roundHalfToEven(static_cast<double>(position) + offset);
}

// Text: the same sum truncated toward zero (-19.75 -> -19), as text positions
// have always been placed.
inline double textPixel(float position, double offset = 0.0) {
    return std::trunc(static_cast<double>(position) + offset);
}
