#pragma once

#include "platform/window_placement.h"

class QWidget;

namespace platform::qt {

// The frame that the running window manager will draw around `window`, a
// top-level window that exists but is not shown yet, asked of the manager
// itself. All zero off X11, without a manager that can tell, or when the
// manager does not answer within a bounded wait.
FrameExtents frameExtentsBeforeShowing(QWidget* window);

// Asks a window manager to offer moving and closing `window`, a top-level
// window that exists but is not shown yet, and nothing else: its size is
// fixed, so there is nothing to resize or maximise. Nothing off X11.
void offerMoveAndCloseOnly(QWidget* window);

} // namespace platform::qt
