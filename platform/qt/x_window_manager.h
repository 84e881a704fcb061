#pragma once

#include "platform/window_placement.h"

class QWidget;

// What the program asks of an X window manager for its main window, through
// Qt's own connection to the X server. Nothing happens off X11.
namespace platform::qt {

// The frame that the running window manager will draw around `window`, a
// top-level window that exists but is not shown yet, asked of the manager
// itself. All zero off X11, without a manager that can tell, or when the
// manager does not answer within a bounded wait.
FrameExtents askXWindowManagerForFrame(QWidget* window);

// Asks the window manager to offer moving and closing `window`, a top-level
// window that exists but is not shown yet, and nothing else: its size is
// fixed, so there is nothing to resize or maximise.
void askXWindowManagerForMoveAndCloseOnly(QWidget* window);

} // namespace platform::qt
