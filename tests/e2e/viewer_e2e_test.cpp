// The built program on its own Xvfb server, driven the way a user and a window
// manager would: it is started in an empty working directory, its windows are
// found by title, their pixels are read back, and it is closed with a
// WM_DELETE_WINDOW request or, for the message box, the Return key.

#include "support/file_lock.h"
#include "viewer_checks.h"
#include "viewer_session.h"
#include "x_session.h"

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

// The Linux viewer, run as it is.
class ViewerSession : public ProgramSession {
  protected:
    ChildProcess::Options viewerOptions(int number, std::optional<UserAndGroup> user) override {
        // Qt wants a private runtime directory owned by the user it runs as.
        fs::path runtime = scratch() / ("runtime-" + std::to_string(number));
        fs::create_directory(runtime);
        fs::permissions(runtime, fs::perms::owner_all);
        if (user && ::chown(runtime.c_str(), user->first, user->second) != 0)
            ADD_FAILURE() << "cannot hand " << runtime << " to the other user";

        ChildProcess::Options options;
        fs::path program = TRACK_VIEWER_PROGRAM;
        fs::path suppressions = LEAK_SUPPRESSIONS;
        if (user) {
            // The project may sit where the other user cannot go (a home or
            // temporary directory of mode 700): that user gets copies of the
            // program and of the leak suppressions in the shared scratch directory.
            program = shareWithEveryone(program);
            suppressions = shareWithEveryone(suppressions);
        }
        options.arguments = {program.string()};
        // In a sanitizer build a leak report turns the exit code into 1; leaks
        // inside third-party libraries are suppressed, the viewer's own are not.
        std::string leakOptions = "suppressions=" + suppressions.string();
        if (const char* given = std::getenv("LSAN_OPTIONS"))
            leakOptions = std::string(given) + ":" + leakOptions;
        options.environment = {{"DISPLAY", server().displayName()},
                               {"XDG_RUNTIME_DIR", runtime.string()},
                               {"QT_QPA_PLATFORM", "xcb"},
                               {"LSAN_OPTIONS", leakOptions}};
        options.unsetEnvironment = {"WAYLAND_DISPLAY", "XAUTHORITY"};
        return options;
    }

    fs::path shareWithEveryone(const fs::path& file) {
        fs::path copy = scratch() / file.filename();
        if (!fs::exists(copy))
            fs::copy_file(file, copy);
        fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
        return copy;
    }
};

// The first picture and the window's geometry at 96 dpi and at 144 dpi, where
// the window grows but the picture keeps its 800 x 500 device pixels.
class MainWindowAtResolution : public ViewerSession, public testing::WithParamInterface<int> {};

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

using Viewer = ViewerSession;

TEST_F(Viewer, SecondInstanceOnTheSameFileShowsTheBoxAndNoWindow) {
    expectSecondInstanceShowsTheBox();
}

TEST_F(Viewer, EndAndHomeOnTheFocusedSliderPutTheMarkerOnTheLastAndFirstWaypoint) {
    expectEndAndHomeMoveTheMarker();
}

class TableFile : public ViewerSession, public testing::WithParamInterface<TableCase> {};

TEST_P(TableFile, ShowsWindowOrMessageBoxAndEndsWithExitCodeZero) {
    const TableCase& row = GetParam();
    std::optional<std::pair<uid_t, gid_t>> user;
    if (row.unreadable && ::geteuid() == 0) {
        // Root reads any file; the viewer runs as an unprivileged user instead.
        const passwd* nobody = ::getpwnam("nobody");
        if (nobody == nullptr) {
            GTEST_SKIP() << "running as root and there is no user 'nobody' to run the viewer as";
        }
        user = std::pair{nobody->pw_uid, nobody->pw_gid};
    }
    expectTableCase(row, user);
}

INSTANTIATE_TEST_SUITE_P(Hostile, TableFile, testing::ValuesIn(tableCases()),
                         [](const testing::TestParamInfo<TableCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace e2e
