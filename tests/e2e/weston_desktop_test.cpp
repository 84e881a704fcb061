// The Linux program on a Wayland desktop, weston: beside it with an X server
// of the desktop's own, on Wayland alone, and maximised there by weston's key
// or by the button of Qt's own title bar. What weston's clients ask of it and
// what it answers stand in its protocol log.

#include "accessibility_bus.h"
#include "linux_viewer.h"
#include "viewer_checks.h"
#include "viewer_test.h"
#include "wayland_tools.h"
#include "x_server.h"

#include <X11/keysym.h>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <iostream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace e2e {
namespace {

namespace fs = std::filesystem;

// weston for one test, its socket in a runtime folder of its own; with the
// test, the viewers end first, so that none sees its compositor go. Where it
// draws its screen into a window on the test's X server, keys and clicks
// reach it as a user's would, and a screen reader's buses are there too; the
// viewer itself reaches only weston, or X as well where the test says.
class OnWestonDesktop : public LinuxViewerTest {
  protected:
    static constexpr int kScreenWidth = 1024;
    static constexpr int kScreenHeight = 768;

    // Set in a test's constructor: weston's screen on the X server, with a
    // screen reader listening, instead of no screen.
    void showTheScreenOnX() { screenOnX_ = true; }

    void SetUp() override {
        if (std::string(WESTON_PROGRAM).empty() || std::string(QT_WAYLAND_PLUGIN).empty()) {
            GTEST_SKIP() << "weston or Qt's Wayland platform is not installed "
                            "(apt-get install weston qt6-wayland)";
        }
        if (screenOnX_ && std::string(ATSPI_PROBE_PROGRAM).empty()) {
            GTEST_SKIP() << "the AT-SPI probe was not built (apt-get install libatspi2.0-dev "
                            "at-spi2-core dbus-daemon)";
        }
        LinuxViewerTest::SetUp();
        if (screenOnX_)
            bus_.emplace(scratch() / "a11y", server().displayName());
        startWeston();
        if (screenOnX_) {
            // Keys go where the pointer is, weston's screen, as nothing else
            // manages the X server's focus.
            server().movePointer(kPointerAside.first, kPointerAside.second);
        }
    }
    void TearDown() override {
        if (HasFailure() && weston_) {
            // A stream, as GCC 12 warns falsely on chains of operator+ that
            // start with a literal.
            std::ostringstream text;
            text << "--- weston's output ---\n"
                 << readFile(scratch() / "weston.out") << "--- weston's log ---\n"
                 << log() << "--- end ---\n";
            std::cerr << text.str();
        }
        LinuxViewerTest::TearDown();
        bus_.reset();
        weston_.reset();
    }

    // As a Wayland desktop starts viewers from now on: its X server only
    // `withX`, and Qt's platform left to the program unless the user chose one.
    void startViewersOnDesktop(bool withX, const std::string& chosenPlatform = "") {
        withX_ = withX;
        chosenPlatform_ = chosenPlatform;
    }

    ChildProcess::Options viewerOptions(int number, std::optional<UserAndGroup> user) override {
        ChildProcess::Options options = LinuxViewerTest::viewerOptions(number, user);
        if (bus_)
            for (const auto& entry : bus_->environment())
                options.environment.push_back(entry);
        options.setVariable("WAYLAND_DISPLAY", socket_.string());
        options.setVariable("DISPLAY", withX_ ? server().displayName() : "");
        options.setVariable("QT_QPA_PLATFORM", chosenPlatform_);
        return options;
    }

    AccessibilityBus& bus() { return *bus_; }
    std::string log() const { return readFile(scratch() / "weston.log"); }

    // Where the pointer rests while the test does not use it: on weston's
    // screen, away from the window.
    static constexpr std::pair<int, int> kPointerAside{1000, 740};

  private:
    void startWeston() {
        const fs::path runtime = scratch() / "weston-runtime";
        fs::create_directories(runtime);
        fs::permissions(runtime, fs::perms::owner_all);
        ChildProcess::Options options;
        options.arguments = {WESTON_PROGRAM};
        if (screenOnX_) {
            for (const std::string& argument :
                 {std::string("--backend=x11-backend.so"), std::string("--use-pixman"),
                  "--width=" + std::to_string(kScreenWidth),
                  "--height=" + std::to_string(kScreenHeight)})
                options.arguments.push_back(argument);
        } else {
            options.arguments.emplace_back("--backend=headless-backend.so");
        }
        for (const char* argument : {"--socket=wayland-test", "--idle-time=0"})
            options.arguments.emplace_back(argument);
        options.arguments.push_back("--log=" + (scratch() / "weston.log").string());
        options.arguments.emplace_back("--logger-scopes=log,proto");
        options.environment = {{"XDG_RUNTIME_DIR", runtime.string()}};
        options.setVariable("DISPLAY", screenOnX_ ? server().displayName() : "");
        options.setVariable("WAYLAND_DISPLAY", "");
        options.outputFile = scratch() / "weston.out";
        weston_.emplace(options);
        socket_ = runtime / "wayland-test";
        if (!waitUntil(kStartTimeout, [&] { return fs::exists(socket_); }))
            throw std::runtime_error("weston did not open its socket: " +
                                     readFile(options.outputFile));
    }

    bool screenOnX_ = false;
    bool withX_ = true;
    std::string chosenPlatform_;
    std::optional<AccessibilityBus> bus_;
    std::optional<ChildProcess> weston_;
    fs::path socket_;
};

// Beside weston without a screen, as on a Wayland desktop that runs X
// programs through an X server of its own: the window goes to X where there
// is one, so that it is centred and framed as there; on Wayland alone, or
// when the user asks Qt for Wayland, it goes to Wayland.
class BesideWayland : public OnWestonDesktop {
  protected:
    // Waits until a window with the viewer's title has come up on Wayland.
    bool waitForWaylandWindow() {
        const std::string titled = std::string("set_title(\"") + kWindowTitle + "\")";
        return waitUntil(kStartTimeout, [&] { return log().find(titled) != std::string::npos; });
    }
};

TEST_F(BesideWayland, WithAnXServerTooTheWindowGoesToXCentred) {
    startViewersOnDesktop(true);
    expectWindowAtResolution(kUsualResolution);
}

// Without an X server, and where the user asks Qt for Wayland, the window
// comes up there at its size, as its least (and its largest from Qt 6.5 on);
// there the compositor places it.
struct WaylandCase {
    const char* name;
    bool withX;
    const char* chosenPlatform;
};

void PrintTo(const WaylandCase& row, std::ostream* out) {
    *out << row.name;
}

class OnWayland : public BesideWayland, public testing::WithParamInterface<WaylandCase> {};

TEST_P(OnWayland, TheWindowComesUpThereWithAFixedSize) {
    writeFile(tablePath(), kRectangleTable);
    startViewersOnDesktop(GetParam().withX, GetParam().chosenPlatform);
    ChildProcess& viewer = startViewer();
    ASSERT_TRUE(waitForWaylandWindow())
        << "no window on Wayland; the viewer " << viewer.describeEnd() << "\n"
        << log();
    const std::string text = log();
    EXPECT_NE(text.find("set_min_size(800, 530)"), std::string::npos);
    // Qt 6.4 would hold a maximised size to the largest (see the program).
    EXPECT_NE(text.find(QT_BEFORE_6_5 ? "set_max_size(0, 0)" : "set_max_size(800, 530)"),
              std::string::npos);
    EXPECT_TRUE(server().windowsTitled(kWindowTitle).empty()) << "a window on X as well";
    EXPECT_FALSE(viewer.exited()) << viewer.describeEnd();
    // Nothing here sends Wayland's close request; the viewer ends with the test.
}

INSTANTIATE_TEST_SUITE_P(Desktop, OnWayland,
                         testing::Values(WaylandCase{"WaylandAlone", false, ""},
                                         WaylandCase{"WaylandChosenBesideX", true, "wayland"}),
                         [](const testing::TestParamInfo<WaylandCase>& info) {
                             return std::string(info.param.name);
                         });

// Where the drawing area lies on the screen: its top-left pixel, the first of
// the first row with 800 white pixels in a row.
std::optional<std::pair<int, int>> drawingAreaOnScreen(const Picture& screen) {
    for (int y = 0; y < screen.height(); ++y) {
        int run = 0;
        for (int x = 0; x < screen.width(); ++x) {
            run = screen.at(x, y) == kWhite ? run + 1 : 0;
            if (run == 800)
                return std::pair{x - 799, y};
        }
    }
    return std::nullopt;
}

// The viewer on Wayland alone, with weston's screen on the X server, as a
// user sees it.
class OnWeston : public OnWestonDesktop {
  protected:
    OnWeston() {
        showTheScreenOnX();
        startViewersOnDesktop(false);
    }

    // The window's geometry as the viewer last told weston, "W x H", in the
    // log from `from` on; empty where it told none.
    std::string lastWindowGeometry(std::size_t from = 0) {
        const std::string text = log();
        const std::string request = "set_window_geometry(";
        std::string last;
        for (std::size_t at = text.find(request, from); at != std::string::npos;
             at = text.find(request, at + 1)) {
            int x = 0, y = 0, width = 0, height = 0;
            if (std::sscanf(text.c_str() + at + request.size(), "%d, %d, %d, %d", &x, &y, &width,
                            &height) == 4)
                last = std::to_string(width) + " x " + std::to_string(height);
        }
        return last;
    }

    // The sizes the compositor gave the viewer's windows, in order, each with
    // where it ends in the log; 0 x 0 leaves the size to the program, as for
    // a window that is not maximised.
    struct Configure {
        std::size_t end;
        int width;
        int height;
    };
    std::vector<Configure> configures() {
        const std::string text = log();
        const std::string event = ".configure(";
        std::vector<Configure> found;
        for (std::size_t at = text.find(event); at != std::string::npos;
             at = text.find(event, at + 1)) {
            const std::size_t line = text.rfind('\n', at);
            int width = 0, height = 0;
            // No line break before it: npos + 1 is the log's start.
            if (text.substr(line + 1, at - line).find("xdg_toplevel@") != std::string::npos &&
                std::sscanf(text.c_str() + at + event.size(), "%d, %d", &width, &height) == 2)
                found.push_back({at + event.size(), width, height});
        }
        return found;
    }

    // Where the first configure with a size (weston's maximised one) ends in
    // the log from `from` on.
    std::optional<std::size_t> maximisedConfigure(std::size_t from) {
        for (const Configure& configure : configures())
            if (configure.end > from && configure.width > 0 && configure.height > 0)
                return configure.end;
        return std::nullopt;
    }

    // Whether, after the log's place `from`, the compositor gave a window of
    // the viewer's the keys and its last size is left to the program again.
    bool backWithTheKeys(std::size_t from) {
        const std::string text = log();
        bool keys = false;
        for (std::size_t at = text.find("wl_keyboard@", from); at != std::string::npos && !keys;
             at = text.find("wl_keyboard@", at + 1))
            keys = text.compare(text.find('.', at), 7, ".enter(") == 0;
        const std::vector<Configure> all = configures();
        return keys && !all.empty() && all.back().end > from && all.back().width == 0 &&
               all.back().height == 0;
    }

    // Whether, after the log's place `from`, weston told the viewer that the
    // pointer entered its window. The log names a client by its address (and
    // from weston 14 on its process as well).
    bool pointerEntered(std::size_t from) {
        const std::string text = log();
        const std::size_t titled = text.find(std::string("set_title(\"") + kWindowTitle + "\")");
        const std::size_t line = text.rfind('\n', titled) + 1;
        const std::size_t name = text.find("client ", line);
        if (titled == std::string::npos || name == std::string::npos || name > titled)
            return false;
        const std::string client = text.substr(name, text.find(' ', name + 7) - name) + " ";
        for (std::size_t at = text.find(client, from); at != std::string::npos;
             at = text.find(client, at + 1)) {
            const std::size_t end = text.find('\n', at);
            const std::size_t pointer = text.find(" ev wl_pointer@", at);
            if (pointer < end && text.compare(text.find('.', pointer), 7, ".enter(") == 0)
                return true;
        }
        return false;
    }

    // Waits until weston's screen shows these pixels of the drawing area,
    // wherever the window stands, or with its top-left pixel at `at`.
    testing::AssertionResult screenShows(const std::vector<Pixel>& pixels,
                                         std::optional<std::pair<int, int>> at = std::nullopt) {
        std::optional<Picture> area;
        std::optional<std::pair<int, int>> origin;
        waitUntil(kReactionTimeout, [&] {
            const std::optional<Picture> screen = server().grabScreen();
            origin = screen ? drawingAreaOnScreen(*screen) : std::nullopt;
            area.reset();
            if (origin && origin->second + 500 <= screen->height()) {
                std::vector<Rgb> inside;
                for (int y = 0; y < 500; ++y)
                    for (int x = 0; x < 800; ++x)
                        inside.push_back(screen->at(origin->first + x, origin->second + y));
                area.emplace(800, 500, std::move(inside));
            }
            return pixelsMatch(area, pixels) && (!at || origin == at);
        });
        if (at && origin != at) {
            return testing::AssertionFailure()
                   << "the drawing area's top left is at "
                   << (origin
                           ? std::to_string(origin->first) + ", " + std::to_string(origin->second)
                           : std::string("no place"))
                   << " on weston's screen, not at " << at->first << ", " << at->second;
        }
        return pixelsMatch(area, pixels) << " on weston's screen";
    }

    // Starts the viewer and waits for its first picture, described.
    ChildProcess& startAndWaitForTheFirstPicture() {
        writeFile(tablePath(), kRectangleTable);
        ChildProcess& viewer = startViewer();
        EXPECT_TRUE(bus().sliderDescribing(kAtFirstPicture, 0, kStartTimeout))
            << "the viewer " << viewer.describeEnd() << "\n"
            << readFile(logOf(1));
        return viewer;
    }
};

TEST_F(OnWeston, EndRightAfterStartMovesTheTrain) {
    ChildProcess& viewer = startAndWaitForTheFirstPicture();
    ASSERT_FALSE(HasFailure());
    EXPECT_TRUE(server().windowsTitled(kWindowTitle).empty()) << "a window on X as well";
    server().pressKey(XK_End);
    EXPECT_TRUE(bus().sliderDescribing(kAtEnd, 10000)) << "the viewer " << viewer.describeEnd();
    EXPECT_TRUE(screenShows(markerOnTheLastWaypoint()));
}

enum class MaximiseRequest { Compositor, TitleBarButton };

class MaximiseOnWeston : public OnWeston, public testing::WithParamInterface<MaximiseRequest> {};

// weston maximises the window to its whole screen but its panel; the viewer
// takes that size, with the picture at the top left under Qt's title bar,
// and has its own size again once the maximise ends.
TEST_P(MaximiseOnWeston, TakesTheSizeWithThePictureAtTheTopLeftAndGivesItBack) {
    ChildProcess& viewer = startAndWaitForTheFirstPicture();
    ASSERT_FALSE(HasFailure());
    const std::string sizeAtStart = lastWindowGeometry();
    ASSERT_FALSE(sizeAtStart.empty()) << log();

    std::optional<std::pair<int, int>> area;
    ASSERT_TRUE(waitUntil(kStartTimeout, [&] {
        const auto screen = server().grabScreen();
        area = screen ? drawingAreaOnScreen(*screen) : std::nullopt;
        return area.has_value();
    })) << "the drawing area is not on weston's screen";
    const std::size_t before = log().size();
    if (GetParam() == MaximiseRequest::Compositor) {
        // weston's own key for maximising the focused window.
        server().pressKeys({XK_Super_L, XK_Shift_L, XK_m});
    } else {
        // The middle one of the three 18-pixel buttons at the right of Qt's
        // title bar, 30 pixels high above the drawing area, 40 pixels left
        // of the window's right edge. A user clicks once the pointer is on
        // it: weston 14 gives the pointer to no window while its screen
        // fades in at start, and the last picture of the fade can be on the
        // screen before that ends.
        server().movePointer(area->first + 800 + kQtFrameSide - 40, area->second - kQtTitleBar / 2);
        ASSERT_TRUE(waitUntil(kReactionTimeout, [&] { return pointerEntered(before); }))
            << "weston never gave the window the pointer:\n"
            << log().substr(before);
        server().clickHere();
        // Off the window again, where it started: with the pointer left
        // above Qt 6.4's title bar, the next picture did not reach weston
        // 10's screen within the test's wait.
        server().movePointer(kPointerAside.first, kPointerAside.second);
    }

    // The compositor asked for the maximised size, whoever asked it to.
    ASSERT_TRUE(waitUntil(kReactionTimeout, [&] { return maximisedConfigure(before).has_value(); }))
        << "weston never maximised the window:\n"
        << log().substr(before);
    const std::size_t maximised = *maximisedConfigure(before);
    const Configure size = configures().back();
    const std::string forced = std::to_string(size.width) + " x " + std::to_string(size.height);
    EXPECT_TRUE(
        waitUntil(kReactionTimeout, [&] { return lastWindowGeometry(maximised) == forced; }))
        << "the window did not take the maximised size " << forced << " but "
        << lastWindowGeometry(maximised) << "; the viewer " << viewer.describeEnd();
    // weston's panel takes the top of its screen, the rest is the window's.
    const int panel = kScreenHeight - size.height;
    server().pressKey(XK_End);
    EXPECT_TRUE(bus().sliderDescribing(kAtEnd, 10000)) << "the viewer " << viewer.describeEnd();
    EXPECT_TRUE(
        screenShows(markerOnTheLastWaypoint(), std::pair{kQtFrameSide, panel + kQtTitleBar}))
        << "maximised";
    ASSERT_FALSE(viewer.exited()) << "the viewer " << viewer.describeEnd();

    const std::size_t whileMaximised = log().size();
    // weston's key ends the maximise whoever asked for it. (A click on the
    // maximised title bar's button reaches Qt 6.4 on weston 10 but does not
    // end it.)
    server().pressKeys({XK_Super_L, XK_Shift_L, XK_m});
    EXPECT_TRUE(waitUntil(kReactionTimeout, [&] { return backWithTheKeys(whileMaximised); }))
        << "the window is still maximised:\n"
        << log().substr(whileMaximised);
    EXPECT_TRUE(waitUntil(kReactionTimeout,
                          [&] { return lastWindowGeometry(whileMaximised) == sizeAtStart; }))
        << "the window did not get its own size " << sizeAtStart << " back, but "
        << lastWindowGeometry(whileMaximised);
    server().pressKey(XK_Home);
    EXPECT_TRUE(bus().sliderDescribing(kAtHome, 0));
    EXPECT_TRUE(screenShows(markerBackOnTheFirstWaypoint()));
}

INSTANTIATE_TEST_SUITE_P(Request, MaximiseOnWeston,
                         testing::Values(MaximiseRequest::Compositor,
                                         MaximiseRequest::TitleBarButton),
                         [](const testing::TestParamInfo<MaximiseRequest>& info) {
                             return info.param == MaximiseRequest::Compositor
                                        ? std::string("ByTheCompositor")
                                        : std::string("ByQtsTitleBarButton");
                         });

} // namespace
} // namespace e2e
