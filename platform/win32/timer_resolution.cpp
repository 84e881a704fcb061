#include "platform/win32/timer_resolution.h"

#include "platform/win32/system_library.h"

#include <windows.h>
// For the types of the calls; nothing links winmm.
#include <mmsystem.h>

namespace platform::win32 {

namespace {

// winmm is no KnownDLL: imported, it would be looked for beside the program
// first, so it is loaded from the system folder instead.
using TimePeriodFunction = decltype(&timeBeginPeriod);

// The DLL and its two calls, and whether the finer ticks were asked for and
// granted; all of it goes with restoreTimerResolution.
struct TimerCalls {
    HMODULE multimedia = nullptr;
    TimePeriodFunction beginPeriod = nullptr;
    TimePeriodFunction endPeriod = nullptr;
    bool asked = false;
    bool raised = false;
};
TimerCalls timer;

TimePeriodFunction timePeriodFunction(const char* name) {
    return reinterpret_cast<TimePeriodFunction>(
        reinterpret_cast<void (*)()>(GetProcAddress(timer.multimedia, name)));
}

} // namespace

void loadTimerResolutionCalls() {
    if (timer.multimedia == nullptr)
        timer.multimedia = loadSystemLibrary(L"winmm.dll");
    if (timer.multimedia == nullptr)
        return;
    timer.beginPeriod = timePeriodFunction("timeBeginPeriod");
    timer.endPeriod = timePeriodFunction("timeEndPeriod");
}

void raiseTimerResolution() {
    if (timer.asked || timer.beginPeriod == nullptr || timer.endPeriod == nullptr)
        return;
    timer.asked = true;
    timer.raised = timer.beginPeriod(1) == TIMERR_NOERROR;
}

void restoreTimerResolution() {
    if (timer.raised)
        timer.endPeriod(1);
    if (timer.multimedia != nullptr)
        FreeLibrary(timer.multimedia);
    timer = TimerCalls{};
}

} // namespace platform::win32
