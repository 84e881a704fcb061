// The built program on its own Xvfb server, driven the way a user and a window
// manager would: it is started in an empty working directory, its windows are
// found by title, their pixels are read back, and it is closed with a
// WM_DELETE_WINDOW request or, for the message box, the Return key. The cases
// it shares with the Windows program are in viewer_cases.cpp.

#include "linux_viewer.h"
#include "support/file_lock.h"
#include "viewer_checks.h"
#include "viewer_test.h"
#include "x_server.h"

#include <X11/keysym.h>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <pwd.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace e2e {
namespace {

namespace fs = std::filesystem;

// The first picture and the window's geometry at 96 dpi and at 144 dpi, where
// the window grows but the picture keeps its 800 x 500 device pixels.
class MainWindowAtResolution : public LinuxViewerTest, public testing::WithParamInterface<int> {};

TEST_P(MainWindowAtResolution, ShowsFirstPictureCentredAndEndsOnCloseRequest) {
    const int dpi = GetParam();
    server().setResolution(dpi);
    writeFile(tablePath(), kRectangleTable);
    ChildProcess& viewer = startViewer();
    unsigned long window = server().waitForWindow(kWindowTitle, kStartTimeout);
    ASSERT_NE(window, 0u) << "no window \"" << kWindowTitle << "\"; the viewer "
                          << viewer.describeEnd();

    const std::vector<Pixel> firstPicture = firstPictureOfRectangle();
    std::optional<Picture> picture = waitForPixels(window, firstPicture, kStartTimeout);
    EXPECT_TRUE(pixelsMatch(picture, firstPicture));

    auto geometry = server().geometry(window);
    ASSERT_TRUE(geometry);
    const int width = 800 * dpi / 96;
    const int height = 530 * dpi / 96;
    EXPECT_EQ(geometry->width, width);
    EXPECT_EQ(geometry->height, height);
    // With no window manager the client area is the whole window.
    EXPECT_LE(std::abs(2 * geometry->x + width - XServer::kScreenWidth), 1) << geometry->x;
    EXPECT_LE(std::abs(2 * geometry->y + height - XServer::kScreenHeight), 1) << geometry->y;

    expectBackgroundBesideThePicture(picture, width, height);

    // The file is held for the whole run and let go at its end.
    EXPECT_FALSE(canLockExclusively(tablePath()));
    closeAndExpectExitZero(viewer, window);
    EXPECT_TRUE(canLockExclusively(tablePath()));
}

INSTANTIATE_TEST_SUITE_P(Dpi, MainWindowAtResolution, testing::Values(96, 144),
                         [](const testing::TestParamInfo<int>& info) {
                             return "Dpi" + std::to_string(info.param);
                         });

} // namespace
} // namespace e2e
