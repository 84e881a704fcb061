// A small Windows program that the end-to-end tests run under Wine beside the
// viewer, to see what another Windows program sees, and to do what another
// program may do to it:
//   windows_probe open FILE      opens FILE for reading the way a reader such as
//                                `type` does; the exit code is 0 or the error
//   windows_probe window TITLE   prints the screen size, the outer rectangle and
//                                the client rectangle (in screen coordinates) of
//                                the top-level window with this title, and
//                                whether it is maximised
//   windows_probe maximise TITLE asks that window to be maximised, as a task
//                                manager or a script may
//   windows_probe maximised PROGRAM
//                                starts PROGRAM (a Windows path) the way a
//                                shortcut set to "Run: Maximised" does, waits
//                                for its end and exits with its exit code
//   windows_probe accessible TITLE
//                                prints what assistive technology reads of the
//                                top-level window with this title through MSAA:
//                                the window's client object, its children, the
//                                object that has the focus, and the parent of
//                                the slider
//   windows_probe follow COUNT   listens, as a screen reader does, for objects
//                                of any program that announce a new description,
//                                says "ready", prints each one's name, value and
//                                description as read on the announcement, and
//                                ends after COUNT of them (exit code 0) or 15 s
//                                (exit code 1)
//   windows_probe set TITLE VALUE
//                                sets the value of the slider in the window with
//                                this title through MSAA, as voice control or a
//                                braille display does, and prints the answer
//   windows_probe interject POSITION
//                                listens for announcements as `follow` does; on
//                                one of a slider at POSITION it posts Home to
//                                that slider at once, asks for its position with
//                                a message 20 ms later, within the pause that
//                                follows the announcement, and prints "position
//                                N"; or "late" when the announcement came too
//                                late for that. Ends after the first "position"
//                                (exit code 0) or 15 s (exit code 1)
//   windows_probe latency TITLE RUNS
//                                presses End and Home in turn on the slider of
//                                the window with this title, RUNS times, reads
//                                the slider's value and description when it
//                                announces the new description, and prints the
//                                milliseconds from each key to that answer and
//                                their median
//   windows_probe desktop        brings up Wine's desktop on its display, says
//                                "ready" and keeps it there until the session
//                                ends: otherwise the first program with windows
//                                would start it on its own display, and it would
//                                go when that program ends
#include "platform/win32/accessible_id.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>
#include <windows.h>
// The accessibility calls and the trackbar's class name need the types above.
#include <commctrl.h>
#include <oleacc.h>

namespace {

int openForReading(const char* path) {
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        std::printf("error %lu\n", error);
        return error != 0 ? static_cast<int>(error) : 1;
    }
    CloseHandle(file);
    std::printf("opened\n");
    return 0;
}

HWND findWindow(const char* title) {
    HWND window = FindWindowA(nullptr, title);
    if (window == nullptr)
        std::printf("no window\n");
    return window;
}

int describeWindow(const char* title) {
    HWND window = findWindow(title);
    if (window == nullptr)
        return 1;
    RECT outer{};
    RECT client{};
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    std::printf("screen %d %d\nouter %ld %ld %ld %ld\nclient %ld %ld %ld %ld\nmaximised %d\n",
                GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), outer.left, outer.top,
                outer.right - outer.left, outer.bottom - outer.top, origin.x, origin.y,
                client.right, client.bottom, IsZoomed(window) ? 1 : 0);
    return 0;
}

int maximise(const char* title) {
    HWND window = findWindow(title);
    if (window == nullptr)
        return 1;
    // Returns once the window's thread has handled it.
    ShowWindow(window, SW_MAXIMIZE);
    return 0;
}

int startMaximised(const char* program) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWMAXIMIZED;
    PROCESS_INFORMATION started{};
    std::string commandLine = std::string("\"") + program + "\"";
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &started)) {
        std::printf("error %lu\n", GetLastError());
        return 1;
    }
    std::printf("started\n");
    std::fflush(stdout);
    WaitForSingleObject(started.hProcess, INFINITE);
    DWORD exitCode = 1;
    GetExitCodeProcess(started.hProcess, &exitCode);
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    return static_cast<int>(exitCode);
}

using platform::win32::kAccessibleId;

std::string utf8(const wchar_t* text) {
    if (text == nullptr)
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string bytes(size > 0 ? static_cast<std::size_t>(size) : 1, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), size, nullptr, nullptr);
    bytes.pop_back();
    return bytes;
}

VARIANT childId(LONG child) {
    VARIANT id{};
    id.vt = VT_I4;
    id.lVal = child;
    return id;
}

using TextProperty = HRESULT (STDMETHODCALLTYPE IAccessible::*)(VARIANT, BSTR*);

// A text property, or none when the object has none (S_FALSE or an error).
std::string textOf(IAccessible* object, LONG child, TextProperty property) {
    BSTR text = nullptr;
    if ((object->*property)(childId(child), &text) != S_OK) {
        SysFreeString(text);
        return "(none)";
    }
    std::string result = "\"" + utf8(text) + "\"";
    SysFreeString(text);
    return result;
}

using NumberProperty = HRESULT (STDMETHODCALLTYPE IAccessible::*)(VARIANT, VARIANT*);

// A number such as the role, or none when the object gives none.
std::optional<LONG> numberOf(IAccessible* object, LONG child, NumberProperty property) {
    VARIANT number{};
    std::optional<LONG> result;
    if ((object->*property)(childId(child), &number) == S_OK && number.vt == VT_I4)
        result = number.lVal;
    VariantClear(&number);
    return result;
}

std::string roleOf(IAccessible* object, LONG child) {
    const std::optional<LONG> role = numberOf(object, child, &IAccessible::get_accRole);
    if (!role)
        return "no role";
    const struct {
        LONG role;
        const char* name;
    } names[] = {{ROLE_SYSTEM_WINDOW, "window"},
                 {ROLE_SYSTEM_CLIENT, "client"},
                 {ROLE_SYSTEM_GRAPHIC, "graphic"},
                 {ROLE_SYSTEM_SLIDER, "slider"}};
    for (const auto& known : names)
        if (known.role == *role)
            return known.name;
    return "role " + std::to_string(*role);
}

std::string stateOf(IAccessible* object, LONG child) {
    const std::optional<LONG> state = numberOf(object, child, &IAccessible::get_accState);
    if (!state)
        return "no state";
    const struct {
        LONG flag;
        const char* name;
    } flags[] = {{STATE_SYSTEM_UNAVAILABLE, "unavailable"}, {STATE_SYSTEM_FOCUSED, "focused"},
                 {STATE_SYSTEM_READONLY, "readonly"},       {STATE_SYSTEM_INVISIBLE, "invisible"},
                 {STATE_SYSTEM_OFFSCREEN, "offscreen"},     {STATE_SYSTEM_FOCUSABLE, "focusable"}};
    std::string names;
    LONG rest = *state;
    for (const auto& known : flags)
        if ((rest & known.flag) != 0) {
            names += std::string(names.empty() ? "" : " ") + known.name;
            rest &= ~known.flag;
        }
    if (rest != 0) {
        char other[16];
        std::snprintf(other, sizeof other, "%s0x%lx", names.empty() ? "" : " ", rest);
        names += other;
    }
    return names.empty() ? "normal" : names;
}

// One object or element as a screen reader speaks it.
std::string describe(IAccessible* object, LONG child) {
    return textOf(object, child, &IAccessible::get_accName) + " " + roleOf(object, child) +
           ", value " + textOf(object, child, &IAccessible::get_accValue) + ", description " +
           textOf(object, child, &IAccessible::get_accDescription) + ", " + stateOf(object, child);
}

IAccessible* accessibleOf(IDispatch* dispatch) {
    IAccessible* object = nullptr;
    if (dispatch != nullptr)
        dispatch->QueryInterface(kAccessibleId, reinterpret_cast<void**>(&object));
    return object;
}

int describeAccessible(const char* title) {
    HWND window = findWindow(title);
    if (window == nullptr)
        return 1;
    IAccessible* object = nullptr;
    const HRESULT found = AccessibleObjectFromWindow(
        window, static_cast<DWORD>(OBJID_CLIENT), kAccessibleId, reinterpret_cast<void**>(&object));
    if (object == nullptr) {
        std::printf("no object, error 0x%08lx\n", static_cast<unsigned long>(found));
        return 1;
    }
    std::printf("window %s\n", describe(object, CHILDID_SELF).c_str());
    LONG count = 0;
    object->get_accChildCount(&count);
    std::vector<VARIANT> children(static_cast<std::size_t>(count > 0 ? count : 0));
    LONG obtained = 0;
    if (count > 0)
        AccessibleChildren(object, 0, count, children.data(), &obtained);
    for (LONG i = 0; i < obtained; ++i) {
        VARIANT& child = children[static_cast<std::size_t>(i)];
        if (child.vt == VT_I4) {
            std::printf("child %ld element %s\n", i + 1, describe(object, child.lVal).c_str());
        } else if (IAccessible* inner =
                       child.vt == VT_DISPATCH ? accessibleOf(child.pdispVal) : nullptr) {
            std::printf("child %ld object %s\n", i + 1, describe(inner, CHILDID_SELF).c_str());
            IDispatch* parent = nullptr;
            if (IAccessible* up =
                    inner->get_accParent(&parent) == S_OK ? accessibleOf(parent) : nullptr) {
                std::printf("  its parent %s %s\n",
                            textOf(up, CHILDID_SELF, &IAccessible::get_accName).c_str(),
                            roleOf(up, CHILDID_SELF).c_str());
                up->Release();
            }
            if (parent != nullptr)
                parent->Release();
            inner->Release();
        } else {
            std::printf("child %ld unreadable\n", i + 1);
        }
        VariantClear(&child);
    }
    VARIANT focus{};
    object->get_accFocus(&focus);
    if (IAccessible* focused = focus.vt == VT_DISPATCH ? accessibleOf(focus.pdispVal) : nullptr) {
        std::printf("focus on %s\n",
                    textOf(focused, CHILDID_SELF, &IAccessible::get_accName).c_str());
        focused->Release();
    } else {
        std::printf("focus on %s\n", focus.vt == VT_I4 ? "the window or an element" : "nothing");
    }
    VariantClear(&focus);
    object->Release();
    return 0;
}

LONG followed = 0;

void CALLBACK announce(HWINEVENTHOOK, DWORD, HWND window, LONG objectId, LONG childId, DWORD,
                       DWORD) {
    IAccessible* object = nullptr;
    VARIANT child{};
    if (AccessibleObjectFromEvent(window, static_cast<DWORD>(objectId), static_cast<DWORD>(childId),
                                  &object, &child) != S_OK ||
        object == nullptr || child.vt != VT_I4) {
        std::printf("an announcement whose object cannot be read\n");
    } else {
        std::printf("%s, value %s, description %s\n",
                    textOf(object, child.lVal, &IAccessible::get_accName).c_str(),
                    textOf(object, child.lVal, &IAccessible::get_accValue).c_str(),
                    textOf(object, child.lVal, &IAccessible::get_accDescription).c_str());
    }
    if (object != nullptr)
        object->Release();
    std::fflush(stdout);
    ++followed;
}

// The slider of the top-level window with this title, as assistive
// technology finds it, or null.
IAccessible* sliderObject(const char* title) {
    HWND window = findWindow(title);
    HWND slider =
        window != nullptr ? FindWindowExW(window, nullptr, TRACKBAR_CLASSW, nullptr) : nullptr;
    IAccessible* object = nullptr;
    if (slider != nullptr)
        AccessibleObjectFromWindow(slider, static_cast<DWORD>(OBJID_CLIENT), kAccessibleId,
                                   reinterpret_cast<void**>(&object));
    if (object == nullptr)
        std::printf("no slider object\n");
    return object;
}

int setValue(const char* title, const char* value) {
    IAccessible* slider = sliderObject(title);
    if (slider == nullptr)
        return 1;
    std::wstring text(value, value + std::strlen(value));
    BSTR given = SysAllocString(text.c_str());
    const HRESULT result = slider->put_accValue(childId(CHILDID_SELF), given);
    SysFreeString(given);
    std::printf("answer 0x%08lx\n", static_cast<unsigned long>(result));
    slider->Release();
    return 0;
}

// Handles this thread's messages, announcements included, until `done` or
// the time is up; says whether `done` came.
template <typename Done> bool pumpUntil(Done done, DWORD milliseconds) {
    const ULONGLONG end = GetTickCount64() + milliseconds;
    while (!done() && GetTickCount64() < end) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        MSG message{};
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
    }
    return done();
}

double milliseconds(LARGE_INTEGER from, LARGE_INTEGER to) {
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(to.QuadPart - from.QuadPart) * 1000.0 /
           static_cast<double>(frequency.QuadPart);
}

// When the slider's answer to an announcement came.
bool answered = false;
LARGE_INTEGER answeredAt{};

void CALLBACK answerAnnouncement(HWINEVENTHOOK, DWORD, HWND window, LONG objectId, LONG childId,
                                 DWORD, DWORD) {
    IAccessible* object = nullptr;
    VARIANT child{};
    if (AccessibleObjectFromEvent(window, static_cast<DWORD>(objectId), static_cast<DWORD>(childId),
                                  &object, &child) == S_OK &&
        object != nullptr && child.vt == VT_I4) {
        textOf(object, child.lVal, &IAccessible::get_accValue);
        textOf(object, child.lVal, &IAccessible::get_accDescription);
        QueryPerformanceCounter(&answeredAt);
        answered = true;
    }
    if (object != nullptr)
        object->Release();
}

int measureLatency(const char* title, int runs) {
    HWND window = findWindow(title);
    HWND slider =
        window != nullptr ? FindWindowExW(window, nullptr, TRACKBAR_CLASSW, nullptr) : nullptr;
    if (slider == nullptr)
        return 1;
    HWINEVENTHOOK hook =
        SetWinEventHook(EVENT_OBJECT_DESCRIPTIONCHANGE, EVENT_OBJECT_DESCRIPTIONCHANGE, nullptr,
                        answerAnnouncement, 0, 0, WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS);
    if (hook == nullptr)
        return 1;
    std::vector<double> latencies;
    for (int run = 0; run < runs; ++run) {
        // Whatever came before is over, the pause after it included.
        pumpUntil([] { return false; }, 400);
        answered = false;
        const WPARAM key = run % 2 == 0 ? VK_END : VK_HOME;
        LARGE_INTEGER pressed{};
        QueryPerformanceCounter(&pressed);
        PostMessageW(slider, WM_KEYDOWN, key, 0);
        PostMessageW(slider, WM_KEYUP, key, 0xc0000001);
        if (!pumpUntil([] { return answered; }, 3000)) {
            std::printf("run %d: no answer\n", run + 1);
            continue;
        }
        latencies.push_back(milliseconds(pressed, answeredAt));
        std::printf("run %d: %.1f ms\n", run + 1, latencies.back());
    }
    UnhookWinEvent(hook);
    if (latencies.empty())
        return 1;
    std::sort(latencies.begin(), latencies.end());
    const std::size_t middle = latencies.size() / 2;
    const double median = latencies.size() % 2 == 1
                              ? latencies[middle]
                              : (latencies[middle - 1] + latencies[middle]) / 2;
    std::printf("median %.1f ms of %zu\n", median, latencies.size());
    return 0;
}

DWORD_PTR interjectAt = 0;
bool interjected = false;

// No COM here: it is quick enough for the pause, and an announcement that
// came while a hook runs would not reach it (Wine calls no hook within
// itself).
void CALLBACK interject(HWINEVENTHOOK, DWORD, HWND window, LONG, LONG, DWORD, DWORD time) {
    DWORD_PTR position = 0;
    if (interjected ||
        !SendMessageTimeoutW(window, TBM_GETPOS, 0, 0, SMTO_ABORTIFHUNG, 5000, &position) ||
        position != interjectAt)
        return;
    // The pause of 100 ms began with the announcement.
    if (GetTickCount() - time > 50) {
        std::printf("late\n");
        std::fflush(stdout);
        return;
    }
    PostMessageW(window, WM_KEYDOWN, VK_HOME, 0);
    PostMessageW(window, WM_KEYUP, VK_HOME, 0xc0000001);
    // Time enough for a wait that wrongly takes input to take the key.
    Sleep(20);
    SendMessageTimeoutW(window, TBM_GETPOS, 0, 0, SMTO_ABORTIFHUNG, 5000, &position);
    std::printf("position %lu\n", static_cast<unsigned long>(position));
    std::fflush(stdout);
    interjected = true;
}

int interjectOnce(DWORD_PTR position) {
    interjectAt = position;
    HWINEVENTHOOK hook =
        SetWinEventHook(EVENT_OBJECT_DESCRIPTIONCHANGE, EVENT_OBJECT_DESCRIPTIONCHANGE, nullptr,
                        interject, 0, 0, WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS);
    if (hook == nullptr)
        return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    const bool done = pumpUntil([] { return interjected; }, 15000);
    UnhookWinEvent(hook);
    return done ? 0 : 1;
}

int follow(LONG count) {
    // Every process: the one program of the session that announces anything
    // may start after this.
    HWINEVENTHOOK hook =
        SetWinEventHook(EVENT_OBJECT_DESCRIPTIONCHANGE, EVENT_OBJECT_DESCRIPTIONCHANGE, nullptr,
                        announce, 0, 0, WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS);
    if (hook == nullptr)
        return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    // Announcements come as messages to this thread.
    const ULONGLONG end = GetTickCount64() + 15000;
    while (followed < count && GetTickCount64() < end) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
        MSG message{};
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
    }
    UnhookWinEvent(hook);
    return followed >= count ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    // Geometry in device pixels, as the viewer (declared aware in its
    // manifest) sees it: a program that declares nothing gets every size
    // scaled from 96 dpi to the screen's resolution.
    SetProcessDPIAware();
    if (argc == 3 && std::strcmp(argv[1], "open") == 0)
        return openForReading(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "window") == 0)
        return describeWindow(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "maximise") == 0)
        return maximise(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "maximised") == 0)
        return startMaximised(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "accessible") == 0) {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        return describeAccessible(argv[2]);
    }
    if (argc == 3 && std::strcmp(argv[1], "follow") == 0) {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        return follow(std::atoi(argv[2]));
    }
    if (argc == 4 && std::strcmp(argv[1], "set") == 0) {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        return setValue(argv[2], argv[3]);
    }
    if (argc == 3 && std::strcmp(argv[1], "interject") == 0)
        return interjectOnce(static_cast<DWORD_PTR>(std::atoi(argv[2])));
    if (argc == 4 && std::strcmp(argv[1], "latency") == 0) {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        return measureLatency(argv[2], std::atoi(argv[3]));
    }
    if (argc == 2 && std::strcmp(argv[1], "desktop") == 0) {
        if (GetDesktopWindow() == nullptr)
            return 1;
        std::printf("ready\n");
        std::fflush(stdout);
        Sleep(INFINITE);
    }
    std::fprintf(stderr, "usage: windows_probe open FILE | window TITLE | maximise TITLE | "
                         "maximised PROGRAM | accessible TITLE | follow COUNT | set TITLE VALUE | "
                         "interject POSITION | latency TITLE RUNS | desktop\n");
    return 2;
}
