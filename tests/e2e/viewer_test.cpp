/*
 * Runs the viewer under test and checks what it shows, as a fixture shared by the test suites.
 * SetUp creates a scratch directory, an empty working directory inside it and an X server logging
 * there; startViewer launches numbered viewer processes, each writing to its own log. The helpers
 * below wait for windows and pixels, press keys, and end a viewer with a close request or by
 * dismissing its message box; the expect... scenarios combine them. TearDown prints every viewer's
 * log when the test failed, then ends the viewers, the server and the scratch directory in that
 * order.
 */
#include "viewer_test.h"

#include <X11/keysym.h>
#include <iostream>
#include <unistd.h>

namespace e2e {

namespace fs = std::filesystem;

void ViewerTest::SetUp() {
    // Created first, because the working directory and the server's log both live inside it.
    scratch_ = std::make_unique<TemporaryDirectory>("track-viewer-e2e");
    // Readable by everyone, so that a viewer run as another user reaches its
    // working directory.
    fs::permissions(scratch(), fs::perms::owner_all | fs::perms::group_read |
                                   fs::perms::group_exec | fs::perms::others_read |
                                   fs::perms::others_exec);
    // The viewer runs here, so the table file written to tablePath is the only file it finds.
    fs::create_directory(workDirectory());
    server_ = std::make_unique<XServer>(scratch() / "xvfb.log");
}

void ViewerTest::TearDown() {
    // Viewers are numbered from 1 in start order, matching the logs named by logOf in startViewer.
    if (HasFailure()) {
        for (int i = 1; i <= static_cast<int>(viewers_.size()); ++i)
            std::cerr << "--- output of viewer " << i << " ---\n"
                      << readFile(logOf(i)) << "--- end ---\n";
    }
    // Viewers go before the server they draw on, and both before the directory that holds their
    // logs.
    viewers_.clear();
    server_.reset();
    scratch_.reset();
}

ChildProcess& ViewerTest::startViewer(std::optional<UserAndGroup> user) {
    // One more than the viewers already started, so the first viewer is 1, the next 2.
    const int number = static_cast<int>(viewers_.size()) + 1;
    ChildProcess::Options options = viewerOptions(number, user);
    options.workingDirectory = workDirectory();
    options.outputFile = logOf(number);
    options.user = user;
    return viewers_.emplace_back(options);
}

unsigned long ViewerTest::waitForViewerWindow(ChildProcess& viewer) {
    // A 0 means no window appeared in time; the failure is non-fatal, so callers assert on the
    // returned value.
    const unsigned long window = server().waitForWindow(kWindowTitle, kStartTimeout);
    if (window == 0)
        ADD_FAILURE() << "no window \"" << kWindowTitle << "\"; the viewer "
                      << viewer.describeEnd();
    return window;
}

std::optional<Picture> ViewerTest::waitForPixels(unsigned long window,
                                                 const std::vector<Pixel>& pixels,
                                                 Milliseconds timeout) {
    std::optional<Picture> picture;
    // Grabs again on every poll; the last grab is kept even on timeout, so the caller's
    // pixelsMatch reports what was last on screen.
    waitUntil(timeout, [&] {
        picture = server_->grab(window);
        return static_cast<bool>(pixelsMatch(picture, pixels));
    });
    return picture;
}

void ViewerTest::dismissBox(ChildProcess& viewer, unsigned long box) {
    // Focuses the box and presses Return up to five times, waiting 2 s after each, and stops as
    // soon as the viewer has exited.
    for (int attempt = 0; attempt < 5 && !viewer.exited(); ++attempt) {
        server_->focus(box);
        server_->pressKey(XK_Return);
        viewer.waitForExit(2s);
    }
}

void ViewerTest::expectMessageBoxOnly(ChildProcess& viewer, std::size_t mainWindowsAlreadyOpen) {
    unsigned long box = server_->waitForWindow(kBoxTitle, kStartTimeout);
    if (box == 0)
        viewer.waitForExit(0s); // so that the report below says whether it ended
    ASSERT_NE(box, 0u) << "no window \"" << kBoxTitle << "\" appeared; the viewer "
                       << viewer.describeEnd();
    // A start that shows only the box leaves the count of main windows as it was.
    EXPECT_EQ(server_->windowsTitled(kWindowTitle).size(), mainWindowsAlreadyOpen);
    dismissBox(viewer, box);
    ASSERT_TRUE(viewer.exited()) << "Return did not dismiss the box";
    EXPECT_TRUE(viewer.exitedWith(0)) << viewer.describeEnd();
}

void ViewerTest::closeAndExpectExitZero(ChildProcess& viewer, unsigned long window) {
    // Asks the window to close as a window manager would; the viewer must then end with status 0.
    server_->sendCloseRequest(window);
    ASSERT_TRUE(viewer.waitForExit(kExitTimeout)) << "the close request did not end it";
    EXPECT_TRUE(viewer.exitedWith(0)) << viewer.describeEnd();
}

void ViewerTest::expectSecondInstanceShowsTheBox() {
    ASSERT_NO_FATAL_FAILURE(prepareForTwoPrograms());
    writeFile(tablePath(), kRectangleTable);
    ChildProcess& first = startViewer();
    unsigned long window = waitForViewerWindow(first);
    ASSERT_NE(window, 0u);

    ChildProcess& second = startViewer();
    // The first instance's window is still open, so exactly one main window is expected beside the
    // box.
    expectMessageBoxOnly(second, 1);
    EXPECT_FALSE(first.exited()) << "the first instance " << first.describeEnd();
    closeAndExpectExitZero(first, window);
}

void ViewerTest::expectEndAndHomeMoveTheMarker() {
    writeFile(tablePath(), kRectangleTable);
    ChildProcess& viewer = startViewer();
    unsigned long window = waitForViewerWindow(viewer);
    ASSERT_NE(window, 0u);
    // Waiting for the marker on the first waypoint ensures the first picture is up before any key
    // is pressed.
    ASSERT_TRUE(pixelsMatch(waitForPixels(window, markerCircleAround(100, 100), kStartTimeout),
                            markerCircleAround(100, 100)));

    // A window manager focuses the window it is clicked in; the click on the
    // slider (x 8..607, y 500..519) gives the slider the keyboard focus.
    ASSERT_TRUE(server().focus(window));
    server().click(window, 300, 510);
    expectKeyMovesTheMarker(window, XK_End, markerOnTheLastWaypoint());
    // Home runs after End, so this checks that the marker leaves the last waypoint as well as
    // coming back to the first.
    expectKeyMovesTheMarker(window, XK_Home, markerBackOnTheFirstWaypoint());

    closeAndExpectExitZero(viewer, window);
}

void ViewerTest::expectKeyMovesTheMarker(unsigned long window, unsigned long keysym,
                                         const std::vector<Pixel>& marker) {
    server().pressKey(keysym);
    EXPECT_TRUE(pixelsMatch(waitForPixels(window, marker), marker));
}

void ViewerTest::expectWindowAtResolution(const Resolution& resolution) {
    // The resolution is set before the viewer starts, so its window is sized for it from the
    // start.
    ASSERT_NO_FATAL_FAILURE(setResolution(resolution.dotsPerInch));
    writeFile(tablePath(), kRectangleTable);
    ChildProcess& viewer = startViewer();
    unsigned long window = waitForViewerWindow(viewer);
    ASSERT_NE(window, 0u);

    const std::vector<Pixel> firstPicture = firstPictureOfRectangle();
    // Kept for the background check below, which reads the same grab.
    std::optional<Picture> picture = waitForPixels(window, firstPicture, kStartTimeout);
    EXPECT_TRUE(pixelsMatch(picture, firstPicture));

    // Without a window manager the X window is the client area.
    auto geometry = server().geometry(window);
    ASSERT_TRUE(geometry);
    EXPECT_EQ(geometry->width, resolution.clientWidth);
    EXPECT_EQ(geometry->height, resolution.clientHeight);
    expectCentred(*geometry);

    expectBackgroundBesideThePicture(picture, resolution.clientWidth, resolution.clientHeight);

    // The file is held for the whole run and let go at its end.
    expectTableHeld(true);
    closeAndExpectExitZero(viewer, window);
    expectTableHeld(false);
}

void ViewerTest::expectTableCase(const TableCase& row) {
    std::optional<UserAndGroup> user;
    // Removed permissions do not stop root, so an unreadable file is only unreadable when the
    // viewer runs as an unprivileged user; without one the case is skipped.
    if (row.unreadable && ::geteuid() == 0) {
        std::string why;
        user = unprivilegedUser(why);
        if (!user) {
            GTEST_SKIP() << why;
        }
    }
    // A row without make, such as NoFile, leaves the working directory empty.
    if (row.make) {
        ASSERT_NO_FATAL_FAILURE(row.make(tablePath()));
    }
    ChildProcess& viewer = startViewer(user);

    // Rows that open no window must show only the message box and exit with 0 once it is
    // dismissed.
    if (!row.opensWindow) {
        expectMessageBoxOnly(viewer);
        return;
    }
    unsigned long window = waitForViewerWindow(viewer);
    ASSERT_NE(window, 0u);
    std::optional<Picture> picture = waitForPixels(window, row.pixels, kStartTimeout);
    EXPECT_TRUE(pixelsMatch(picture, row.pixels));
    // Besides the listed pixels, a blank picture must have nothing drawn anywhere in the 800 x 500
    // area.
    if (row.blankPicture && picture) {
        EXPECT_EQ(drawnPixels(*picture), 0) << "pixels drawn in the drawing area";
    }
    closeAndExpectExitZero(viewer, window);
}

} // namespace e2e
