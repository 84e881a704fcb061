#pragma once

#include "process.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Xlib's headers define macros such as None, Status and Bool; keep them out of
// the tests and hand out plain integers for windows.
using XDisplayHandle = struct _XDisplay;

namespace e2e {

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
    bool operator==(const Picture&) const = default;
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

    // Top-level windows on the screen (mapped and viewable) with this title;
    // under a window manager they sit inside its frames.
    std::vector<unsigned long> windowsTitled(const std::string& title);
    // Whether a top-level window covers the whole screen, as a nested
    // compositor's output does.
    bool screenCovered();
    // The first such window within `timeout`, or 0.
    unsigned long waitForWindow(const std::string& title, Milliseconds timeout);
    std::optional<WindowGeometry> geometry(unsigned long window);

    // Waits until a window manager manages the screen, the check window that
    // EWMH has it name on the root naming itself, and is past its start: it
    // answers a frame extents request for a window not yet shown, as a
    // program asks before it shows its window.
    bool waitForWindowManager(Milliseconds timeout);
    // Claims on behalf of a window manager that one runs and tells the frame
    // extents of a window not yet shown, as EWMH has a manager do, for as long
    // as this connection lasts; nothing ever answers, and no window is framed.
    void claimSilentWindowManager();
    // The window manager's frame around a top-level window: its ancestor
    // that is a child of the root; the window itself where nothing framed it.
    unsigned long frameOf(unsigned long window);
    // The least and the largest size that the window asks for in
    // WM_NORMAL_HINTS; none unless it sets both.
    struct SizeLimits {
        int minWidth;
        int minHeight;
        int maxWidth;
        int maxHeight;
    };
    std::optional<SizeLimits> sizeLimits(unsigned long window);
    // The names in a property that holds a list of atoms, such as
    // _NET_WM_ALLOWED_ACTIONS.
    std::vector<std::string> atomNames(unsigned long window, const std::string& property);
    // The root window, where a window manager announces itself.
    unsigned long rootWindow();
    // The 32-bit items of a property of any type, such as _MOTIF_WM_HINTS.
    std::vector<unsigned long> values32(unsigned long window, const std::string& property);
    // The window that has the keyboard focus; 0 for none or the pointer's.
    unsigned long focusedWindow();
    std::optional<Picture> grab(unsigned long window);
    // The whole screen, whatever windows lie on it and beyond its edges.
    std::optional<Picture> grabScreen();

    // A window manager's close request: WM_PROTOCOLS / WM_DELETE_WINDOW.
    void sendCloseRequest(unsigned long window);
    // Asks the window manager, as a taskbar does (EWMH _NET_WM_STATE), to put
    // the window into the states named, such as _NET_WM_STATE_FULLSCREEN, or
    // out of them.
    void requestWindowState(unsigned long window, const std::vector<std::string>& states, bool on);
    // Gives the window the keyboard focus, as a window manager would.
    bool focus(unsigned long window);
    // Press and release of one key (an X keysym), to whichever window has the
    // focus; the window has been sent both when this returns, before anything
    // sent later.
    void pressKey(unsigned long keysym);
    // Keys held down together, in order, then let go, such as Shift+Tab; as
    // pressKey.
    void pressKeys(const std::vector<unsigned long>& keysyms);
    // Moves the pointer to a point of the screen, as a user's hand does:
    // through the edge of whatever window lies there.
    void movePointer(int x, int y);
    // A left click where the pointer is.
    void clickHere();
    // A left click at a point of the window.
    void click(unsigned long window, int x, int y);

    // From now on, drawing into this part of the window is noticed, even of
    // the pixels that were there: waitUntilDrawn() waits for the first since.
    void noticeDrawing(unsigned long window, const WindowGeometry& part);
    bool waitUntilDrawn(Milliseconds timeout);

  private:
    std::optional<ChildProcess> server_;
    std::string displayName_;
    XDisplayHandle* display_ = nullptr;
    unsigned long damage_ = 0;
    WindowGeometry damagePart_{};
    bool drawn_ = false;
};

// How `program`, openbox, starts on `server` with its stock settings, away
// from any settings of this machine's users: its settings and its log in
// `folder`, which it makes.
ChildProcess::Options openboxOptions(const std::string& program, const XServer& server,
                                     const std::filesystem::path& folder);

} // namespace e2e
