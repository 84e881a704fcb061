// The viewer on the desktops people use, each started without a screen:
// where a desktop keeps the window's size it is 800 x 530, where it forces
// another (tiling, a kiosk) the window takes that size with the picture at
// its top left, and it never shows its window anew or ends by itself.

#include "failure_artefacts.h"
#include "linux_viewer.h"
#include "viewer_checks.h"
#include "viewer_test.h"
#include "wayland_tools.h"
#include "x_server.h"

#include <X11/keysym.h>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace e2e {
namespace {

namespace fs = std::filesystem;

// How long a window that would be shown anew gets to show it: the loop this
// guards against made thousands of windows a second.
constexpr Milliseconds kSettleTime = 2s;

// A request that forces a size on the window, and its end.
struct ForcedSize {
    const char* name;
    std::vector<std::string> states; // EWMH _NET_WM_STATE_..., sent as a taskbar does
    std::vector<std::string> start;  // or a command to the desktop, and the one that ends it
    std::vector<std::string> end;
};

const ForcedSize kFullScreen{"full screen", {"_NET_WM_STATE_FULLSCREEN"}, {}, {}};
const ForcedSize kMaximised{
    "maximised", {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"}, {}, {}};

// An X window manager on the test's X server, with settings of its own, in a
// session of its own (a D-Bus session bus, where xfwm4 keeps its settings).
// SCRATCH in its arguments, settings and commands stands for the test's
// scratch folder.
struct XDesktop {
    const char* name;
    const char* program; // empty where it is not installed
    const char* package; // what to install for it
    std::vector<std::string> arguments;
    const char* config; // written to SCRATCH/desktop/config
    std::vector<ForcedSize> forcedSizes;
};

void PrintTo(const XDesktop& row, std::ostream* out) {
    *out << row.name;
}

std::string withScratch(std::string text, const fs::path& scratch) {
    for (std::size_t at = text.find("SCRATCH"); at != std::string::npos;
         at = text.find("SCRATCH", at))
        text.replace(at, 7, scratch.string());
    return text;
}

// Runs a command to the desktop to its end: it must end with exit code 0.
testing::AssertionResult runDesktopCommand(const std::vector<std::string>& arguments,
                                           const fs::path& scratch) {
    ChildProcess::Options options;
    for (const std::string& argument : arguments)
        options.arguments.push_back(withScratch(argument, scratch));
    options.outputFile = scratch / "command.log";
    ChildProcess run(options);
    if (run.waitForExit(kReactionTimeout) && run.exitedWith(0))
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << arguments.front() << " " << run.describeEnd() << ": " << readFile(options.outputFile);
}

// A session bus for a desktop, its socket in the test's scratch folder, where
// it goes with the folder even when the bus is killed: the default one leaves
// a socket in /tmp then. With `services` it starts the session's services on
// request, as the default one does (xfwm4 asks for its settings' service).
fs::path writeSessionBusConfig(const fs::path& scratch, bool services) {
    const fs::path config = scratch / "bus.conf";
    writeFile(config, "<busconfig><type>session</type><listen>unix:path=" +
                          (scratch / "bus").string() + "</listen><auth>EXTERNAL</auth>" +
                          (services ? "<standard_session_servicedirs/>" : "") +
                          "<policy context=\"default\">"
                          "<allow send_destination=\"*\" eavesdrop=\"true\"/>"
                          "<allow eavesdrop=\"true\"/><allow own=\"*\"/>"
                          "</policy></busconfig>\n");
    return config;
}

// The viewer as a client of the Wayland compositor at `socket`, without an X
// server, writing its protocol log, from which the rows read its sizes.
void asWaylandClient(ChildProcess::Options& options, const fs::path& socket) {
    options.setVariable("DISPLAY", "");
    options.setVariable("WAYLAND_DISPLAY", socket.string());
    options.setVariable("QT_QPA_PLATFORM", "wayland");
    options.setVariable("WAYLAND_DEBUG", "client");
}

class OnXDesktop : public LinuxViewerTest, public testing::WithParamInterface<XDesktop> {
  protected:
    void SetUp() override {
        if (std::string(GetParam().program).empty()) {
            GTEST_SKIP() << GetParam().name << " is not installed (apt-get install "
                         << GetParam().package << " dbus-daemon)";
        }
        LinuxViewerTest::SetUp();
        screenshot_.emplace(server(), kWindowTitle);
        const fs::path home = scratch() / "desktop";
        fs::create_directory(home);
        writeFile(home / "config", withScratch(GetParam().config, scratch()));
        // i3 keeps its logs in the runtime folder, else in /tmp.
        const fs::path runtime = scratch() / "desktop-runtime";
        fs::create_directory(runtime);
        fs::permissions(runtime, fs::perms::owner_all);
        ChildProcess::Options options;
        options.arguments = {DBUS_RUN_SESSION_PROGRAM,
                             "--config-file=" + writeSessionBusConfig(scratch(), true).string(),
                             "--", GetParam().program};
        for (const std::string& argument : GetParam().arguments)
            options.arguments.push_back(withScratch(argument, scratch()));
        options.environment = {{"DISPLAY", server().displayName()},
                               {"XDG_RUNTIME_DIR", runtime.string()},
                               {"HOME", home.string()},
                               {"XDG_CONFIG_HOME", home.string()},
                               {"XDG_CACHE_HOME", home.string()},
                               {"XDG_DATA_HOME", home.string()}};
        options.unsetEnvironment = {"DBUS_SESSION_BUS_ADDRESS", "WAYLAND_DISPLAY"};
        options.outputFile = scratch() / "desktop.log";
        manager_.emplace(options);
        ASSERT_TRUE(waitUntil(kStartTimeout, [&] { return managerRuns(); }))
            << GetParam().name << " did not take the screen: " << readFile(options.outputFile);
        writeFile(tablePath(), kRectangleTable);
    }
    void TearDown() override {
        screenshot_.reset();
        LinuxViewerTest::TearDown();
        manager_.reset();
    }

    // Runs a command to the desktop, such as i3-msg's, to its end.
    void command(const std::vector<std::string>& arguments) {
        ASSERT_TRUE(runDesktopCommand(arguments, scratch()));
    }

    void force(unsigned long window, const ForcedSize& size, bool on) {
        if (!size.states.empty())
            server().requestWindowState(window, size.states, on);
        else
            command(on ? size.start : size.end);
    }

  private:
    // EWMH: the manager's check window names itself.
    bool managerRuns() {
        return !server().values32(server().rootWindow(), "_NET_SUPPORTING_WM_CHECK").empty();
    }

    std::optional<ChildProcess> manager_;
    std::optional<ScreenshotOnFailure> screenshot_;
};

bool hasSize(const std::optional<WindowGeometry>& client, int width, int height) {
    return client && client->width == width && client->height == height;
}

TEST_P(OnXDesktop, KeepsThePictureAtTheTopLeftOfEverySizeTakesEndAndEndsOnClose) {
    ChildProcess& viewer = startViewer();
    const unsigned long window = waitForViewerWindow(viewer);
    ASSERT_NE(window, 0u);
    const std::vector<Pixel> firstPicture = firstPictureOfRectangle();
    EXPECT_TRUE(pixelsMatch(waitForPixels(window, firstPicture, kStartTimeout), firstPicture))
        << "at the client area's top left";
    auto client = server().geometry(window);
    ASSERT_TRUE(client);
    EXPECT_TRUE(hasSize(client, 800, 530))
        << "the client is " << client->width << " x " << client->height;
    expectBackgroundBesideThePicture(server().grab(window), client->width, client->height);

    ::usleep(static_cast<useconds_t>(kSettleTime.count() * 1000));
    EXPECT_EQ(server().windowsTitled(kWindowTitle).size(), 1u) << "windows shown anew";
    ASSERT_FALSE(viewer.exited()) << "the viewer " << viewer.describeEnd();
    ASSERT_TRUE(waitUntil(kStartTimeout, [&] { return server().focusedWindow() == window; }))
        << GetParam().name << " never gave the window the keyboard focus";
    expectKeyMovesTheMarker(window, XK_End, markerOnTheLastWaypoint());

    // Each forced size: the window takes it, or the desktop refuses and it
    // keeps its own; either way the picture is at the top left, and once the
    // forced size ends the window has its own size again.
    for (const ForcedSize& size : GetParam().forcedSizes) {
        SCOPED_TRACE(size.name);
        force(window, size, true);
        waitUntil(kReactionTimeout, [&] { return !hasSize(server().geometry(window), 800, 530); });
        client = server().geometry(window);
        ASSERT_TRUE(client);
        std::printf("%s, %s: client %d x %d\n", GetParam().name, size.name, client->width,
                    client->height);
        const std::vector<Pixel> marker = markerOnTheLastWaypoint();
        EXPECT_TRUE(pixelsMatch(waitForPixels(window, marker), marker))
            << "at the top left of the client of " << client->width << " x " << client->height;
        expectBackgroundBesideThePicture(server().grab(window), client->width, client->height);
        force(window, size, false);
        EXPECT_TRUE(waitUntil(kReactionTimeout,
                              [&] { return hasSize(server().geometry(window), 800, 530); }))
            << "the client did not get its own size back after " << size.name;
        EXPECT_EQ(server().windowsTitled(kWindowTitle).size(), 1u) << "windows shown anew";
        ASSERT_FALSE(viewer.exited()) << "the viewer " << viewer.describeEnd();
    }
    closeAndExpectExitZero(viewer, window);
}

INSTANTIATE_TEST_SUITE_P(
    Desktop, OnXDesktop,
    testing::Values(
        XDesktop{
            "openbox", OPENBOX_PROGRAM, "openbox", {"--sm-disable"}, "", {kFullScreen, kMaximised}},
        // i3 floats a window of fixed size; a command tiles it.
        XDesktop{"i3",
                 I3_PROGRAM,
                 "i3-wm",
                 {"-c", "SCRATCH/desktop/config"},
                 "font pango:DejaVu Sans 8\n"
                 "ipc-socket SCRATCH/i3.socket\n",
                 {kFullScreen,
                  {"tiled",
                   {},
                   {I3_MESSAGE_PROGRAM, "-s", "SCRATCH/i3.socket", "[title=\"^Wegpunkte$\"]",
                    "floating", "disable"},
                   {I3_MESSAGE_PROGRAM, "-s", "SCRATCH/i3.socket", "[title=\"^Wegpunkte$\"]",
                    "floating", "enable"}}}},
        XDesktop{
            "xfwm4", XFWM4_PROGRAM, "xfwm4", {"--compositor=off"}, "", {kFullScreen, kMaximised}},
        // GNOME's and KDE Plasma's window managers; both composite, with
        // Mesa's software renderer on Xvfb.
        XDesktop{"mutter_x11",
                 MUTTER_PROGRAM,
                 "mutter",
                 {"--x11", "--replace", "--sm-disable"},
                 "",
                 {kFullScreen, kMaximised}},
        XDesktop{"kwin_x11",
                 KWIN_X11_PROGRAM,
                 "kwin-x11",
                 {"--replace"},
                 "",
                 {kFullScreen, kMaximised}}),
    [](const testing::TestParamInfo<XDesktop>& info) { return std::string(info.param.name); });

// cage, a kiosk compositor: it gives its one window the whole screen. It
// refuses to run as root, so it runs as an unprivileged user, and starts the
// viewer itself. What the viewer asks of it and what it answers stand in the
// viewer's own protocol log.
class InCage : public LinuxViewerTest {
  protected:
    void SetUp() override {
        if (std::string(CAGE_PROGRAM).empty() || std::string(QT_WAYLAND_PLUGIN).empty() ||
            std::string(WTYPE_PROGRAM).empty() || std::string(GRIM_PROGRAM).empty()) {
            GTEST_SKIP() << "cage, Qt's Wayland platform, wtype or grim is not installed "
                            "(apt-get install cage qt6-wayland wtype grim)";
        }
        std::string why;
        user_ = unprivilegedUser(why);
        if (!user_)
            GTEST_SKIP() << why;
        LinuxViewerTest::SetUp();
        writeFile(tablePath(), kRectangleTable);
        for (const fs::path& path : {workDirectory(), tablePath()})
            if (::chown(path.c_str(), user_->first, user_->second) != 0)
                FAIL() << "cannot hand " << path << " to the unprivileged user";
    }

    ChildProcess::Options viewerOptions(int number, std::optional<UserAndGroup> user) override {
        ChildProcess::Options options = LinuxViewerTest::viewerOptions(number, user);
        // cage's socket in the viewer's runtime folder, where cage tells the
        // viewer to look; no X server; software rendering, no input devices.
        options.arguments.insert(options.arguments.begin(), {CAGE_PROGRAM, "--"});
        options.arguments.insert(options.arguments.begin() + 1, cageOptions_.begin(),
                                 cageOptions_.end());
        options.setVariable("DISPLAY", "");
        options.setVariable("QT_QPA_PLATFORM", "wayland");
        options.setVariable("WAYLAND_DEBUG", "client");
        options.setVariable("WLR_BACKENDS", "headless");
        options.setVariable("WLR_RENDERER", "pixman");
        options.setVariable("WLR_LIBINPUT_NO_DEVICES", "1");
        return options;
    }

    // cage's socket, in the viewer's runtime folder.
    fs::path socket() {
        for (const auto& entry : fs::directory_iterator(scratch() / "runtime-1"))
            if (entry.path().filename().string().rfind("wayland-", 0) == 0 &&
                entry.path().extension() != ".lock")
                return entry.path();
        return {};
    }

    // cage 0.1.4 aborts on SIGTERM and leaves its X display's lock in /tmp;
    // it ends by itself, and tidily, once its client has ended.
    void endCage(ChildProcess& cage) {
        const std::string pid = std::to_string(cage.pid());
        std::istringstream clients(readFile("/proc/" + pid + "/task/" + pid + "/children"));
        for (pid_t client = 0; clients >> client;)
            ::kill(client, SIGTERM);
        EXPECT_TRUE(cage.waitForExit(kExitTimeout)) << "cage did not end with its client";
    }

    std::optional<UserAndGroup> user_;
    std::vector<std::string> cageOptions_;
};

// The requests and events of the viewer's log that contain `text`.
std::vector<std::string> linesWith(const std::string& log, const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) {
        const std::size_t start = log.rfind('\n', at) + 1;
        lines.push_back(log.substr(start, log.find('\n', at) - start));
    }
    return lines;
}

// The size that the viewer's window last gave itself, "W, H", and the one
// the compositor last gave it, in the viewer's protocol log; the latter is
// the window's own size where the last configure leaves the size to it.
struct Sizes {
    std::string taken;
    std::string given;
};
Sizes lastSizes(const std::string& log) {
    Sizes sizes;
    // libwayland names an object "xdg_toplevel@29" up to 1.21 (Debian 12) and
    // "xdg_toplevel#29" from 1.22 on (Debian 13).
    for (const std::string& line : linesWith(log, "xdg_toplevel")) {
        int width = 0, height = 0;
        const std::size_t at = line.find(".configure(");
        if (at != std::string::npos &&
            std::sscanf(line.c_str() + at, ".configure(%d, %d", &width, &height) == 2)
            sizes.given =
                width > 0 ? std::to_string(width) + ", " + std::to_string(height) : "800, 530";
    }
    const auto geometries = linesWith(log, "set_window_geometry(0, 0, ");
    if (!geometries.empty()) {
        const std::string& last = geometries.back();
        const std::size_t at = last.find("(0, 0, ") + 7;
        sizes.taken = last.substr(at, last.find(')', at) - at);
    }
    return sizes;
}

bool sizeTaken(const std::string& log) {
    const Sizes sizes = lastSizes(log);
    return !sizes.given.empty() && sizes.taken == sizes.given;
}

std::string tail(const std::string& log) {
    return log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
}

// End right after start moves the marker onto the last waypoint, and the
// window then shows what it shows on Xvfb after End. `pressEnd` presses it
// as a user's keyboard does, and again until the marker moves, as it may
// reach the window late; End again changes nothing. Fatal when it fails, as
// the looks that follow would each wait in vain.
void expectEndMovesTheMarker(const std::function<testing::AssertionResult()>& pressEnd,
                             const ScreenLook& look,
                             const std::function<std::optional<WindowGeometry>()>& where,
                             const PicturesOnXvfb& onXvfb) {
    testing::AssertionResult pressed = testing::AssertionFailure();
    testing::AssertionResult moved = testing::AssertionFailure();
    const std::vector<Pixel> marker = markerOnTheLastWaypoint();
    waitUntil(kPictureTimeout, [&] {
        pressed = pressEnd();
        const std::optional<WindowGeometry> client = where();
        std::string why = "no client area found";
        if (client)
            moved = pixelsMatch(clientPicture(look(why), *client), marker);
        if (!client || !moved)
            moved = testing::AssertionFailure() << moved.message() << "\n  " << why;
        return static_cast<bool>(moved);
    });
    ASSERT_TRUE(pressed) << "End could not be pressed";
    ASSERT_TRUE(moved) << "End did not move the marker";
    ASSERT_TRUE(onXvfb.afterEnd) << "the viewer on Xvfb showed no picture after End";
    ASSERT_TRUE(waitForSamePicture(look, where, *onXvfb.afterEnd)) << "after End";
}

// End typed through wtype on the wlroots compositor at `socket`.
std::function<testing::AssertionResult()> wtypeEnd(const fs::path& socket,
                                                   const fs::path& scratch) {
    return [socket, scratch] {
        const TypedKey end = typeKey(socket, "End", scratch);
        return end.typed ? testing::AssertionSuccess()
                         : testing::AssertionFailure() << "wtype: " << end.output;
    };
}

// The client area at the screen's top left, of the size that the window
// took last: "W, H" in the viewer's protocol log.
std::optional<WindowGeometry> takenAtTopLeft(const std::string& log) {
    WindowGeometry client{};
    if (std::sscanf(lastSizes(log).taken.c_str(), "%d, %d", &client.width, &client.height) != 2)
        return std::nullopt;
    return client;
}

TEST_F(InCage, TakesTheWholeScreenWithOneWindowAndKeepsRunning) {
    ChildProcess& viewer = startViewer(user_);
    EXPECT_TRUE(waitUntil(kStartTimeout, [&] { return sizeTaken(readFile(logOf(1))); }))
        << "the window did not take cage's size; the viewer " << viewer.describeEnd();
    ::usleep(static_cast<useconds_t>(kSettleTime.count() * 1000));
    const std::string log = readFile(logOf(1));
    EXPECT_EQ(linesWith(log, ".get_toplevel(").size(), 1u)
        << "windows made; the viewer " << viewer.describeEnd();
    EXPECT_FALSE(viewer.exited()) << "the viewer " << viewer.describeEnd() << "\n" << tail(log);
    endCage(viewer);
}

// cage's version, "0.1.4", as it names itself.
std::string cageVersion() {
    ChildProcess::Options options;
    options.arguments = {CAGE_PROGRAM, "-v"};
    TemporaryDirectory folder("cage-version");
    options.outputFile = folder.path() / "version";
    ChildProcess cage(options);
    cage.waitForExit(kReactionTimeout);
    const std::string said = readFile(options.outputFile);
    const std::size_t at = said.find("version ");
    return at == std::string::npos ? said : said.substr(at + 8, said.find('\n', at) - at - 8);
}

// On the whole screen the window shows the picture that it shows on Xvfb at
// its top left, and End right after start moves the marker.
TEST_F(InCage, ShowsThePictureOfXvfbAndEndRightAfterStartMovesTheMarker) {
    // Measured with cage 0.1.4: its headless output repaints only what lies
    // within the window's first size, and it takes no keys from a test.
    if (const std::string version = cageVersion(); version.rfind("0.1.", 0) == 0)
        GTEST_SKIP() << "cage " << version
                     << " shows a stale screen without a display and has no virtual keyboard";
    // Without Qt's own title bar, as a kiosk runs it, the window is its
    // client area.
    cageOptions_ = {"-d"};
    ChildProcess& viewer = startViewer(user_);
    // The picture on Xvfb while the viewer starts.
    const std::optional<PicturesOnXvfb> onXvfb =
        picturesOnXvfb(server(), kRectangleTable, scratch());
    ASSERT_TRUE(onXvfb) << "the viewer on Xvfb did not show its pictures";
    const auto client = [&] { return takenAtTopLeft(readFile(logOf(1))); };
    ASSERT_TRUE(waitUntil(kStartTimeout, [&] { return !socket().empty(); }))
        << "cage opened no socket; it " << viewer.describeEnd();
    const fs::path cage = socket();
    ASSERT_TRUE(waitForSamePicture(grimLook(cage, scratch()), client, onXvfb->atStart))
        << "at start; the viewer " << viewer.describeEnd();
    ASSERT_NO_FATAL_FAILURE(expectEndMovesTheMarker(wtypeEnd(cage, scratch()),
                                                    grimLook(cage, scratch()), client, *onXvfb));
    endCage(viewer);
}

// sway, a tiling compositor, without a screen; like cage it refuses to run
// as root. The viewer is its client; sway's own commands (swaymsg) force
// sizes on it and close it.
class OnSway : public LinuxViewerTest {
  protected:
    void SetUp() override {
        if (std::string(SWAY_PROGRAM).empty() || std::string(QT_WAYLAND_PLUGIN).empty() ||
            std::string(WTYPE_PROGRAM).empty() || std::string(GRIM_PROGRAM).empty()) {
            GTEST_SKIP() << "sway, Qt's Wayland platform, wtype or grim is not installed "
                            "(apt-get install sway qt6-wayland wtype grim)";
        }
        std::string why;
        const std::optional<UserAndGroup> user = unprivilegedUser(why);
        if (!user)
            GTEST_SKIP() << why;
        LinuxViewerTest::SetUp();
        writeFile(tablePath(), kRectangleTable);
        runtime_ = scratch() / "sway-runtime";
        fs::create_directory(runtime_);
        fs::permissions(runtime_,
                        fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
        const fs::path config = scratch() / "sway.config";
        writeFile(config, std::string("output HEADLESS-1 resolution 1280x1024\nxwayland ") +
                              (withXwayland() ? "enable" : "disable") + "\n");
        fs::permissions(config, fs::perms::owner_all | fs::perms::others_read);
        if (::chown(runtime_.c_str(), user->first, user->second) != 0)
            FAIL() << "cannot hand " << runtime_ << " to the unprivileged user";
        ChildProcess::Options options;
        options.arguments = {SWAY_PROGRAM, "-c", config.string()};
        options.environment = {{"XDG_RUNTIME_DIR", runtime_.string()},
                               {"WLR_BACKENDS", "headless"},
                               {"WLR_RENDERER", "pixman"},
                               {"WLR_LIBINPUT_NO_DEVICES", "1"}};
        options.unsetEnvironment = {"DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS"};
        options.outputFile = scratch() / "sway.log";
        options.user = user;
        sway_.emplace(options);
        ASSERT_TRUE(waitUntil(kStartTimeout,
                              [&] {
                                  for (const auto& entry : fs::directory_iterator(runtime_)) {
                                      const std::string name = entry.path().filename().string();
                                      if (name.rfind("sway-ipc.", 0) == 0)
                                          commands_ = entry.path();
                                      else if (name.rfind("wayland-", 0) == 0 &&
                                               entry.path().extension() != ".lock")
                                          socket_ = entry.path();
                                  }
                                  return !commands_.empty() && !socket_.empty();
                              }))
            << "sway did not open its sockets: " << readFile(options.outputFile);
    }
    void TearDown() override {
        LinuxViewerTest::TearDown();
        sway_.reset();
    }

    ChildProcess::Options viewerOptions(int number, std::optional<UserAndGroup> user) override {
        ChildProcess::Options options = LinuxViewerTest::viewerOptions(number, user);
        asWaylandClient(options, socket_);
        return options;
    }

    // Xwayland takes an X display's lock in /tmp, which sway removes when it
    // ends; only the rows of X programs need it.
    virtual bool withXwayland() const { return false; }

    const fs::path& socket() const { return socket_; }
    ScreenLook look() const { return grimLook(socket_, scratch()); }
    pid_t swayProcess() const { return sway_->pid(); }
    // Where the viewer's client area is on sway's screen.
    std::optional<WindowGeometry> clientArea() {
        return swayClientArea(commands_, kWindowTitle, scratch());
    }

    // A command of sway's to the viewer's window, again while sway does not
    // know the window yet.
    void command(const std::string& what) {
        ChildProcess::Options options;
        options.arguments = {SWAY_MESSAGE_PROGRAM, "-s", commands_.string(),
                             std::string("[title=\"^") + kWindowTitle + "$\"] " + what};
        options.outputFile = scratch() / "swaymsg.log";
        EXPECT_TRUE(waitUntil(kReactionTimeout,
                              [&] {
                                  ChildProcess run(options);
                                  return run.waitForExit(kReactionTimeout) && run.exitedWith(0);
                              }))
            << "swaymsg " << what << ": " << readFile(options.outputFile);
    }

  private:
    fs::path runtime_;
    fs::path socket_;
    fs::path commands_;
    std::optional<ChildProcess> sway_;
};

// sway tiles a window that may grow (Qt 6.4's, see the program) and floats
// one of fixed size; either way the window takes each size sway gives it,
// full screen too, with the picture that it shows on Xvfb at its top left;
// End right after start moves the marker, and a close request ends the
// viewer with exit code 0.
TEST_F(OnSway, TakesEverySizeWithOneWindowAndEndsOnClose) {
    ChildProcess& viewer = startViewer();
    // The picture on Xvfb while the viewer starts.
    const std::optional<PicturesOnXvfb> onXvfb =
        picturesOnXvfb(server(), kRectangleTable, scratch());
    ASSERT_TRUE(onXvfb) << "the viewer on Xvfb did not show its pictures";
    const auto client = [&] { return clientArea(); };
    // Waits until the window has taken the size sway gave it last, which is
    // `expected` where one is given, or not the size after a "!".
    const auto takesIt = [&](const std::string& what, const std::string& expected,
                             Milliseconds timeout = kReactionTimeout) {
        const auto hasTaken = [&] {
            const std::string log = readFile(logOf(1));
            const std::string given = lastSizes(log).given;
            return sizeTaken(log) &&
                   (expected.empty() ||
                    (expected[0] == '!' ? given != expected.substr(1) : given == expected));
        };
        // Taken, and still so a moment later, when the window has had time
        // to change its mind.
        const bool taken = waitUntil(timeout, hasTaken) && (::usleep(300 * 1000), hasTaken());
        const Sizes sizes = lastSizes(readFile(logOf(1)));
        std::printf("sway, %s: given %s, taken %s\n", what.c_str(), sizes.given.c_str(),
                    sizes.taken.c_str());
        EXPECT_TRUE(taken) << what << ": sway gave " << sizes.given << ", the window took "
                           << sizes.taken << "; the viewer " << viewer.describeEnd();
        EXPECT_FALSE(viewer.exited()) << "the viewer " << viewer.describeEnd();
    };
    ASSERT_TRUE(
        waitUntil(kStartTimeout, [&] { return !lastSizes(readFile(logOf(1))).taken.empty(); }))
        << "no window on sway; the viewer " << viewer.describeEnd() << "\n"
        << tail(readFile(logOf(1)));
    // The first size is part of the start (its first sizing took over 5 s at
    // load 50).
    takesIt("at start", "", kStartTimeout);
    ASSERT_TRUE(waitForSamePicture(look(), client, onXvfb->atStart)) << "at start";
    ASSERT_NO_FATAL_FAILURE(
        expectEndMovesTheMarker(wtypeEnd(socket(), scratch()), look(), client, *onXvfb));
    // Qt 6.4's window may grow, and sway tiles it; a later Qt's has a fixed
    // size, and sway floats it.
    const char* floating = "800, 530";
    const char* tiled = "!800, 530";
    const std::pair<const char*, const char*> steps[] = {
        {"fullscreen enable", "1280, 1024"},
        {"fullscreen disable", "!1280, 1024"},
        {"floating toggle", QT_BEFORE_6_5 ? floating : tiled},
        {"floating toggle", QT_BEFORE_6_5 ? tiled : floating}};
    for (const auto& [what, expected] : steps) {
        command(what);
        takesIt(what, expected);
        // The picture where the size is known: full screen and floating.
        if (expected[0] != '!') {
            EXPECT_TRUE(waitForSamePicture(look(), client, *onXvfb->afterEnd)) << what;
        }
    }
    EXPECT_EQ(linesWith(readFile(logOf(1)), ".get_toplevel(").size(), 1u) << "windows made";
    command("kill");
    EXPECT_TRUE(viewer.waitForExit(kExitTimeout) && viewer.exitedWith(0))
        << "the viewer " << viewer.describeEnd();
}

// A desktop's Wayland compositor, in a session of its own: runtime folder,
// home and a D-Bus session bus at SCRATCH/bus, where its commands reach it.
// It runs without a screen, or, where the test reads its pixels, shows its
// screen in a window as large as the screen of an X server of its own, as
// it shows itself on an X desktop (without a screen, neither shows its
// screen to a test). SCRATCH in its arguments and commands stands for the
// test's scratch folder.
struct WaylandDesktop {
    const char* name;
    const char* program; // empty where it is not installed
    const char* package;
    std::vector<std::string> arguments;
    std::vector<std::string> withoutScreen; // more arguments, without a screen
    std::vector<std::string> onAnXServer;   // or with its screen on an X server
    std::vector<std::pair<std::string, std::string>> environment; // empty: unset
    // Its settings: a file in its home folder and what it holds, or none.
    std::pair<const char*, const char*> settings;
    // Run from a copy in the scratch folder: a copy carries no file
    // capabilities, which a container's bounding set may not grant (exec
    // then fails with EPERM). The copy keeps the program's name, as kwin's
    // own Qt platform starts only in a program named kwin_wayland.
    bool fromCopy;
    std::vector<ForcedSize> forcedSizes;
    std::vector<std::string> close; // empty where no close request can be made
    // A command that presses End; empty where the key goes to the
    // compositor's window on its X server, as a user's keyboard there does.
    std::vector<std::string> end;
    // Whether its desktop is as black as the X server's bare screen, which
    // its window shows until it has drawn its first picture.
    bool blackDesktop;
};

void PrintTo(const WaylandDesktop& row, std::ostream* out) {
    *out << row.name;
}

class OnWaylandDesktop : public LinuxViewerTest,
                         public testing::WithParamInterface<WaylandDesktop> {
  protected:
    void SetUp() override {
        if (std::string(GetParam().program).empty() || std::string(QT_WAYLAND_PLUGIN).empty()) {
            GTEST_SKIP() << GetParam().name << " or Qt's Wayland platform is not installed "
                         << "(apt-get install " << GetParam().package
                         << " qt6-wayland dbus-daemon dbus-bin)";
        }
        LinuxViewerTest::SetUp();
        writeFile(tablePath(), kRectangleTable);
        const fs::path home = scratch() / "desktop";
        runtime_ = scratch() / "desktop-runtime";
        fs::create_directory(home);
        fs::create_directory(runtime_);
        fs::permissions(runtime_, fs::perms::owner_all);
        if (const auto [path, text] = GetParam().settings; path != nullptr) {
            fs::create_directories((home / path).parent_path());
            writeFile(home / path, text);
        }
        std::optional<Picture> bare;
        if (onAnXServer()) {
            screen_.emplace(scratch() / "desktop-screen.log");
            bare = screen_->grabScreen();
        }
        fs::path program = GetParam().program;
        if (GetParam().fromCopy) {
            fs::copy_file(program, scratch() / program.filename());
            program = scratch() / program.filename();
        }
        ChildProcess::Options options;
        // A session bus that starts no services.
        options.arguments = {DBUS_RUN_SESSION_PROGRAM,
                             "--config-file=" + writeSessionBusConfig(scratch(), false).string(),
                             "--", program.string()};
        for (const std::string& argument : GetParam().arguments)
            options.arguments.push_back(withScratch(argument, scratch()));
        for (const std::string& argument :
             onAnXServer() ? GetParam().onAnXServer : GetParam().withoutScreen)
            options.arguments.push_back(argument);
        options.environment = {{"DISPLAY", onAnXServer() ? screen_->displayName() : ""},
                               {"XDG_RUNTIME_DIR", runtime_.string()},
                               {"HOME", home.string()},
                               {"XDG_CONFIG_HOME", home.string()},
                               {"XDG_CACHE_HOME", home.string()},
                               {"XDG_DATA_HOME", home.string()}};
        options.unsetEnvironment = {"WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS"};
        for (const auto& [name, value] : GetParam().environment)
            options.setVariable(name, value);
        options.outputFile = scratch() / "desktop.log";
        compositor_.emplace(options);
        ASSERT_TRUE(waitUntil(kStartTimeout,
                              [&] {
                                  for (const auto& entry : fs::directory_iterator(runtime_)) {
                                      const std::string name = entry.path().filename().string();
                                      if (name.rfind("wayland-", 0) == 0 &&
                                          entry.path().extension() != ".lock")
                                          socket_ = entry.path();
                                  }
                                  return !socket_.empty();
                              }))
            << GetParam().name << " did not open its socket: " << readFile(options.outputFile);
        if (!onAnXServer())
            return;
        // The desktop without the viewer, once its window covers the screen
        // and it has drawn it (a window that it has yet to draw shows the
        // bare screen), and it has stayed so for a moment.
        ASSERT_TRUE(waitUntil(kStartTimeout,
                              [&] {
                                  const std::optional<Picture> before = screen_->grabScreen();
                                  ::usleep(500 * 1000);
                                  desktop_ = screen_->grabScreen();
                                  return screen_->screenCovered() && before && desktop_ &&
                                         *before == *desktop_ &&
                                         (GetParam().blackDesktop || *desktop_ != bare);
                              }))
            << GetParam().name << " did not show its screen: " << readFile(options.outputFile);
    }
    void TearDown() override {
        LinuxViewerTest::TearDown();
        compositor_.reset();
        screen_.reset();
    }

    virtual bool onAnXServer() const { return false; }

    ChildProcess::Options viewerOptions(int number, std::optional<UserAndGroup> user) override {
        ChildProcess::Options options = LinuxViewerTest::viewerOptions(number, user);
        asWaylandClient(options, socket_);
        return options;
    }

    // Runs a command to the desktop to its end.
    void command(const std::vector<std::string>& arguments) {
        ASSERT_TRUE(runDesktopCommand(arguments, scratch()));
    }

    ScreenLook look() {
        return [this](std::string& why) {
            std::optional<Picture> screen = screen_->grabScreen();
            if (!screen)
                why = "the X server that shows the compositor's screen could not be read";
            return screen;
        };
    }
    testing::AssertionResult pressEnd() {
        if (!GetParam().end.empty())
            return runDesktopCommand(GetParam().end, scratch());
        screen_->pressKey(XK_End);
        return testing::AssertionSuccess();
    }
    // The viewer's client area on the screen, where the window has its own
    // size: within the rows and columns where much of the screen differs
    // from the desktop without the viewer. Neither the pointer, which mutter
    // draws once a client is there, nor mutter's background, whose dither
    // differs by a step or two with each repaint, counts.
    std::optional<WindowGeometry> clientArea() {
        const std::optional<Picture> screen = screen_->grabScreen();
        if (!screen || screen->width() != desktop_->width() ||
            screen->height() != desktop_->height())
            return std::nullopt;
        std::vector<int> inColumn(static_cast<std::size_t>(screen->width()));
        std::vector<int> inRow(static_cast<std::size_t>(screen->height()));
        for (int y = 0; y < screen->height(); ++y)
            for (int x = 0; x < screen->width(); ++x)
                if (farApart(screen->at(x, y), desktop_->at(x, y))) {
                    ++inColumn[static_cast<std::size_t>(x)];
                    ++inRow[static_cast<std::size_t>(y)];
                }
        constexpr int kMuch = 100;
        const auto span = [](const std::vector<int>& counts) {
            const auto first =
                std::find_if(counts.begin(), counts.end(), [](int count) { return count > kMuch; });
            const auto last = std::find_if(counts.rbegin(), counts.rend(),
                                           [](int count) { return count > kMuch; });
            return std::pair{static_cast<int>(first - counts.begin()),
                             static_cast<int>(counts.rend() - last)};
        };
        const auto [left, right] = span(inColumn);
        const auto [top, bottom] = span(inRow);
        if (left >= right || top >= bottom)
            return std::nullopt;
        // The window at its own size: the client of 800 x 530 within a frame
        // of equal sides and bottom and a title bar, whether Qt or the
        // compositor draws it.
        const int side = (right - left - 800) / 2;
        return WindowGeometry{left + side, bottom - side - 530, 800, 530};
    }

  private:
    static bool farApart(Rgb one, Rgb other) {
        constexpr int kDither = 8;
        return std::abs(one.red - other.red) > kDither ||
               std::abs(one.green - other.green) > kDither ||
               std::abs(one.blue - other.blue) > kDither;
    }

    fs::path runtime_;
    fs::path socket_;
    std::optional<XServer> screen_;
    std::optional<Picture> desktop_;
    std::optional<ChildProcess> compositor_;
};

// The window's size once it has taken the one the compositor gave it last,
// where a configure that leaves the size to the window gives it `own`.
std::optional<std::string> sizeTakenAsGiven(const std::string& log, const std::string& own) {
    const Sizes sizes = lastSizes(log);
    const bool leftToTheWindow = sizes.given == "800, 530";
    if (sizes.taken.empty() ||
        (sizes.taken != sizes.given && !(leftToTheWindow && sizes.taken == own)))
        return std::nullopt;
    return sizes.taken;
}

TEST_P(OnWaylandDesktop, TakesEverySizeWithOneWindowGetsItsOwnBackAndEndsOnClose) {
    ChildProcess& viewer = startViewer();
    // The window's own size, as the compositor leaves it to the window:
    // 800 x 530, or with Qt's own title bar where the compositor draws none.
    ASSERT_TRUE(
        waitUntil(kStartTimeout, [&] { return !lastSizes(readFile(logOf(1))).taken.empty(); }))
        << "no window on " << GetParam().name << "; the viewer " << viewer.describeEnd() << "\n"
        << tail(readFile(logOf(1)));
    ::usleep(static_cast<useconds_t>(kSettleTime.count() * 1000));
    const std::string own = lastSizes(readFile(logOf(1))).taken;
    std::printf("%s, at start: %s\n", GetParam().name, own.c_str());
    EXPECT_TRUE(own == "800, 530" || own == "806, 563") << "the window took " << own;
    ASSERT_FALSE(viewer.exited()) << "the viewer " << viewer.describeEnd();

    // Each forced size: the window takes it, or the desktop refuses and it
    // keeps its own; once it ends the window has its own size again.
    for (const ForcedSize& size : GetParam().forcedSizes) {
        SCOPED_TRACE(size.name);
        command(size.start);
        waitUntil(kReactionTimeout, [&] {
            const auto taken = sizeTakenAsGiven(readFile(logOf(1)), own);
            return taken && *taken != own;
        });
        ::usleep(300 * 1000); // time to change its mind
        const std::string log = readFile(logOf(1));
        const Sizes sizes = lastSizes(log);
        std::printf("%s, %s: given %s, taken %s\n", GetParam().name, size.name, sizes.given.c_str(),
                    sizes.taken.c_str());
        EXPECT_TRUE(sizeTakenAsGiven(log, own))
            << GetParam().name << " gave " << sizes.given << ", the window took " << sizes.taken;
        command(size.end);
        EXPECT_TRUE(waitUntil(kReactionTimeout,
                              [&] { return sizeTakenAsGiven(readFile(logOf(1)), own) == own; }))
            << "the window did not get its own size back: it took "
            << lastSizes(readFile(logOf(1))).taken;
        ASSERT_FALSE(viewer.exited()) << "the viewer " << viewer.describeEnd();
    }
    EXPECT_EQ(linesWith(readFile(logOf(1)), ".get_toplevel(").size(), 1u) << "windows made";
    if (GetParam().close.empty())
        return;
    command(GetParam().close);
    // mutter's remote keys can be lost on a busy machine (seen on 2 busy
    // processors): a close request that did not reach the window is made
    // once more; a second one is nothing to a window that is already gone.
    if (!viewer.waitForExit(kReactionTimeout))
        command(GetParam().close);
    EXPECT_TRUE(viewer.waitForExit(kExitTimeout) && viewer.exitedWith(0))
        << "the viewer " << viewer.describeEnd();
}

// With its screen on an X server, where the test reads it.
class ShownOnWaylandDesktop : public OnWaylandDesktop {
  protected:
    bool onAnXServer() const override { return true; }
};

// The window shows the picture that it shows on Xvfb at the top left of its
// client area, and End right after start moves the marker.
TEST_P(ShownOnWaylandDesktop, ShowsThePictureOfXvfbAndEndRightAfterStartMovesTheMarker) {
    ChildProcess& viewer = startViewer();
    // The picture on Xvfb while the viewer starts.
    const std::optional<PicturesOnXvfb> onXvfb =
        picturesOnXvfb(server(), kRectangleTable, scratch());
    ASSERT_TRUE(onXvfb) << "the viewer on Xvfb did not show its pictures";
    const auto client = [&] { return clientArea(); };
    ASSERT_TRUE(waitForSamePicture(look(), client, onXvfb->atStart))
        << "at start; the viewer " << viewer.describeEnd();
    ASSERT_NO_FATAL_FAILURE(
        expectEndMovesTheMarker([&] { return pressEnd(); }, look(), client, *onXvfb));
    EXPECT_FALSE(viewer.exited()) << "the viewer " << viewer.describeEnd();
}

// The viewer as an X program on sway's Xwayland, as a user of a Wayland
// desktop gets it with QT_QPA_PLATFORM=xcb: sway's X window manager floats a
// window of fixed size.
class OnSwayThroughXwayland : public OnSway {
  protected:
    void SetUp() override {
        if (std::string(XWAYLAND_PROGRAM).empty())
            GTEST_SKIP() << "Xwayland is not installed (apt-get install xwayland)";
        std::string why;
        user_ = unprivilegedUser(why);
        OnSway::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Xwayland lets in the user it runs as, sway's.
        for (const fs::path& path : {workDirectory(), tablePath()})
            if (::chown(path.c_str(), user_->first, user_->second) != 0)
                FAIL() << "cannot hand " << path << " to the unprivileged user";
        swayPid_ = swayProcess();
        waitUntil(kStartTimeout, [&] { return !(display_ = xDisplay()).empty(); });
    }
    void TearDown() override {
        OnSway::TearDown();
        // sway removes its X display's lock and socket as it ends, unless it
        // was ended while Xwayland started (seen once, after a failed test).
        if (!display_.empty() && lockOwner(display_.substr(1)) == swayPid_) {
            fs::remove("/tmp/.X" + display_.substr(1) + "-lock");
            fs::remove("/tmp/.X11-unix/X" + display_.substr(1));
        }
    }
    bool withXwayland() const override { return true; }

    ChildProcess::Options viewerOptions(int number, std::optional<UserAndGroup> user) override {
        ChildProcess::Options options = LinuxViewerTest::viewerOptions(number, user);
        options.setVariable("DISPLAY", display_);
        options.setVariable("QT_QPA_PLATFORM", "xcb");
        return options;
    }

    // The process that holds the lock of X display `number` in /tmp.
    static pid_t lockOwner(const std::string& number) {
        std::istringstream lock(readFile("/tmp/.X" + number + "-lock"));
        pid_t owner = 0;
        return lock >> owner ? owner : 0;
    }
    // sway's X display, ":N".
    std::string xDisplay() {
        for (const auto& entry : fs::directory_iterator("/tmp")) {
            int number = -1;
            if (std::sscanf(entry.path().filename().c_str(), ".X%d-lock", &number) == 1 &&
                lockOwner(std::to_string(number)) == swayPid_)
                return ":" + std::to_string(number);
        }
        return "";
    }

    std::optional<UserAndGroup> user_;
    pid_t swayPid_ = 0;
    std::string display_;
};

TEST_F(OnSwayThroughXwayland, FloatsAtItsSizeTakesEndAndFullScreenAndEndsOnClose) {
    ASSERT_FALSE(display_.empty()) << "sway named no X display";
    ChildProcess& viewer = startViewer(user_);
    // The picture on Xvfb while the viewer starts.
    const std::optional<PicturesOnXvfb> onXvfb =
        picturesOnXvfb(server(), kRectangleTable, scratch());
    ASSERT_TRUE(onXvfb) << "the viewer on Xvfb did not show its pictures";
    const auto client = [&] { return clientArea(); };
    const auto hasSize = [&](int width, int height) {
        const std::optional<WindowGeometry> area = clientArea();
        return area && area->width == width && area->height == height;
    };
    const auto size = [&] {
        const std::optional<WindowGeometry> area = clientArea();
        return area ? std::to_string(area->width) + " x " + std::to_string(area->height)
                    : std::string("gone");
    };
    ASSERT_TRUE(waitUntil(kStartTimeout, [&] { return clientArea().has_value(); }))
        << "no window on sway; the viewer " << viewer.describeEnd();
    EXPECT_TRUE(waitUntil(kReactionTimeout, [&] { return hasSize(800, 530); }))
        << "the client is " << size();
    ASSERT_TRUE(waitForSamePicture(look(), client, onXvfb->atStart)) << "at start";
    ASSERT_NO_FATAL_FAILURE(
        expectEndMovesTheMarker(wtypeEnd(socket(), scratch()), look(), client, *onXvfb));
    const std::tuple<const char*, int, int> steps[] = {{"fullscreen enable", 1280, 1024},
                                                       {"fullscreen disable", 800, 530}};
    for (const auto& [what, width, height] : steps) {
        command(what);
        EXPECT_TRUE(waitUntil(kReactionTimeout, [&] { return hasSize(width, height); }))
            << what << ": the client is " << size();
        EXPECT_TRUE(waitForSamePicture(look(), client, *onXvfb->afterEnd)) << what;
        EXPECT_FALSE(viewer.exited()) << "the viewer " << viewer.describeEnd();
    }
    command("kill");
    EXPECT_TRUE(viewer.waitForExit(kExitTimeout) && viewer.exitedWith(0))
        << "the viewer " << viewer.describeEnd();
}

// Runs a statement of kwin's scripting on the viewer's window `w`, through
// kwin's session bus; sh -c this, with dbus-send, the scratch folder and the
// statement.
constexpr const char* kKWinScript = R"(
dbus_send="$1" scratch="$2"
n=$(ls "$scratch" | grep -c '^request')
file="$scratch/request$n.js"
# kwin 5 lists windows with clientList(), kwin 6 with windowList().
printf 'for (const w of (workspace.windowList ? workspace.windowList() : workspace.clientList()))\n    if (w.caption === "Wegpunkte") { %s; }\n' "$3" >"$file"
kwin() { "$dbus_send" --bus="unix:path=$scratch/bus" --print-reply=literal --dest=org.kde.KWin "$@"; }
set -- $(kwin /Scripting org.kde.kwin.Scripting.loadScript string:"$file" string:"request$n")
[ "$1" = int32 ] || exit 1
# kwin 5 names the script's object /ID, kwin 6 /Scripting/ScriptID.
kwin "/$2" org.kde.kwin.Script.run 2>/dev/null || kwin "/Scripting/Script$2" org.kde.kwin.Script.run
)";

std::vector<std::string> kwinScript(const char* statement) {
    return {"/bin/sh", "-c", kKWinScript, "sh", DBUS_SEND_PROGRAM, "SCRATCH", statement};
}

// Keys pressed on mutter, X keysyms in hex, a chord joined by '+'.
std::vector<std::string> mutterKeys(const char* keys) {
    return {REMOTE_KEYS_PROGRAM, "unix:path=SCRATCH/bus", keys};
}

// mutter, GNOME's compositor, draws no title bars for Wayland clients, so Qt
// draws its own. Without GNOME's shell it has no command interface: its
// requests come as its keys (Super+Up and Super+Down, Super+F as set here,
// Alt+F4, End), pressed through its remote desktop interface. Nested, it
// shows its screen in a window on DISPLAY, of the size that
// MUTTER_DEBUG_DUMMY_MODE_SPECS gives (else 800 x 600).
std::vector<WaylandDesktop> waylandDesktops() {
    return {WaylandDesktop{
                "mutter",
                std::string(REMOTE_KEYS_PROGRAM).empty() ? "" : MUTTER_PROGRAM,
                "mutter libglib2.0-dev",
                {"--wayland", "--no-x11"},
                {"--headless", "--virtual-monitor", "1280x1024"},
                {"--nested"},
                {{"GSETTINGS_BACKEND", "keyfile"}, {"MUTTER_DEBUG_DUMMY_MODE_SPECS", "1280x1024"}},
                {"glib-2.0/settings/keyfile", "[org/gnome/desktop/wm/keybindings]\n"
                                              "toggle-fullscreen=['<Super>f']\n"},
                false,
                {{"maximised", {}, mutterKeys("ffeb+ff52"), mutterKeys("ffeb+ff54")},
                 {"full screen", {}, mutterKeys("ffeb+66"), mutterKeys("ffeb+66")}},
                mutterKeys("ffe9+ffc1"),
                mutterKeys("ff57"),
                false},
            WaylandDesktop{
                "kwin",
                KWIN_WAYLAND_PROGRAM,
                "kwin-wayland kwin-style-breeze",
                {"--width", "1280", "--height", "1024", "--no-lockscreen", "--no-global-shortcuts"},
                {"--virtual"},
                {},
                // With DISPLAY set and no backend named, kwin shows its screen
                // in a window there and takes the keys sent to that window;
                // it draws with QPainter, in software. Without Plasma's shell
                // its desktop is black.
                {{"QT_QPA_PLATFORM", ""}, {"KWIN_COMPOSE", "Q"}},
                {},
                true,
                {{"maximised",
                  {},
                  kwinScript("w.setMaximize(true, true)"),
                  kwinScript("w.setMaximize(false, false)")},
                 {"full screen",
                  {},
                  kwinScript("w.fullScreen = true"),
                  kwinScript("w.fullScreen = false")}},
                kwinScript("w.closeWindow()"),
                {},
                true}};
}

std::string rowName(const testing::TestParamInfo<WaylandDesktop>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Desktop, OnWaylandDesktop, testing::ValuesIn(waylandDesktops()), rowName);
INSTANTIATE_TEST_SUITE_P(Desktop, ShownOnWaylandDesktop, testing::ValuesIn(waylandDesktops()),
                         rowName);

} // namespace
} // namespace e2e
