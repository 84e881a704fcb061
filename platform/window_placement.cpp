#include "platform/window_placement.h"

namespace platform {

namespace {

int placeEdge(int screenStart, int screenSize, int workAreaStart, int windowSize) {
    if (windowSize > screenSize)
        return workAreaStart;
    return screenStart + (screenSize - windowSize) / 2;
}

} // namespace

WindowOrigin placeWindow(const ScreenArea& screen, const ScreenArea& workArea, int width,
                         int height) {
    return {placeEdge(screen.left, screen.width, workArea.left, width),
            placeEdge(screen.top, screen.height, workArea.top, height)};
}

ClientOrigin placeClientArea(const ScreenArea& screen, const ScreenArea& workArea, int clientWidth,
                             int clientHeight, FrameExtents frame) {
    const WindowOrigin outer = placeWindow(screen, workArea, frame.left + clientWidth + frame.right,
                                           frame.top + clientHeight + frame.bottom);
    return {outer.left + frame.left, outer.top + frame.top};
}

} // namespace platform
