#pragma once

#include <cmath>

// Shapes: the float position plus its offset, summed in double, rounded to the
// nearest whole pixel with ties to even (120.5 -> 120, 121.5 -> 122).
inline double shapePixel(float position, double offset = 0.0) {
    return std::nearbyint(static_cast<double>(position) + offset);
}

// Text: the same sum truncated toward zero (-19.75 -> -19), as text positions
// have always been placed.
inline double textPixel(float position, double offset = 0.0) {
    return std::trunc(static_cast<double>(position) + offset);
}
