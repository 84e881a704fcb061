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

ClientOrigin centredClientOrigin(int screenWidth, int screenHeight, int clientWidth,
                                 int clientHeight, FrameExtents frame) {
    const int frameWidth = frame.left + clientWidth + frame.right;
    const int frameHeight = frame.top + clientHeight + frame.bottom;
    return {centredOrigin(screenWidth, frameWidth) + frame.left,
            centredOrigin(screenHeight, frameHeight) + frame.top};
}

} // namespace platform
