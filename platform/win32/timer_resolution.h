#pragma once

namespace platform::win32 {

// Windows' timer ticks every 15.6 ms unless a program asks for finer ticks,
// and a 100 ms sleep then lasts up to 109 ms. The calls for it are in winmm,
// taken at start so that the first pause does not wait for the DLL to load;
// the first pause asks for 1 ms, which holds until restoreTimerResolution.
void loadTimerResolutionCalls();
void raiseTimerResolution();
void restoreTimerResolution();

} // namespace platform::win32
