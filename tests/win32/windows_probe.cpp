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
//   windows_probe desktop        brings up Wine's desktop on its display, says
//                                "ready" and keeps it there until the session
//                                ends: otherwise the first program with windows
//                                would start it on its own display, and it would
//                                go when that program ends
#include <cstdio>
#include <cstring>
#include <string>
#include <windows.h>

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

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "open") == 0)
        return openForReading(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "window") == 0)
        return describeWindow(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "maximise") == 0)
        return maximise(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "maximised") == 0)
        return startMaximised(argv[2]);
    if (argc == 2 && std::strcmp(argv[1], "desktop") == 0) {
        if (GetDesktopWindow() == nullptr)
            return 1;
        std::printf("ready\n");
        std::fflush(stdout);
        Sleep(INFINITE);
    }
    std::fprintf(stderr, "usage: windows_probe open FILE | window TITLE | maximise TITLE | "
                         "maximised PROGRAM | desktop\n");
    return 2;
}
