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

HMODULE multimedia = nullptr;
TimePeriodFunction beginPeriod = nullptr;
TimePeriodFunction endPeriod = nullptr;
bool asked = false;
bool raised = false;

TimePeriodFunction timePeriodFunction(const char* name) {
    return reinterpret_cast<TimePeriodFunction>(
        reinterpret_cast<void (*)()>(GetProcAddress(multimedia, name)));
}

} // namespace

void loadTimerResolutionCalls() {
    if (multimedia == nullptr)
        multimedia = loadSystemLibrary(L"winmm.dll");
    if (multimedia == nullptr)
        return;
    beginPeriod = timePeriodFunction("timeBeginPeriod");
    endPeriod = timePeriodFunction("timeEndPeriod");
}

void raiseTimerResolution() {
    if (asked || beginPeriod == nullptr || endPeriod == nullptr)
        return;
    asked = true;
    raised = beginPeriod(1) == TIMERR_NOERROR;
}

void restoreTimerResolution() {
    if (raised)
        endPeriod(1);
    if (multimedia != nullptr)
        FreeLibrary(multimedia);
    multimedia = nullptr;
    beginPeriod = nullptr;
    endPeriod = nullptr;
    asked = false;
    raised = false;
}

} // namespace platform::win32
