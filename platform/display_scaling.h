#pragma once

namespace platform {

// The screen's resolution in dots per inch, read once by the backend when the
// platform starts (96 until then).
struct DisplayResolution {
    double x = 96.0;
    double y = 96.0;
};
void setDisplayResolution(DisplayResolution resolution);

// A length in 1/96 inch as whole device pixels at the given resolution,
// rounded to nearest with halves away from zero.
int toDevicePixels(int units, double dotsPerInch);

// A rectangle: its top-left corner and its size.
struct Bounds {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// A rectangle given in 1/96 inch, as the program gives every window and
// control, in device pixels at the display resolution: each of its four
// numbers converted on its own, across with the horizontal resolution and
// down with the vertical one.
Bounds toDevicePixels(const Bounds& units);

} // namespace platform
