#pragma once

#include <cmath>

namespace platform {

// A length in 1/96 inch as whole device pixels at the given resolution,
// rounded to nearest with halves away from zero.
inline int toDevicePixels(int units, double dotsPerInch) {
    return static_cast<int>(std::lround(units * dotsPerInch / 96.0));
}

// The left (or top) edge that centres a window on a screen; a window larger
// than the screen is taken as the screen's size, so it starts at 0.
inline int centredOrigin(int screenSize, int windowSize) {
    if (windowSize > screenSize)
        windowSize = screenSize;
    return (screenSize - windowSize) / 2;
}

} // namespace platform
