// The built program on its own Xvfb server, driven the way a user and a window
// manager would: it is started in an empty working directory, its windows are
// found by title, their pixels are read back, and it is closed with a
// WM_DELETE_WINDOW request or, for the message box, the Return key. The cases
// it shares with the Windows program are in both_programs_test.cpp.

#include "linux_viewer.h"
#include "viewer_checks.h"
#include "viewer_test.h"
#include "x_server.h"

#include <X11/keysym.h>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <pwd.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace e2e {
namespace {

// Under a window manager, openbox with its stock settings: it frames the
// window, and the whole window, frame and all, is centred; the window keeps
// its size. openbox sizes its title bar by the resolution, so both are tried.
// The viewer starts on the rectangle table once openbox manages the screen.
class UnderWindowManager : public LinuxViewerTest, public testing::WithParamInterface<Resolution> {
  protected:
    void SetUp() override {
        if (std::string(OPENBOX_PROGRAM).empty()) {
            GTEST_SKIP() << "openbox is not installed (apt-get install openbox)";
        }
        LinuxViewerTest::SetUp();
        server().setResolution(GetParam().dotsPerInch);
        ASSERT_NO_FATAL_FAILURE(startWindowManager());
        writeFile(tablePath(), kRectangleTable);
    }
    void TearDown() override {
        windowManager_.reset();
        LinuxViewerTest::TearDown();
    }

  private:
    // Starts openbox, away from any settings of this machine's users, and
    // waits until it manages the screen and answers.
    void startWindowManager() {
        const ChildProcess::Options options =
            openboxOptions(OPENBOX_PROGRAM, server(), scratch() / "openbox");
        windowManager_.emplace(options);
        ASSERT_TRUE(server().waitForWindowManager(kStartTimeout))
            << "openbox did not take the screen: " << readFile(options.outputFile);
    }

    std::optional<ChildProcess> windowManager_;
};

// The window's size is fixed: it asks the manager for moving and closing
// only (Motif hints), and the manager offers neither resizing nor
// maximising. openbox still draws its minimise and maximise buttons, the
// latter doing nothing.
TEST_P(UnderWindowManager, FrameIsCentredAndTheWindowOffersMovingAndClosingOnly) {
    const Resolution& resolution = GetParam();
    ChildProcess& viewer = startViewer();
    unsigned long window = waitForViewerWindow(viewer);
    ASSERT_NE(window, 0u);

    const std::vector<Pixel> firstPicture = firstPictureOfRectangle();
    EXPECT_TRUE(pixelsMatch(waitForPixels(window, firstPicture, kStartTimeout), firstPicture));

    const int width = resolution.clientWidth;
    const int height = resolution.clientHeight;
    auto client = server().geometry(window);
    ASSERT_TRUE(client);
    EXPECT_EQ(client->width, width);
    EXPECT_EQ(client->height, height);
    const unsigned long frame = server().frameOf(window);
    ASSERT_NE(frame, window) << "openbox did not frame the window";
    auto outer = server().geometry(frame);
    ASSERT_TRUE(outer);
    EXPECT_TRUE(centredOnScreen(*outer)) << "the frame";

    auto limits = server().sizeLimits(window);
    ASSERT_TRUE(limits) << "WM_NORMAL_HINTS sets no least and largest size";
    EXPECT_EQ(limits->minWidth, width);
    EXPECT_EQ(limits->minHeight, height);
    EXPECT_EQ(limits->maxWidth, width);
    EXPECT_EQ(limits->maxHeight, height);

    // Flags, functions, decorations, ...: the functions are given, and they
    // are move (4) and close (32), without resize (2), minimise (8) or maximise (16).
    const std::vector<unsigned long> hints = server().values32(window, "_MOTIF_WM_HINTS");
    ASSERT_GE(hints.size(), 2u) << "no Motif hints";
    EXPECT_EQ(hints[0] & 1, 1u) << "the hints give no functions";
    EXPECT_EQ(hints[1], 4u | 32u) << "Motif functions 0x" << std::hex << hints[1];

    // What openbox offers the user for it.
    const std::vector<std::string> actions = server().atomNames(window, "_NET_WM_ALLOWED_ACTIONS");
    auto offers = [&](const char* action) {
        return std::find(actions.begin(), actions.end(), action) != actions.end();
    };
    for (const char* action : {"_NET_WM_ACTION_CLOSE", "_NET_WM_ACTION_MOVE"})
        EXPECT_TRUE(offers(action)) << action;
    for (const char* action :
         {"_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"})
        EXPECT_FALSE(offers(action)) << action;

    closeAndExpectExitZero(viewer, window);
}

// The manager activates the window as it comes up; the slider has the keys
// then, with no click and no Tab.
TEST_P(UnderWindowManager, EndRightAfterStartPutsTheMarkerOnTheLastWaypoint) {
    ChildProcess& viewer = startViewer();
    unsigned long window = waitForViewerWindow(viewer);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(pixelsMatch(waitForPixels(window, markerCircleAround(100, 100), kStartTimeout),
                            markerCircleAround(100, 100)));
    ASSERT_TRUE(waitUntil(kStartTimeout, [&] { return server().focusedWindow() == window; }))
        << "openbox never gave the window the keyboard focus";
    expectKeyMovesTheMarker(window, XK_End, markerOnTheLastWaypoint());
    closeAndExpectExitZero(viewer, window);
}

INSTANTIATE_TEST_SUITE_P(Dpi, UnderWindowManager, testing::ValuesIn(kResolutions), resolutionName);

// A window manager that says it tells a window's frame before the window
// shows and then never does, as one that hangs does: the viewer waits for it
// a bounded time only, and its window comes up as under no manager, centred
// without a frame.
class SilentWindowManager : public LinuxViewerTest {};

TEST_F(SilentWindowManager, WindowComesUpCentredAsIfUnframed) {
    server().claimSilentWindowManager();
    expectWindowAtResolution(kUsualResolution);
}

} // namespace
} // namespace e2e
