#include "platform/display_scaling.h"

#include <cmath>

namespace platform {

namespace {
DisplayResolution resolution;
}

void setDisplayResolution(DisplayResolution read) {
    resolution = read;
}

DisplayResolution displayResolution() {
    return resolution;
}

int toDevicePixels(int units, double dotsPerInch) {
    return static_cast<int>(std::lround(units * dotsPerInch / 96.0));
}

int centredOrigin(int screenSize, int windowSize) {
    if (windowSize > screenSize)
        windowSize = screenSize;
    return (screenSize - windowSize) / 2;
}

} // namespace platform
