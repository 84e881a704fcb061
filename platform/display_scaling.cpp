#include "platform/display_scaling.h"

#include <cmath>

namespace platform {

namespace {
DisplayResolution resolution;
}

void setDisplayResolution(DisplayResolution read) {
    resolution = read;
}

int toDevicePixels(int units, double dotsPerInch) {
    return static_cast<int>(std::lround(units * dotsPerInch / 96.0));
}

Bounds toDevicePixels(const Bounds& units) {
    return {toDevicePixels(units.left, resolution.x), toDevicePixels(units.top, resolution.y),
            toDevicePixels(units.width, resolution.x), toDevicePixels(units.height, resolution.y)};
}

} // namespace platform
