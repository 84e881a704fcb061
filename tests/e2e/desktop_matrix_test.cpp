// The viewer on the desktops people use, each started without a screen:
// where a desktop keeps the window's size it is 800 x 530, where it forces
// another (tiling, a kiosk) the window takes that size with the picture at
// its top left, and it never shows its window anew or ends by itself.

#include "linux_viewer.h"
#include "viewer_checks.h"
#include "viewer_test.h"
#include "x_server.h"

#include <X11/keysym.h>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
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

class OnXDesktop : public LinuxViewerTest, public testing::WithParamInterface<XDesktop> {
  protected:
    void SetUp() override {
        if (std::string(GetParam().program).empty()) {
            GTEST_SKIP() << GetParam().name << " is not installed (apt-get install "
                         << GetParam().package << " dbus-daemon)";
        }
        LinuxViewerTest::SetUp();
        const fs::path home = scratch() / "desktop";
        fs::create_directory(home);
        writeFile(home / "config", withScratch(GetParam().config, scratch()));
        ChildProcess::Options options;
        options.arguments = {DBUS_RUN_SESSION_PROGRAM, "--", GetParam().program};
        for (const std::string& argument : GetParam().arguments)
            options.arguments.push_back(withScratch(argument, scratch()));
        options.environment = {{"DISPLAY", server().displayName()},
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
        LinuxViewerTest::TearDown();
        manager_.reset();
    }

    // Runs a command to the desktop, such as i3-msg's, to its end.
    void command(const std::vector<std::string>& arguments) {
        ChildProcess::Options options;
        for (const std::string& argument : arguments)
            options.arguments.push_back(withScratch(argument, scratch()));
        options.outputFile = scratch() / "command.log";
        ChildProcess run(options);
        ASSERT_TRUE(run.waitForExit(kReactionTimeout) && run.exitedWith(0))
            << arguments.front() << " " << run.describeEnd() << ": "
            << readFile(options.outputFile);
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
            "xfwm4", XFWM4_PROGRAM, "xfwm4", {"--compositor=off"}, "", {kFullScreen, kMaximised}}),
    [](const testing::TestParamInfo<XDesktop>& info) { return std::string(info.param.name); });

// cage, a kiosk compositor: it gives its one window the whole screen. It
// refuses to run as root, so it runs as an unprivileged user, and starts the
// viewer itself. What the viewer asks of it and what it answers stand in the
// viewer's own protocol log.
class InCage : public LinuxViewerTest {
  protected:
    void SetUp() override {
        if (std::string(CAGE_PROGRAM).empty() || std::string(QT_WAYLAND_PLUGIN).empty()) {
            GTEST_SKIP() << "cage or Qt's Wayland platform is not installed "
                            "(apt-get install cage qt6-wayland)";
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
        options.setVariable("DISPLAY", "");
        options.setVariable("QT_QPA_PLATFORM", "wayland");
        options.setVariable("WAYLAND_DEBUG", "client");
        options.setVariable("WLR_BACKENDS", "headless");
        options.setVariable("WLR_RENDERER", "pixman");
        options.setVariable("WLR_LIBINPUT_NO_DEVICES", "1");
        return options;
    }

    std::optional<UserAndGroup> user_;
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

TEST_F(InCage, TakesTheWholeScreenWithOneWindowAndKeepsRunning) {
    ChildProcess& viewer = startViewer(user_);
    const auto sizeTaken = [&] {
        const std::string log = readFile(logOf(1));
        const auto configures = linesWith(log, "xdg_toplevel@");
        std::string forced;
        for (const std::string& line : configures) {
            int width = 0, height = 0;
            const std::size_t at = line.find(".configure(");
            if (at != std::string::npos &&
                std::sscanf(line.c_str() + at, ".configure(%d, %d", &width, &height) == 2 &&
                width > 0)
                forced = std::to_string(width) + ", " + std::to_string(height);
        }
        const auto geometries = linesWith(log, "set_window_geometry(0, 0, ");
        return !forced.empty() && !geometries.empty() &&
               geometries.back().find("(0, 0, " + forced + ")") != std::string::npos;
    };
    EXPECT_TRUE(waitUntil(kStartTimeout, sizeTaken))
        << "the window did not take cage's size; the viewer " << viewer.describeEnd();
    ::usleep(static_cast<useconds_t>(kSettleTime.count() * 1000));
    const std::string log = readFile(logOf(1));
    EXPECT_EQ(linesWith(log, ".get_toplevel(").size(), 1u)
        << "windows made; the viewer " << viewer.describeEnd();
    EXPECT_FALSE(viewer.exited()) << "the viewer " << viewer.describeEnd() << "\n"
                                  << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
}

} // namespace
} // namespace e2e
