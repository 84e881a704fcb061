#pragma once

namespace platform {

// The screen's resolution in dots per inch, read once by the backend when the
// platform starts (96 until then).
struct DisplayResolution {
    double x = 96.0;
    double y = 96.0;
};
void setDisplayResolution(DisplayResolution resolution);
DisplayResolution displayResolution();

// A length in 1/96 inch as whole device pixels at the given resolution,
// rounded to nearest with halves away from zero.
int toDevicePixels(int units, double dotsPerInch);

// The left (or top) edge that centres a window on a screen; a window larger
// than the screen is taken as the screen's size, so it starts at 0.
int centredOrigin(int screenSize, int windowSize);

// The frame that a window manager draws around a window's client area: its
// width on each side, in pixels.
struct FrameExtents {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

// Where the client area's top-left corner goes so that the whole window, the
// client area with its frame, is centred on the screen as centredOrigin
// centres it; a frame larger than the screen starts at the screen's edge.
struct ClientOrigin {
    int x;
    int y;
};
ClientOrigin centredClientOrigin(int screenWidth, int screenHeight, int clientWidth,
                                 int clientHeight, FrameExtents frame);

} // namespace platform
