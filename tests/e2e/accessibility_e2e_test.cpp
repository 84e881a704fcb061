// What a screen reader learns of the Linux program, read through AT-SPI as a
// screen reader reads it, and the keyboard from the first moment on, on X
// without a window manager. On Wayland: weston_desktop_test.cpp.

#include "accessibility_bus.h"
#include "linux_viewer.h"
#include "viewer_checks.h"
#include "viewer_test.h"
#include "x_server.h"

#include <X11/keysym.h>
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace e2e {
namespace {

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
    ASSERT_TRUE(bus().sliderDescribing(kAtFirstPicture, 0, kStartTimeout));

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
    EXPECT_TRUE(bus().sliderDescribing(kAtEnd, 10000));
    EXPECT_TRUE(heardThatTheTrainIs(kAtEnd)) << listed(bus().events());

    server().pressKey(XK_Left);
    EXPECT_TRUE(bus().sliderDescribing(kOneStepBack, 9999));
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
    EXPECT_TRUE(bus().sliderDescribing(kAtFirstPicture, 0, kStartTimeout));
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
    ASSERT_TRUE(bus().sliderDescribing(kAtFirstPicture, 0, kStartTimeout));

    bus().setValue("Zugposition", 10000);
    EXPECT_TRUE(bus().sliderDescribing(kAtEnd, 10000))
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
    EXPECT_TRUE(bus().sliderDescribing(kAtFirstPicture, 0, kStartTimeout))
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

} // namespace
} // namespace e2e
