#pragma once

#include <cmath>

// Shapes: the float position plus its offset, summed in double, rounded to the
// nearest whole pixel with ties to even (120.5 -> 120, 121.5 -> 122), which is
// what nearbyint does under the default rounding mode.
inline double shapePixel(float position, double offset = 0.0) {
    return std::nearbyint(static_cast<double>(position) + offset);
}

// Shapes without an offset, for positions whose pixel fits an int: the float
// rounded straight to an int, ties to even, which is the same pixel as
// shapePixel gives, in one instruction. False for positions too far out or not
// a number.
inline bool shapePixelAsInt(float position, int& pixel) {
    if (!(std::fabs(position) < 1e9f))
        return false;
    pixel = static_cast<int>(std::lrint(position));
    return true;
}

// Text: the same sum truncated toward zero (-19.75 -> -19), unlike shapes:
// a text call takes whole pixels, and its conversion drops the fraction
// rather than rounding it.
inline double textPixel(float position, double offset = 0.0) {
    return std::trunc(static_cast<double>(position) + offset);
}
