#include "x_server.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

// A window can vanish between finding it and asking about it; that is an
// answer, not a reason to end the test process as Xlib's default handler would.
int ignoreXError(Display*, XErrorEvent*) {
    return 0;
}

} // namespace

std::string describe(Rgb colour) {
    // A stream rather than string concatenation: GCC 12 at -O3 warns falsely
    // (-Wrestrict) on chains of operator+ with a literal first.
    std::ostringstream text;
    text << '(' << int{colour.red} << ", " << int{colour.green} << ", " << int{colour.blue} << ')';
    return text.str();
}

XServer::XServer(const std::filesystem::path& logFile) {
    XSetErrorHandler(ignoreXError);
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        fail("pipe2");
    ChildProcess::Options options;
    options.arguments = {XVFB_PROGRAM,   "-displayfd", "3",   "-screen", "0",
                         "1280x1024x24", "-nolisten",  "tcp", "-noreset"};
    options.outputFile = logFile;
    options.inheritedFd = pipeFds[1];
    server_.emplace(options);
    ::close(pipeFds[1]);

    // The server writes its display number once it accepts connections.
    std::string number;
    const auto deadline = Clock::now() + kStartTimeout;
    while (number.find('\n') == std::string::npos) {
        auto left = std::chrono::duration_cast<Milliseconds>(deadline - Clock::now()).count();
        pollfd reader{pipeFds[0], POLLIN, 0};
        if (left <= 0 || ::poll(&reader, 1, static_cast<int>(left)) <= 0)
            break;
        char buffer[32];
        ssize_t count = ::read(pipeFds[0], buffer, sizeof buffer);
        if (count <= 0)
            break;
        number.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(pipeFds[0]);
    if (number.find('\n') == std::string::npos)
        throw std::runtime_error("Xvfb did not report a display; see " + logFile.string());
    displayName_ = number.substr(0, number.find('\n'));
    displayName_.insert(displayName_.begin(), ':');
    display_ = XOpenDisplay(displayName_.c_str());
    if (display_ == nullptr)
        throw std::runtime_error("cannot connect to Xvfb on " + displayName_);
}

XServer::~XServer() {
    if (display_ != nullptr && damage_ != 0)
        XDamageDestroy(display_, damage_);
    if (display_ != nullptr)
        XCloseDisplay(display_);
    server_.reset();
}

void XServer::setResolution(int dotsPerInch) {
    std::string resources = "Xft.dpi:\t" + std::to_string(dotsPerInch) + "\n";
    XChangeProperty(display_, DefaultRootWindow(display_), XA_RESOURCE_MANAGER, XA_STRING, 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(resources.data()),
                    static_cast<int>(resources.size()));
    XSync(display_, False);
}

namespace {

std::string textProperty(Display* display, Window window, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::string text;
    if (XGetWindowProperty(display, window, property, 0, 1024, False, AnyPropertyType, &type,
                           &format, &count, &after, &data) == Success &&
        data != nullptr) {
        if (format == 8)
            text.assign(reinterpret_cast<const char*>(data), count);
        XFree(data);
    }
    return text;
}

bool holdsTitled(Display* display, Window window, const std::string& title, int levels);

// Windows with this title among the children of `parent` and, for the
// others, below them: a window manager's frame holds the window that it
// frames, a level or two down. Without a manager every top-level window is a
// child of the root. Only viewable ones unless `hiddenToo`.
void collectTitled(Display* display, Window parent, const std::string& title, int levels,
                   std::vector<unsigned long>& found, bool hiddenToo = false) {
    Window rootReturn = None;
    Window parentReturn = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, parent, &rootReturn, &parentReturn, &children, &count) == 0)
        return;
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, children[i], &attributes) == 0 ||
            (attributes.map_state != IsViewable && !hiddenToo))
            continue;
        std::string name = textProperty(display, children[i], netName);
        if (name.empty())
            name = textProperty(display, children[i], XA_WM_NAME);
        std::vector<unsigned long> inner;
        if (name == title) {
            // A manager's frame may carry its client's title too (mutter 48
            // draws its frames in a client of its own): the client is
            // the innermost window of that title. A frame is shown before
            // the client in it, and until then stands for no window.
            if (levels > 1)
                collectTitled(display, children[i], title, levels - 1, inner, hiddenToo);
            if (!inner.empty())
                found.insert(found.end(), inner.begin(), inner.end());
            else if (hiddenToo || levels == 1 ||
                     !holdsTitled(display, children[i], title, levels - 1))
                found.push_back(children[i]);
        } else if (levels > 1)
            collectTitled(display, children[i], title, levels - 1, found, hiddenToo);
    }
    if (children != nullptr)
        XFree(children);
}

bool holdsTitled(Display* display, Window window, const std::string& title, int levels) {
    std::vector<unsigned long> all;
    collectTitled(display, window, title, levels, all, true);
    return !all.empty();
}

// The 32-bit items of a window's property of this type, or of any type for
// AnyPropertyType.
std::vector<unsigned long> property32(Display* display, Window window, Atom property, Atom type) {
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> items;
    if (XGetWindowProperty(display, window, property, 0, 1024, False, type, &actualType, &format,
                           &count, &after, &data) == Success &&
        data != nullptr) {
        // Xlib hands out 32-bit items as longs.
        if ((type == AnyPropertyType || actualType == type) && format == 32) {
            const auto* values = reinterpret_cast<const unsigned long*>(data);
            items.assign(values, values + count);
        }
        XFree(data);
    }
    return items;
}

} // namespace

std::vector<unsigned long> XServer::windowsTitled(const std::string& title) {
    std::vector<unsigned long> found;
    collectTitled(display_, DefaultRootWindow(display_), title, 3, found);
    return found;
}

bool XServer::screenCovered() {
    Window rootReturn = None;
    Window parentReturn = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display_, DefaultRootWindow(display_), &rootReturn, &parentReturn, &children,
                   &count) == 0)
        return false;
    bool covered = false;
    for (unsigned int i = 0; i < count && !covered; ++i) {
        XWindowAttributes attributes{};
        covered = XGetWindowAttributes(display_, children[i], &attributes) != 0 &&
                  attributes.map_state == IsViewable && attributes.x <= 0 && attributes.y <= 0 &&
                  attributes.x + attributes.width >= kScreenWidth &&
                  attributes.y + attributes.height >= kScreenHeight;
    }
    if (children != nullptr)
        XFree(children);
    return covered;
}

unsigned long XServer::waitForWindow(const std::string& title, Milliseconds timeout) {
    unsigned long window = 0;
    waitUntil(timeout, [&] {
        auto windows = windowsTitled(title);
        window = windows.empty() ? 0 : windows.front();
        return window != 0;
    });
    return window;
}

std::optional<WindowGeometry> XServer::geometry(unsigned long window) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display_, window, &attributes) == 0)
        return std::nullopt;
    int x = 0;
    int y = 0;
    Window child = None;
    if (!XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child))
        return std::nullopt;
    return WindowGeometry{x, y, attributes.width, attributes.height};
}

std::optional<Picture> XServer::grabScreen() {
    return grab(DefaultRootWindow(display_));
}

bool XServer::waitForWindowManager(Milliseconds timeout) {
    // EWMH's sign of a running manager, as the program reads it too
    // (platform/qt/x_window_manager.cpp), here through this test's own client.
    const Window root = DefaultRootWindow(display_);
    const Atom check = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
    if (!waitUntil(timeout, [&] {
            auto named = property32(display_, root, check, XA_WINDOW);
            return named.size() == 1 && property32(display_, named[0], check, XA_WINDOW) == named;
        }))
        return false;
    // openbox names its check window early in its start, and a request sent
    // before it listens is lost: the request goes again until it is answered.
    const Window probe = XCreateSimpleWindow(display_, root, 0, 0, 10, 10, 0, 0, 0);
    const Atom requestExtents = XInternAtom(display_, "_NET_REQUEST_FRAME_EXTENTS", False);
    const Atom extents = XInternAtom(display_, "_NET_FRAME_EXTENTS", False);
    const bool answered = waitUntil(timeout, [&] {
        if (!property32(display_, probe, extents, XA_CARDINAL).empty())
            return true;
        XEvent request{};
        request.xclient.type = ClientMessage;
        request.xclient.window = probe;
        request.xclient.message_type = requestExtents;
        request.xclient.format = 32;
        XSendEvent(display_, root, False, SubstructureNotifyMask | SubstructureRedirectMask,
                   &request);
        XSync(display_, False);
        return false;
    });
    XDestroyWindow(display_, probe);
    XSync(display_, False);
    return answered;
}

void XServer::claimSilentWindowManager() {
    const Window root = DefaultRootWindow(display_);
    // The check window names itself, and the root names it.
    const Window check = XCreateSimpleWindow(display_, root, 0, 0, 1, 1, 0, 0, 0);
    const Atom checkAtom = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
    for (Window named : {root, check})
        XChangeProperty(display_, named, checkAtom, XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&check), 1);
    const Atom supported[] = {XInternAtom(display_, "_NET_REQUEST_FRAME_EXTENTS", False),
                              XInternAtom(display_, "_NET_FRAME_EXTENTS", False)};
    XChangeProperty(display_, root, XInternAtom(display_, "_NET_SUPPORTED", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(supported), 2);
    XSync(display_, False);
}

unsigned long XServer::frameOf(unsigned long window) {
    const Window root = DefaultRootWindow(display_);
    for (int level = 0; level < 8; ++level) {
        Window rootReturn = None;
        Window parent = None;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display_, window, &rootReturn, &parent, &children, &count) == 0)
            return 0;
        if (children != nullptr)
            XFree(children);
        if (parent == root || parent == None)
            return window;
        window = parent;
    }
    return 0;
}

std::optional<XServer::SizeLimits> XServer::sizeLimits(unsigned long window) {
    XSizeHints hints{};
    long supplied = 0;
    if (XGetWMNormalHints(display_, window, &hints, &supplied) == 0 ||
        (hints.flags & PMinSize) == 0 || (hints.flags & PMaxSize) == 0)
        return std::nullopt;
    return SizeLimits{hints.min_width, hints.min_height, hints.max_width, hints.max_height};
}

std::vector<std::string> XServer::atomNames(unsigned long window, const std::string& property) {
    std::vector<std::string> names;
    for (unsigned long atom :
         property32(display_, window, XInternAtom(display_, property.c_str(), False), XA_ATOM)) {
        if (char* name = XGetAtomName(display_, atom)) {
            names.emplace_back(name);
            XFree(name);
        }
    }
    return names;
}

unsigned long XServer::rootWindow() {
    return DefaultRootWindow(display_);
}

std::vector<unsigned long> XServer::values32(unsigned long window, const std::string& property) {
    return property32(display_, window, XInternAtom(display_, property.c_str(), False),
                      AnyPropertyType);
}

unsigned long XServer::focusedWindow() {
    Window focused = None;
    int revert = 0;
    XGetInputFocus(display_, &focused, &revert);
    return focused == PointerRoot ? 0 : focused;
}

std::optional<Picture> XServer::grab(unsigned long window) {
    auto size = geometry(window);
    if (!size)
        return std::nullopt;
    XImage* image = XGetImage(display_, window, 0, 0, static_cast<unsigned>(size->width),
                              static_cast<unsigned>(size->height), AllPlanes, ZPixmap);
    if (image == nullptr)
        return std::nullopt;
    auto component = [](unsigned long pixel, unsigned long mask) {
        if (mask == 0)
            return std::uint8_t{0};
        while ((mask & 1) == 0) {
            mask >>= 1;
            pixel >>= 1;
        }
        return static_cast<std::uint8_t>((pixel & mask) * 255 / mask);
    };
    std::vector<Rgb> pixels;
    pixels.reserve(static_cast<std::size_t>(size->width) * size->height);
    for (int y = 0; y < size->height; ++y)
        for (int x = 0; x < size->width; ++x) {
            unsigned long pixel = XGetPixel(image, x, y);
            pixels.push_back({component(pixel, image->red_mask),
                              component(pixel, image->green_mask),
                              component(pixel, image->blue_mask)});
        }
    XDestroyImage(image);
    return Picture(size->width, size->height, std::move(pixels));
}

void XServer::sendCloseRequest(unsigned long window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, window, False, NoEventMask, &event);
    XSync(display_, False);
}

void XServer::requestWindowState(unsigned long window, const std::vector<std::string>& states,
                                 bool on) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = on ? 1 : 0;
    for (std::size_t i = 0; i < states.size() && i < 2; ++i)
        event.xclient.data.l[1 + i] =
            static_cast<long>(XInternAtom(display_, states[i].c_str(), False));
    // Sent by a pager or taskbar, on the user's behalf.
    event.xclient.data.l[3] = 2;
    XSendEvent(display_, DefaultRootWindow(display_), False,
               SubstructureNotifyMask | SubstructureRedirectMask, &event);
    XSync(display_, False);
}

bool XServer::focus(unsigned long window) {
    XSetInputFocus(display_, window, RevertToPointerRoot, CurrentTime);
    XSync(display_, False);
    Window focused = None;
    int revert = 0;
    XGetInputFocus(display_, &focused, &revert);
    return focused == window;
}

void XServer::pressKey(unsigned long keysym) {
    pressKeys({keysym});
}

void XServer::pressKeys(const std::vector<unsigned long>& keysyms) {
    std::vector<KeyCode> codes;
    for (unsigned long keysym : keysyms)
        codes.push_back(XKeysymToKeycode(display_, keysym));
    // The server queues made-up input and handles it later, possibly after
    // requests that come next, such as a close request sent as an event: so
    // each step waits until the server's keyboard shows it, by which time
    // the focused window has been sent the keys.
    auto keysAre = [&](bool down) {
        return waitUntil(kReactionTimeout, [&] {
            char keys[32] = {};
            XQueryKeymap(display_, keys);
            for (KeyCode code : codes)
                if (((keys[code / 8] >> (code % 8)) & 1) != (down ? 1 : 0))
                    return false;
            return true;
        });
    };
    for (KeyCode code : codes)
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XSync(display_, False);
    keysAre(true);
    for (auto code = codes.rbegin(); code != codes.rend(); ++code)
        XTestFakeKeyEvent(display_, *code, False, CurrentTime);
    XSync(display_, False);
    keysAre(false);
}

void XServer::movePointer(int x, int y) {
    // From a corner first, so that the window there sees the pointer enter.
    XTestFakeMotionEvent(display_, DefaultScreen(display_), kScreenWidth - 1, kScreenHeight - 1,
                         CurrentTime);
    XSync(display_, False);
    XTestFakeMotionEvent(display_, DefaultScreen(display_), x, y, CurrentTime);
    XSync(display_, False);
}

void XServer::clickHere() {
    XTestFakeButtonEvent(display_, Button1, True, CurrentTime);
    XTestFakeButtonEvent(display_, Button1, False, CurrentTime);
    XSync(display_, False);
}

void XServer::click(unsigned long window, int x, int y) {
    auto where = geometry(window);
    if (!where)
        return;
    XTestFakeMotionEvent(display_, DefaultScreen(display_), where->x + x, where->y + y,
                         CurrentTime);
    XTestFakeButtonEvent(display_, Button1, True, CurrentTime);
    XTestFakeButtonEvent(display_, Button1, False, CurrentTime);
    XSync(display_, False);
}

void XServer::noticeDrawing(unsigned long window, const WindowGeometry& part) {
    int eventBase = 0;
    int errorBase = 0;
    if (!XDamageQueryExtension(display_, &eventBase, &errorBase))
        throw std::runtime_error("the X server has no Damage extension");
    if (damage_ != 0)
        XDamageDestroy(display_, damage_);
    // Every drawing request is reported on its own, whether or not it changes
    // a pixel.
    damage_ = XDamageCreate(display_, window, XDamageReportRawRectangles);
    damagePart_ = part;
    drawn_ = false;
    // The server reports the whole window once at the start, as drawn.
    XSync(display_, False);
    while (XPending(display_) > 0) {
        XEvent event{};
        XNextEvent(display_, &event);
    }
}

bool XServer::waitUntilDrawn(Milliseconds timeout) {
    int eventBase = 0;
    int errorBase = 0;
    XDamageQueryExtension(display_, &eventBase, &errorBase);
    return waitUntil(timeout, [&] {
        while (!drawn_ && XPending(display_) > 0) {
            XEvent event{};
            XNextEvent(display_, &event);
            if (event.type != eventBase + XDamageNotify)
                continue;
            const auto& area = reinterpret_cast<const XDamageNotifyEvent&>(event).area;
            drawn_ =
                area.x < damagePart_.x + damagePart_.width && damagePart_.x < area.x + area.width &&
                area.y < damagePart_.y + damagePart_.height && damagePart_.y < area.y + area.height;
        }
        return drawn_;
    });
}

ChildProcess::Options openboxOptions(const std::string& program, const XServer& server,
                                     const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    ChildProcess::Options options;
    options.arguments = {program, "--sm-disable"};
    options.environment = {{"DISPLAY", server.displayName()},
                           {"XDG_CONFIG_HOME", folder.string()},
                           {"XDG_CACHE_HOME", folder.string()},
                           {"XDG_DATA_HOME", folder.string()}};
    options.outputFile = folder / "openbox.log";
    return options;
}

} // namespace e2e
