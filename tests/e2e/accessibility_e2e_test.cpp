// What a screen reader learns of the Linux program, read through AT-SPI as a
// screen reader reads it, and the keyboard from the first moment on: on X
// without a window manager, and on Wayland (weston, the program without X),
// where a maximise request must not end the program either.

#include "accessibility_bus.h"
#include "linux_viewer.h"
#include "viewer_checks.h"
#include "viewer_test.h"
#include "wayland_desktop.h"
#include "x_server.h"

#include <X11/keysym.h>
#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace e2e {
namespace {

// Where the train stands on the rectangle table, in the slider's description.
constexpr const char* kAtFirstPicture = "Zug 1 zwischen Wegpunkt 1 und 2 von 4";
constexpr const char* kAtEnd = "Zug 1 an Wegpunkt 4 von 4";
constexpr const char* kOneStepBack = "Zug 1 zwischen Wegpunkt 3 und 4 von 4";
constexpr const char* kAtHome = "Zug 1 an Wegpunkt 1 von 4";

std::string listed(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += "\n  " + line;
    return text;
}

// A desktop with a screen reader's buses; the viewer started on it finds them.
class WithAssistiveTechnology : public LinuxViewerTest {
  protected:
    void SetUp() override {
        if (std::string(ATSPI_PROBE_PROGRAM).empty()) {
            GTEST_SKIP() << "the AT-SPI probe was not built (apt-get install libatspi2.0-dev "
                            "at-spi2-core dbus-daemon)";
        }
        LinuxViewerTest::SetUp();
        bus_.emplace(scratch() / "a11y", server().displayName(), switchedOnAtStart_);
        // A screen reader listens before the program starts, where it is on:
        // at-spi2-core 2.62's launcher switches assistive technology on as
        // soon as one listens.
        if (switchedOnAtStart_)
            bus_->startWatching();
    }
    void TearDown() override {
        bus_.reset();
        LinuxViewerTest::TearDown();
    }

    ChildProcess::Options viewerOptions(int number, std::optional<UserAndGroup> user) override {
        ChildProcess::Options options = LinuxViewerTest::viewerOptions(number, user);
        for (const auto& entry :
             addressHeldBack_ ? bus_->environmentWithTheAddressHeldBack() : bus_->environment())
            options.environment.push_back(entry);
        return options;
    }

    AccessibilityBus& bus() { return *bus_; }
    // Viewers from now on reach the accessibility bus only once
    // bus().handOutTheAddress() is called.
    void holdBackTheAddress() { addressHeldBack_ = true; }

    // The slider once its description reads `description` (and, where given,
    // its value is `value`); a failure that shows the tree otherwise.
    std::optional<AccessibleObject> sliderDescribing(const std::string& description,
                                                     std::optional<long long> value = {},
                                                     Milliseconds timeout = kReactionTimeout) {
        auto slider = bus().waitFor("slider", "Zugposition", timeout, [&](const auto& object) {
            return object.description == description && (!value || object.value == value);
        });
        if (!slider || slider->description != description || (value && slider->value != value)) {
            std::string tree;
            bus().tree(&tree);
            ADD_FAILURE() << "no slider \"Zugposition\" describing \"" << description << "\""
                          << (value ? " at " + std::to_string(*value) : std::string()) << ":\n"
                          << tree;
            return std::nullopt;
        }
        return slider;
    }

    // Waits until the screen reader has heard that the train stands at
    // `text`, `times` times in all, told by an event or read with the focus.
    bool heardThatTheTrainIs(const std::string& text, long times = 1) {
        return waitUntil(kReactionTimeout, [&] {
            const auto heard = bus().descriptionsHeard();
            return std::count(heard.begin(), heard.end(), text) >= times;
        });
    }

    // Assistive technology is off when the desktop starts.
    void switchedOffAtStart() { switchedOnAtStart_ = false; }

  private:
    std::optional<AccessibilityBus> bus_;
    bool addressHeldBack_ = false;
    bool switchedOnAtStart_ = true;
};

TEST_F(WithAssistiveTechnology, WindowSliderAndPictureCarryRoleNameValueAndWhereTheTrainIs) {
    writeFile(tablePath(), kRectangleTable);
    ChildProcess& viewer = startViewer();
    const unsigned long window = waitForViewerWindow(viewer);
    ASSERT_NE(window, 0u);

    // The first picture is described, and the screen reader hears it once:
    // read with the slider when it takes the focus, or announced where the
    // reader had read the description before. Nothing else reads the tree
    // until then.
    const std::vector<Pixel> firstPicture = firstPictureOfRectangle();
    ASSERT_TRUE(pixelsMatch(waitForPixels(window, firstPicture, kStartTimeout), firstPicture));
    EXPECT_TRUE(heardThatTheTrainIs(kAtFirstPicture)) << listed(bus().events());
    ASSERT_TRUE(sliderDescribing(kAtFirstPicture, 0, kStartTimeout));

    std::string text;
    const std::vector<AccessibleObject> objects = bus().tree(&text);
    const auto frame = std::find_if(objects.begin(), objects.end(), [](const auto& object) {
        return object.role == "frame" && object.name == "Wegpunkte";
    });
    ASSERT_NE(frame, objects.end()) << "no frame \"Wegpunkte\":\n" << text;
    // Its children, from the top of the stack down, as on Windows: the
    // picture, then the slider with its value and range.
    std::vector<std::string> children;
    for (auto child = frame + 1; child != objects.end() && child->depth > frame->depth; ++child)
        if (child->depth == frame->depth + 1)
            children.push_back(describe(*child));
    EXPECT_EQ(children, (std::vector<std::string>{
                            "image \"Strecke\" description=\"\"",
                            std::string("slider \"Zugposition\" description=\"") + kAtFirstPicture +
                                "\" value=0 min=0 max=10000 focused"}))
        << text;

    // No click: the keys reach the slider from the start, and Tab and
    // Shift+Tab leave them there, the slider being the only control.
    ASSERT_TRUE(waitUntil(kStartTimeout, [&] { return server().focusedWindow() == window; }))
        << "the window never had the keyboard focus";
    server().pressKey(XK_Tab);
    server().pressKeys({XK_Shift_L, XK_Tab});
    server().pressKey(XK_End);
    EXPECT_TRUE(sliderDescribing(kAtEnd, 10000));
    EXPECT_TRUE(heardThatTheTrainIs(kAtEnd)) << listed(bus().events());

    server().pressKey(XK_Left);
    EXPECT_TRUE(sliderDescribing(kOneStepBack, 9999));
    EXPECT_TRUE(heardThatTheTrainIs(kOneStepBack)) << listed(bus().events());
    server().pressKey(XK_Home);
    EXPECT_TRUE(heardThatTheTrainIs(kAtHome)) << listed(bus().events());
    // Home again, at the first waypoint already: the picture is drawn again
    // and tells nothing new, as do the pictures drawn when a key is let go.
    // Right then moves the train on; the program says things in order, so
    // once that is heard, all before it has been. The words can come before
    // the picture they tell of is on the screen: drawing is noticed once it is.
    ASSERT_TRUE(pixelsMatch(waitForPixels(window, markerCircleAround(100, 100)),
                            markerCircleAround(100, 100)));
    server().noticeDrawing(window, {0, 0, 800, 500});
    server().pressKey(XK_Home);
    ASSERT_TRUE(server().waitUntilDrawn(kReactionTimeout))
        << "Home at the first waypoint drew no picture";
    server().pressKey(XK_Right);
    EXPECT_TRUE(heardThatTheTrainIs(kAtFirstPicture, 2)) << listed(bus().events());
    EXPECT_EQ(
        bus().descriptionsHeard(),
        (std::vector<std::string>{kAtFirstPicture, kAtEnd, kOneStepBack, kAtHome, kAtFirstPicture}))
        << listed(bus().events());
    closeAndExpectExitZero(viewer, window);
}

// Qt reaches the accessibility bus a while after the start, in the
// background; on a busy machine the first picture came before. The screen
// reader is told where the train stands once Qt is there, without a key
// pressed.
TEST_F(WithAssistiveTechnology, ReachedAfterTheFirstPictureTheScreenReaderHearsWhereTheTrainIs) {
    holdBackTheAddress();
    writeFile(tablePath(), kRectangleTable);
    ChildProcess& viewer = startViewer();
    const unsigned long window = waitForViewerWindow(viewer);
    ASSERT_NE(window, 0u);
    const std::vector<Pixel> firstPicture = firstPictureOfRectangle();
    ASSERT_TRUE(pixelsMatch(waitForPixels(window, firstPicture, kStartTimeout), firstPicture));
    ASSERT_FALSE(bus().waitFor("frame", kWindowTitle, 0ms))
        << "the viewer reached the accessibility bus before it had its address";

    bus().handOutTheAddress();
    EXPECT_TRUE(sliderDescribing(kAtFirstPicture, 0, kStartTimeout));
    EXPECT_TRUE(heardThatTheTrainIs(kAtFirstPicture))
        << "the screen reader was not told of the picture drawn before Qt reached it:"
        << listed(bus().events());
    closeAndExpectExitZero(viewer, window);
}

// Voice control, switch access or a braille display's routing key set the
// slider's value through AT-SPI: the program takes it as a key, and the
// picture and the description follow.
TEST_F(WithAssistiveTechnology, AValueSetThroughAtSpiMovesTheTrainAsAKeyDoes) {
    writeFile(tablePath(), kRectangleTable);
    ChildProcess& viewer = startViewer();
    const unsigned long window = waitForViewerWindow(viewer);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(sliderDescribing(kAtFirstPicture, 0, kStartTimeout));

    bus().setValue("Zugposition", 10000);
    EXPECT_TRUE(sliderDescribing(kAtEnd, 10000))
        << "the description stayed after the value was set";
    EXPECT_TRUE(heardThatTheTrainIs(kAtEnd)) << listed(bus().events());
    EXPECT_TRUE(
        pixelsMatch(waitForPixels(window, markerOnTheLastWaypoint()), markerOnTheLastWaypoint()))
        << "the train did not move to the last waypoint";
    closeAndExpectExitZero(viewer, window);
}

// A screen reader switched on while the program runs finds it, and the
// program goes quiet when the reader is switched off again, whichever of the
// two switches the desktop flips.
class SwitchedOnLater : public WithAssistiveTechnology,
                        public testing::WithParamInterface<const char*> {
  protected:
    SwitchedOnLater() { switchedOffAtStart(); }
};

TEST_P(SwitchedOnLater, TheScreenReaderFindsTheProgramAndHearsWhereTheTrainIs) {
    if (!bus().hasSwitch(GetParam()))
        GTEST_SKIP() << "the launcher of the accessibility bus has no org.a11y.Status "
                     << GetParam() << " (at-spi2-core 2.62 has IsEnabled alone)";
    writeFile(tablePath(), kRectangleTable);
    ChildProcess& viewer = startViewer();
    const unsigned long window = waitForViewerWindow(viewer);
    ASSERT_NE(window, 0u);
    const std::vector<Pixel> firstPicture = firstPictureOfRectangle();
    ASSERT_TRUE(pixelsMatch(waitForPixels(window, firstPicture, kStartTimeout), firstPicture));
    ASSERT_TRUE(waitUntil(kStartTimeout, [&] { return server().focusedWindow() == window; }))
        << "the window never had the keyboard focus";
    ASSERT_FALSE(bus().waitFor("frame", kWindowTitle, 0ms))
        << "the viewer is on the accessibility bus with assistive technology off";

    bus().startWatching();
    bus().switchAssistiveTechnology(GetParam(), true);
    EXPECT_TRUE(sliderDescribing(kAtFirstPicture, 0, kStartTimeout))
        << "the screen reader switched on later did not find the viewer";
    EXPECT_TRUE(heardThatTheTrainIs(kAtFirstPicture)) << listed(bus().events());
    server().pressKey(XK_End);
    EXPECT_TRUE(heardThatTheTrainIs(kAtEnd)) << listed(bus().events());

    // Switched off, the program tells nothing; switched on again, where the
    // train now stands. The launcher switches IsEnabled on with the screen
    // reader, and leaves it on when the reader goes.
    bus().switchOffScreenReader();
    const std::size_t heardBefore = bus().events().size();
    server().pressKey(XK_Home);
    ASSERT_TRUE(pixelsMatch(waitForPixels(window, markerCircleAround(100, 100)),
                            markerCircleAround(100, 100)));
    EXPECT_EQ(bus().events().size(), heardBefore)
        << "events after the screen reader was switched off:" << listed(bus().events());
    bus().switchAssistiveTechnology(GetParam(), true);
    EXPECT_TRUE(heardThatTheTrainIs(kAtHome)) << listed(bus().events());
    closeAndExpectExitZero(viewer, window);
}

INSTANTIATE_TEST_SUITE_P(Switch, SwitchedOnLater,
                         testing::Values("IsEnabled", "ScreenReaderEnabled"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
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

// weston draws its screen into a window on the test's X server, so that keys
// and clicks reach it as a user's would; the viewer itself has no X server,
// only weston, as on a Wayland desktop.
class OnWeston : public WithAssistiveTechnology {
  protected:
    static constexpr int kWestonWidth = 1024;
    static constexpr int kWestonHeight = 768;
    // Qt's own title bar on Wayland, above the drawing area.
    static constexpr int kQtTitleBar = 30;
    // Qt's frame at the window's sides, also when maximised.
    static constexpr int kQtFrameSide = 3;

    void SetUp() override {
        if (std::string(WESTON_PROGRAM).empty() || std::string(QT_WAYLAND_PLUGIN).empty()) {
            GTEST_SKIP() << "weston or Qt's Wayland platform is not installed "
                            "(apt-get install weston qt6-wayland)";
        }
        WithAssistiveTechnology::SetUp();
        if (IsSkipped())
            return;
        compositor_.emplace(scratch(),
                            std::vector<std::string>{"--backend=x11-backend.so", "--use-pixman",
                                                     "--width=" + std::to_string(kWestonWidth),
                                                     "--height=" + std::to_string(kWestonHeight)},
                            server().displayName());
        // Keys go where the pointer is, weston's screen, as nothing else
        // manages the X server's focus.
        server().movePointer(1000, 740);
    }
    void TearDown() override {
        if (HasFailure() && compositor_)
            std::cerr << compositor_->report();
        // The viewers end first, so that none sees its compositor go.
        WithAssistiveTechnology::TearDown();
        compositor_.reset();
    }

    // The viewer on Wayland alone, as on a Wayland desktop without X.
    ChildProcess::Options viewerOptions(int number, std::optional<UserAndGroup> user) override {
        ChildProcess::Options options = WithAssistiveTechnology::viewerOptions(number, user);
        startOnWaylandDesktop(options, *compositor_, "");
        return options;
    }

    std::string compositorLog() { return compositor_->log(); }

    // The window's geometry as the viewer last told weston, "W x H", in the
    // log from `from` on; empty where it told none.
    std::string lastWindowGeometry(std::size_t from = 0) {
        const std::string log = compositorLog();
        const std::string request = "set_window_geometry(";
        std::string last;
        for (std::size_t at = log.find(request, from); at != std::string::npos;
             at = log.find(request, at + 1)) {
            int x = 0, y = 0, width = 0, height = 0;
            if (std::sscanf(log.c_str() + at + request.size(), "%d, %d, %d, %d", &x, &y, &width,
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
        const std::string log = compositorLog();
        const std::string event = ".configure(";
        std::vector<Configure> found;
        for (std::size_t at = log.find(event); at != std::string::npos;
             at = log.find(event, at + 1)) {
            const std::size_t line = log.rfind('\n', at);
            int width = 0, height = 0;
            // No line break before it: npos + 1 is the log's start.
            if (log.substr(line + 1, at - line).find("xdg_toplevel@") != std::string::npos &&
                std::sscanf(log.c_str() + at + event.size(), "%d, %d", &width, &height) == 2)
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
        const std::string log = compositorLog();
        bool keys = false;
        for (std::size_t at = log.find("wl_keyboard@", from); at != std::string::npos && !keys;
             at = log.find("wl_keyboard@", at + 1))
            keys = log.compare(log.find('.', at), 7, ".enter(") == 0;
        const std::vector<Configure> all = configures();
        return keys && !all.empty() && all.back().end > from && all.back().width == 0 &&
               all.back().height == 0;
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
        EXPECT_TRUE(sliderDescribing(kAtFirstPicture, 0, kStartTimeout))
            << "the viewer " << viewer.describeEnd() << "\n"
            << readFile(logOf(1));
        return viewer;
    }

  private:
    std::optional<Compositor> compositor_;
};

TEST_F(OnWeston, EndRightAfterStartMovesTheTrain) {
    ChildProcess& viewer = startAndWaitForTheFirstPicture();
    ASSERT_FALSE(HasFailure());
    EXPECT_TRUE(server().windowsTitled(kWindowTitle).empty()) << "a window on X as well";
    server().pressKey(XK_End);
    EXPECT_TRUE(sliderDescribing(kAtEnd, 10000)) << "the viewer " << viewer.describeEnd();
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
    ASSERT_FALSE(sizeAtStart.empty()) << compositorLog();

    // weston's own key for maximising the focused window, or the middle one of the three 18-pixel
    // buttons at the right of Qt's title bar, 30 pixels high above the drawing area, 40 pixels left
    // of the window's right edge.
    const auto maximise = [&](int windowRight, int titleBarMiddle) {
        if (GetParam() == MaximiseRequest::Compositor) {
            server().pressKeys({XK_Super_L, XK_Shift_L, XK_m});
        } else {
            server().movePointer(windowRight - 40, titleBarMiddle);
            server().clickHere();
            // Off the window again, where it started: with the pointer left
            // above Qt 6.4's title bar, the next picture did not reach weston
            // 10's screen within the test's wait.
            server().movePointer(1000, 740);
        }
    };
    std::optional<std::pair<int, int>> area;
    ASSERT_TRUE(waitUntil(kStartTimeout, [&] {
        const auto screen = server().grabScreen();
        area = screen ? drawingAreaOnScreen(*screen) : std::nullopt;
        return area.has_value();
    })) << "the drawing area is not on weston's screen";
    const std::size_t before = compositorLog().size();
    maximise(area->first + 803, area->second - 15);

    // The compositor asked for the maximised size, whoever asked it to.
    ASSERT_TRUE(waitUntil(kReactionTimeout, [&] { return maximisedConfigure(before).has_value(); }))
        << "weston never maximised the window:\n"
        << compositorLog().substr(before);
    const std::size_t maximised = *maximisedConfigure(before);
    const Configure size = configures().back();
    const std::string forced = std::to_string(size.width) + " x " + std::to_string(size.height);
    EXPECT_TRUE(
        waitUntil(kReactionTimeout, [&] { return lastWindowGeometry(maximised) == forced; }))
        << "the window did not take the maximised size " << forced << " but "
        << lastWindowGeometry(maximised) << "; the viewer " << viewer.describeEnd();
    // weston's panel takes the top of its screen, the rest is the window's.
    const int panel = kWestonHeight - size.height;
    server().pressKey(XK_End);
    EXPECT_TRUE(sliderDescribing(kAtEnd, 10000)) << "the viewer " << viewer.describeEnd();
    EXPECT_TRUE(
        screenShows(markerOnTheLastWaypoint(), std::pair{kQtFrameSide, panel + kQtTitleBar}))
        << "maximised";
    ASSERT_FALSE(viewer.exited()) << "the viewer " << viewer.describeEnd();

    const std::size_t whileMaximised = compositorLog().size();
    // weston's key ends the maximise whoever asked for it. (A click on the
    // maximised title bar's button reaches Qt 6.4 on weston 10 but does not
    // end it.)
    server().pressKeys({XK_Super_L, XK_Shift_L, XK_m});
    EXPECT_TRUE(waitUntil(kReactionTimeout, [&] { return backWithTheKeys(whileMaximised); }))
        << "the window is still maximised:\n"
        << compositorLog().substr(whileMaximised);
    EXPECT_TRUE(waitUntil(kReactionTimeout,
                          [&] { return lastWindowGeometry(whileMaximised) == sizeAtStart; }))
        << "the window did not get its own size " << sizeAtStart << " back, but "
        << lastWindowGeometry(whileMaximised);
    server().pressKey(XK_Home);
    EXPECT_TRUE(sliderDescribing(kAtHome, 0));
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
