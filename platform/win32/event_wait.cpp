#include "platform/backend.h"
#include "platform/win32/main_window.h"
#include "platform/win32/timer_resolution.h"

#include <windows.h>

namespace platform {

namespace {

void handle(const MSG& message) {
    if (message.message == WM_QUIT) {
        // Nothing in the program posts it; someone who does wants it to end.
        postCloseRequest();
        return;
    }
    // Tab and Shift+Tab move the focus between the window's tab stops.
    HWND window = win32::mainWindowHandle();
    if (window != nullptr && IsDialogMessageW(window, const_cast<MSG*>(&message)))
        return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

} // namespace

Event waitForEvent() {
    Event event{};
    MSG message{};
    while (!takeWaitingEvent(event)) {
        // Blocks until a message comes, then handles every message already
        // waiting, so that the notifications of one action count once.
        if (GetMessageW(&message, nullptr, 0, 0) == -1) {
            postCloseRequest();
            continue;
        }
        handle(message);
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            handle(message);
    }
    return event;
}

void pause(int milliseconds) {
    win32::raiseTimerResolution();
    Sleep(static_cast<DWORD>(milliseconds));
}

} // namespace platform
