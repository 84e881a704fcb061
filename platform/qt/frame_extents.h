#pragma once

#include "platform/window_placement.h"

class QWidget;

namespace platform::qt {

// The frame that the running window manager will draw around `window`, a
// top-level window that exists but is not shown yet, asked of the manager
// itself. All zero off X11, without a manager that can tell, or when the
// manager does not answer within a bounded wait.
FrameExtents frameExtentsBeforeShowing(QWidget* window);

} // namespace platform::qt
