// The Windows program under Wine on its own Xvfb server, driven through X as
// the Linux program is in viewer_e2e_test.cpp, in the same cases
// (viewer_cases.cpp). What
// another Windows program sees of it (the window's geometry in Windows' terms,
// whether the table file can be opened) comes from windows_probe.exe.

#include "viewer_checks.h"
#include "viewer_test.h"
#include "windows_programs.h"
#include "x_server.h"

#include <X11/keysym.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace e2e {
namespace {

namespace fs = std::filesystem;

// Error 32: the file is open in another program that shares it with no one.
constexpr int kSharingViolation = 32;

// The first picture and the window's geometry at 96 dpi and at 144 dpi, where
// the window grows but the picture keeps its 800 x 500 device pixels. The
// resolution is a setting of the whole Wine session, taken back at the end.
class MainWindowAtResolution : public WindowsViewerTest, public testing::WithParamInterface<int> {
  protected:
    void TearDown() override {
        if (resolutionChanged_)
            setWindowsResolution(0, scratch());
        WindowsViewerTest::TearDown();
    }
    bool resolutionChanged_ = false;
};

TEST_P(MainWindowAtResolution, ShowsFirstPictureCentredAndEndsOnCloseRequest) {
    const int dpi = GetParam();
    if (dpi != 96) {
        resolutionChanged_ = true;
        ASSERT_TRUE(setWindowsResolution(dpi, scratch()));
    }
    writeFile(tablePath(), kRectangleTable);
    ChildProcess& viewer = startViewer();
    unsigned long window = server().waitForWindow(kWindowTitle, kStartTimeout);
    ASSERT_NE(window, 0u) << "no window \"" << kWindowTitle << "\"; the viewer "
                          << viewer.describeEnd();

    const std::vector<Pixel> firstPicture = firstPictureOfRectangle();
    std::optional<Picture> picture = waitForPixels(window, firstPicture, kStartTimeout);
    EXPECT_TRUE(pixelsMatch(picture, firstPicture));

    // Without a window manager Wine shows the client area as the X window.
    auto geometry = server().geometry(window);
    ASSERT_TRUE(geometry);
    const int width = 800 * dpi / 96;
    const int height = 530 * dpi / 96;
    EXPECT_EQ(geometry->width, width);
    EXPECT_EQ(geometry->height, height);

    // Windows centres the outer window, frame and caption included.
    const Finished answer = probe({"window", kWindowTitle});
    const std::optional<WindowsGeometry> windows = parseWindowGeometry(answer.output);
    ASSERT_TRUE(windows) << answer.output;
    EXPECT_EQ(windows->screenWidth, XServer::kScreenWidth);
    EXPECT_EQ(windows->screenHeight, XServer::kScreenHeight);
    EXPECT_EQ(windows->clientWidth, width);
    EXPECT_EQ(windows->clientHeight, height);
    EXPECT_EQ(windows->outerX, (windows->screenWidth - windows->outerWidth) / 2);
    EXPECT_EQ(windows->outerY, (windows->screenHeight - windows->outerHeight) / 2);
    EXPECT_EQ(windows->clientX, geometry->x);
    EXPECT_EQ(windows->clientY, geometry->y);

    expectBackgroundBesideThePicture(picture, width, height);

    // The file is held for the whole run, shared with no one, and let go at its end.
    EXPECT_EQ(openTableElsewhere(), kSharingViolation);
    closeAndExpectExitZero(viewer, window);
    EXPECT_EQ(openTableElsewhere(), 0);
}

INSTANTIATE_TEST_SUITE_P(Dpi, MainWindowAtResolution, testing::Values(96, 144),
                         [](const testing::TestParamInfo<int>& info) {
                             return "Dpi" + std::to_string(info.param);
                         });

} // namespace
} // namespace e2e
