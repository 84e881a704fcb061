// Measures one start of a program that shows the window "Wegpunkte", from
// outside, on a running X server: the time from the start of the process to
// the first picture on the screen, the processor time the process takes
// afterwards while nobody touches it, and its peak memory (VmHWM). Then it
// asks the window to close, as a window manager would.
//
// startup_probe WORKDIR IDLE_SECONDS PROGRAM [ARGUMENT...]
// prints "first_picture_ms=... idle_ticks=... peak_kib=... faults=..." on
// success, the faults being the minor page faults up to the first picture.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;

int ignoreXErrors(Display*, XErrorEvent*) {
    return 0;
}

Window findWindow(Display* display, Window parent, const char* title) {
    Window root = 0, parentOut = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, parent, &root, &parentOut, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && found == 0; ++i) {
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) && name != nullptr) {
            if (std::strcmp(name, title) == 0)
                found = children[i];
            XFree(name);
        }
        if (found == 0)
            found = findWindow(display, children[i], title);
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

// The first picture clears the drawing area to white; before it the window
// shows its grey background there. Two far corners of the area must be white.
bool showsPicture(Display* display, Window window) {
    for (auto [x, y] : {std::pair{0, 0}, std::pair{799, 499}}) {
        XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
        if (image == nullptr)
            return false;
        unsigned long pixel = XGetPixel(image, 0, 0);
        XDestroyImage(image);
        if ((pixel & 0xffffff) != 0xffffff)
            return false;
    }
    return true;
}

struct ProcessCounts {
    long minorFaults = -1;
    long ticks = -1; // utime + stime, in clock ticks
};

ProcessCounts processCounts(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::size_t close = text.rfind(')');
    if (close == std::string::npos)
        return {};
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    ProcessCounts counts{0, 0};
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 10)
            counts.minorFaults = std::stol(field);
        if (i == 14 || i == 15)
            counts.ticks += std::stol(field);
    }
    return counts;
}

// The most memory the process has held at once, in KiB.
long peakMemory(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

void requestClose(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s WORKDIR IDLE_SECONDS PROGRAM [ARGUMENT...]\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    XSetErrorHandler(ignoreXErrors);

    const auto start = Clock::now();
    pid_t program = fork();
    if (program == 0) {
        if (chdir(argv[1]) != 0)
            _exit(127);
        execvp(argv[3], argv + 3);
        _exit(127);
    }

    Window window = 0;
    double firstPictureMs = -1.0;
    long faults = -1;
    while (Clock::now() - start < std::chrono::seconds(20)) {
        if (window == 0)
            window = findWindow(display, DefaultRootWindow(display), "Wegpunkte");
        if (window != 0 && showsPicture(display, window)) {
            firstPictureMs =
                std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            // Page faults are the one cost of start-up that a busy machine
            // does not blur; they are counted at the first picture.
            faults = processCounts(program).minorFaults;
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }

    long idleTicks = -1;
    long peakKib = -1;
    const double idleSeconds = std::atof(argv[2]);
    if (firstPictureMs >= 0.0) {
        // Let the start-up settle, then count what the untouched program uses.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        long before = processCounts(program).ticks;
        std::this_thread::sleep_for(std::chrono::duration<double>(idleSeconds));
        long after = processCounts(program).ticks;
        if (before >= 0 && after >= 0)
            idleTicks = after - before;
        peakKib = peakMemory(program);
        requestClose(display, window);
    } else if (window != 0) {
        requestClose(display, window);
    }
    // A program that does not end on the close request is ended by force.
    int status = 0;
    const auto closing = Clock::now();
    while (waitpid(program, &status, WNOHANG) == 0) {
        if (Clock::now() - closing > std::chrono::seconds(5)) {
            kill(program, SIGKILL);
            waitpid(program, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    XCloseDisplay(display);
    if (firstPictureMs < 0.0) {
        std::fprintf(stderr, "no picture within 20 s\n");
        return 1;
    }
    std::printf("first_picture_ms=%.2f idle_ticks=%ld peak_kib=%ld faults=%ld\n", firstPictureMs,
                idleTicks, peakKib, faults);
    return 0;
}
