#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

// Xlib's headers define macros such as None, Status and Bool; keep them out of
// the tests and hand out plain integers for windows.
using XDisplayHandle = struct _XDisplay;

namespace e2e {

using namespace std::chrono_literals;
using Milliseconds = std::chrono::milliseconds;

// Every wait on the program or the server is bounded by one of these; they
// guard against hangs and measure nothing. A start-up step (the server, the
// first window, the first picture after loading a large table in a sanitizer
// build on a busy machine) gets more room than a reaction to input.
inline constexpr Milliseconds kStartTimeout = 20s;
inline constexpr Milliseconds kReactionTimeout = 5s;

// Calls `ready` every few milliseconds until it returns true or `timeout` has
// passed; returns its last answer.
bool waitUntil(Milliseconds timeout, const std::function<bool()>& ready);

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
class TemporaryDirectory {
  public:
    explicit TemporaryDirectory(const std::string& stem);
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// A child process in its own process group. The group is killed and the child
// reaped when the object goes, whatever happened before.
class ChildProcess {
  public:
    struct Options {
        std::vector<std::string> arguments; // the program first
        std::filesystem::path workingDirectory;
        std::vector<std::pair<std::string, std::string>> environment; // set or replace
        std::vector<std::string> unsetEnvironment;
        std::filesystem::path outputFile; // stdout and stderr; /dev/null when empty
        int inheritedFd = -1;             // handed to the child as fd 3
        std::optional<std::pair<uid_t, gid_t>> user;
    };
    explicit ChildProcess(const Options& options);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }
    // True once the child has ended (within `timeout`).
    bool waitForExit(Milliseconds timeout);
    bool exited() const { return exited_; }
    // Exited normally with this code.
    bool exitedWith(int code) const;
    // The code it exited with normally; none while it runs or if a signal ended it.
    std::optional<int> exitCode() const;
    std::string describeEnd() const;
    // Ends the process group: SIGTERM, then SIGKILL if it lingers.
    void stop();

  private:
    pid_t pid_ = -1;
    bool exited_ = false;
    int endCode_ = 0;   // CLD_EXITED, CLD_KILLED, ...
    int endStatus_ = 0; // exit code or signal
};

struct Rgb {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
    bool operator==(const Rgb&) const = default;
};
inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kRed{255, 0, 0};
std::string describe(Rgb colour);

// A copy of a window's pixels.
class Picture {
  public:
    Picture(int width, int height, std::vector<Rgb> pixels)
        : width_(width), height_(height), pixels_(std::move(pixels)) {}
    int width() const { return width_; }
    int height() const { return height_; }
    Rgb at(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }

  private:
    int width_;
    int height_;
    std::vector<Rgb> pixels_;
};

struct WindowGeometry {
    int x; // of the top-left corner, on the root window
    int y;
    int width;
    int height;
};

// An Xvfb server of its own (1280 x 1024, 24 bits) and a connection to it.
// The display number comes from the server, so servers of parallel tests
// never collide.
class XServer {
  public:
    static constexpr int kScreenWidth = 1280;
    static constexpr int kScreenHeight = 1024;

    explicit XServer(const std::filesystem::path& logFile);
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    const std::string& displayName() const { return displayName_; }

    // What a desktop's settings daemon does: tell Xft clients the resolution.
    void setResolution(int dotsPerInch);

    // Top-level windows on the screen (mapped and viewable) with this title.
    std::vector<unsigned long> windowsTitled(const std::string& title);
    // The first such window within `timeout`, or 0.
    unsigned long waitForWindow(const std::string& title, Milliseconds timeout);
    std::optional<WindowGeometry> geometry(unsigned long window);
    std::optional<Picture> grab(unsigned long window);

    // A window manager's close request: WM_PROTOCOLS / WM_DELETE_WINDOW.
    void sendCloseRequest(unsigned long window);
    // Gives the window the keyboard focus, as a window manager would.
    bool focus(unsigned long window);
    // Press and release of one key (an X keysym), to whichever window has the focus.
    void pressKey(unsigned long keysym);
    // A left click at a point of the window.
    void click(unsigned long window, int x, int y);

  private:
    std::optional<ChildProcess> server_;
    std::string displayName_;
    XDisplayHandle* display_ = nullptr;
};

} // namespace e2e
