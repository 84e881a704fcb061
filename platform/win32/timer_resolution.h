#pragma once

namespace platform::win32 {

// Windows' timer ticks every 15.6 ms unless a program asks for finer ticks,
// and a 100 ms sleep then lasts up to 109 ms. The first call asks for 1 ms,
// which holds until restoreTimerResolution.
void raiseTimerResolution();
void restoreTimerResolution();

} // namespace platform::win32
