#pragma once

// Where the main window goes on its screen, in device pixels.
namespace platform {

// A rectangle of the desktop in pixels: a screen, or the part of it that
// windows may use (without the taskbar).
struct ScreenArea {
    int left;
    int top;
    int width;
    int height;
};

struct WindowOrigin {
    int left;
    int top;
};

// Where a window of this outer size goes: centred on the screen in each
// direction where it fits, halves truncated; where it is larger than the
// screen, its edge lies on the work area's edge, so that its caption is not
// hidden above the screen or under a taskbar at the top.
WindowOrigin placeWindow(const ScreenArea& screen, const ScreenArea& workArea, int width,
                         int height);

// The frame that a window manager draws around a window's client area: its
// width on each side, in pixels.
struct FrameExtents {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

// Where the client area's top-left corner goes so that the whole window, the
// client area with its frame, is placed as placeWindow places it.
struct ClientOrigin {
    int x;
    int y;
};
ClientOrigin placeClientArea(const ScreenArea& screen, const ScreenArea& workArea, int clientWidth,
                             int clientHeight, FrameExtents frame);

} // namespace platform
