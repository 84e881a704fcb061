#include "platform/win32/timer_resolution.h"

#include <windows.h>
// The multimedia timer calls need the types above.
#include <mmsystem.h>

namespace platform::win32 {

namespace {
bool raised = false;
}

void raiseTimerResolution() {
    if (!raised)
        raised = timeBeginPeriod(1) == TIMERR_NOERROR;
}

void restoreTimerResolution() {
    if (raised)
        timeEndPeriod(1);
    raised = false;
}

} // namespace platform::win32
