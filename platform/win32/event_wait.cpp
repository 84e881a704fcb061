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

// The hidden window through which COM hands this thread the calls of other
// apartments, or null while COM has made none here.
HWND comWindow() {
    for (HWND window = nullptr;
         (window = FindWindowExW(HWND_MESSAGE, window, L"OleMainThreadWndClass", nullptr));)
        if (GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId())
            return window;
    return nullptr;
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

// The pause takes no input, but assistive technology still gets its
// answers: it asks with messages sent from another thread (WM_GETOBJECT) and
// with COM calls, which COM posts to its own window on this thread. Handled
// here are those two and nothing else; keys, clicks and the window's own
// messages wait for the next event wait.
void pause(int milliseconds) {
    win32::raiseTimerResolution();
    LARGE_INTEGER frequency{};
    LARGE_INTEGER now{};
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    const LONGLONG end = now.QuadPart + milliseconds * frequency.QuadPart / 1000;
    for (; now.QuadPart < end; QueryPerformanceCounter(&now)) {
        // Rounded up, so that the wait never ends early and spins.
        const LONGLONG left =
            ((end - now.QuadPart) * 1000 + frequency.QuadPart - 1) / frequency.QuadPart;
        MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(left),
                                    QS_SENDMESSAGE | QS_POSTMESSAGE, 0);
        MSG message{};
        // Whatever the filter, a look at the queue handles the sent messages.
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        if (HWND com = comWindow())
            while (PeekMessageW(&message, com, 0, 0, PM_REMOVE))
                DispatchMessageW(&message);
    }
}

} // namespace platform
