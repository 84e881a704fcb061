// The built program on its own Xvfb server, driven the way a user and a window
// manager would: it is started in an empty working directory, its windows are
// found by title, their pixels are read back, and it is closed with a
// WM_DELETE_WINDOW request or, for the message box, the Return key.

#include "support/file_lock.h"
#include "x_session.h"

#include <X11/keysym.h>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <list>
#include <memory>
#include <optional>
#include <ostream>
#include <pwd.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace e2e {

void PrintTo(const Rgb& colour, std::ostream* out) {
    *out << describe(colour);
}

namespace {

namespace fs = std::filesystem;

constexpr const char* kTableName = "Tabelle-Wegpunkte.txt";
constexpr const char* kWindowTitle = "Wegpunkte";
constexpr const char* kBoxTitle = "Information";

// A rectangle on whole pixels: the file's (x, y) is drawn at (x + 10, y + 10),
// so the corners land on (100, 100), (700, 100), (700, 400) and (100, 400).
// Position 1 of 10000 puts the train 0.18 px along the top edge, so the marker
// circle is centred on (100, 100).
constexpr const char* kRectangleTable = "P0,90,90\nP1,690,90\nP2,690,390\nP3,90,390\n";

struct Pixel {
    int x;
    int y;
    Rgb colour;
};

// The outermost pixels of the radius-4 marker circle around (cx, cy).
std::vector<Pixel> markerCircleAround(int cx, int cy) {
    return {{cx - 4, cy, kRed}, {cx + 4, cy, kRed}, {cx, cy - 4, kRed}, {cx, cy + 4, kRed}};
}

std::vector<Pixel> operator+(std::vector<Pixel> first, const std::vector<Pixel>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

testing::AssertionResult pixelsMatch(const std::optional<Picture>& picture,
                                     const std::vector<Pixel>& expected) {
    if (!picture)
        return testing::AssertionFailure() << "the window could not be read";
    testing::AssertionResult result = testing::AssertionSuccess();
    bool allMatch = true;
    for (const Pixel& pixel : expected) {
        if (pixel.x >= picture->width() || pixel.y >= picture->height()) {
            allMatch = false;
            result << "\n  (" << pixel.x << ", " << pixel.y << ") lies outside the window";
            continue;
        }
        Rgb actual = picture->at(pixel.x, pixel.y);
        if (actual != pixel.colour) {
            allMatch = false;
            result << "\n  (" << pixel.x << ", " << pixel.y << ") is " << describe(actual)
                   << ", expected " << describe(pixel.colour);
        }
    }
    if (allMatch)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << result.message();
}

void writeFile(const fs::path& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// One test's world: a scratch directory, an X server, and the viewers started on it.
class ViewerSession : public testing::Test {
  protected:
    void SetUp() override {
        scratch_ = std::make_unique<TemporaryDirectory>("track-viewer-e2e");
        // Readable by everyone, so that a viewer run as another user reaches its
        // working directory.
        fs::permissions(scratch_->path(), fs::perms::owner_all | fs::perms::group_read |
                                              fs::perms::group_exec | fs::perms::others_read |
                                              fs::perms::others_exec);
        fs::create_directory(workDirectory());
        server_ = std::make_unique<XServer>(scratch_->path() / "xvfb.log");
    }

    void TearDown() override {
        if (HasFailure()) {
            for (int i = 1; i <= static_cast<int>(viewers_.size()); ++i)
                std::cerr << "--- output of viewer " << i << " ---\n"
                          << readFile(logOf(i)) << "--- end ---\n";
        }
        viewers_.clear();
        server_.reset();
        scratch_.reset();
    }

    fs::path workDirectory() const { return scratch_->path() / "work"; }
    fs::path tablePath() const { return workDirectory() / kTableName; }
    fs::path logOf(int viewer) const {
        return scratch_->path() / ("viewer-" + std::to_string(viewer) + ".log");
    }
    XServer& server() { return *server_; }

    ChildProcess& startViewer(std::optional<std::pair<uid_t, gid_t>> user = std::nullopt) {
        // Qt wants a private runtime directory owned by the user it runs as.
        const int number = static_cast<int>(viewers_.size()) + 1;
        fs::path runtime = scratch_->path() / ("runtime-" + std::to_string(number));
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
        options.workingDirectory = workDirectory();
        // In a sanitizer build a leak report turns the exit code into 1; leaks
        // inside third-party libraries are suppressed, the viewer's own are not.
        std::string leakOptions = "suppressions=" + suppressions.string();
        if (const char* given = std::getenv("LSAN_OPTIONS"))
            leakOptions = std::string(given) + ":" + leakOptions;
        options.environment = {{"DISPLAY", server_->displayName()},
                               {"XDG_RUNTIME_DIR", runtime.string()},
                               {"QT_QPA_PLATFORM", "xcb"},
                               {"LSAN_OPTIONS", leakOptions}};
        options.unsetEnvironment = {"WAYLAND_DISPLAY", "XAUTHORITY"};
        options.outputFile = logOf(number);
        options.user = user;
        return viewers_.emplace_back(options);
    }

    fs::path shareWithEveryone(const fs::path& file) {
        fs::path copy = scratch_->path() / file.filename();
        if (!fs::exists(copy))
            fs::copy_file(file, copy);
        fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
        return copy;
    }

    // Waits until the window shows these pixels; the last picture read is
    // returned either way, for the assertions that follow.
    std::optional<Picture> waitForPixels(unsigned long window, const std::vector<Pixel>& pixels,
                                         Milliseconds timeout = kReactionTimeout) {
        std::optional<Picture> picture;
        waitUntil(timeout, [&] {
            picture = server_->grab(window);
            return static_cast<bool>(pixelsMatch(picture, pixels));
        });
        return picture;
    }

    // Dismisses the box with Return, the way a user does; the key goes to the
    // focused window, so the focus is set first and the press repeated if a
    // press came before the box was ready for it.
    void dismissBox(ChildProcess& viewer, unsigned long box) {
        for (int attempt = 0; attempt < 5 && !viewer.exited(); ++attempt) {
            server_->focus(box);
            server_->pressKey(XK_Return);
            viewer.waitForExit(2s);
        }
    }

    // The viewer shows the box and no main window, and ends with code 0 once
    // the box is dismissed.
    void expectMessageBoxOnly(ChildProcess& viewer, std::size_t mainWindowsAlreadyOpen = 0) {
        unsigned long box = server_->waitForWindow(kBoxTitle, kStartTimeout);
        if (box == 0)
            viewer.waitForExit(0s); // so that the report below says whether it ended
        ASSERT_NE(box, 0u) << "no window \"" << kBoxTitle << "\" appeared; the viewer "
                           << viewer.describeEnd();
        EXPECT_EQ(server_->windowsTitled(kWindowTitle).size(), mainWindowsAlreadyOpen);
        dismissBox(viewer, box);
        ASSERT_TRUE(viewer.exited()) << "Return did not dismiss the box";
        EXPECT_TRUE(viewer.exitedWith(0)) << viewer.describeEnd();
    }

    // A close request ends the run with exit code 0.
    void closeAndExpectExitZero(ChildProcess& viewer, unsigned long window) {
        server_->sendCloseRequest(window);
        ASSERT_TRUE(viewer.waitForExit(kReactionTimeout)) << "the close request did not end it";
        EXPECT_TRUE(viewer.exitedWith(0)) << viewer.describeEnd();
    }

  private:
    std::unique_ptr<TemporaryDirectory> scratch_;
    std::unique_ptr<XServer> server_;
    std::list<ChildProcess> viewers_;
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

    const std::vector<Pixel> firstPicture =
        std::vector<Pixel>{
            // The drawing area is white up to its last column and row.
            {0, 0, kWhite},
            {799, 0, kWhite},
            {0, 499, kWhite},
            {799, 499, kWhite},
            {400, 250, kWhite},
            // Every edge of the closed track, the closing one (left) included.
            {400, 100, kBlack},
            {700, 100, kBlack},
            {700, 250, kBlack},
            {700, 400, kBlack},
            {400, 400, kBlack},
            {100, 250, kBlack},
            // The marker is drawn over the track and leaves its inside alone.
            {100, 100, kBlack},
            {102, 102, kWhite},
            // The label box's opposite corners: columns 120..179, rows 50..79.
            {120, 50, kRed},
            {179, 79, kRed},
        } +
        markerCircleAround(100, 100);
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

    if (picture && picture->width() == width && picture->height() == height) {
        // Beyond the picture the window shows its background, never white:
        // the strip below row 499, beside the slider, and right of column 799.
        for (auto [x, y] : {std::pair{0, 500}, std::pair{2, 510}, std::pair{700, 510},
                            std::pair{799, 529}, std::pair{width - 1, height - 1}})
            EXPECT_NE(picture->at(x, y), kWhite) << "at (" << x << ", " << y << ")";
        if (width > 800) {
            EXPECT_NE(picture->at(800, 0), kWhite);
            EXPECT_NE(picture->at(width - 1, 0), kWhite);
        }
    }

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
    writeFile(tablePath(), kRectangleTable);
    ChildProcess& first = startViewer();
    unsigned long window = server().waitForWindow(kWindowTitle, kStartTimeout);
    ASSERT_NE(window, 0u);

    ChildProcess& second = startViewer();
    expectMessageBoxOnly(second, 1);
    EXPECT_FALSE(first.exited()) << "the first instance " << first.describeEnd();
    closeAndExpectExitZero(first, window);
}

TEST_F(Viewer, EndAndHomeOnTheFocusedSliderPutTheMarkerOnTheLastAndFirstWaypoint) {
    writeFile(tablePath(), kRectangleTable);
    ChildProcess& viewer = startViewer();
    unsigned long window = server().waitForWindow(kWindowTitle, kStartTimeout);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(pixelsMatch(waitForPixels(window, markerCircleAround(100, 100), kStartTimeout),
                            markerCircleAround(100, 100)));

    // A window manager focuses the window it is clicked in; the click on the
    // slider (x 8..607, y 500..519) gives the slider the keyboard focus.
    ASSERT_TRUE(server().focus(window));
    server().click(window, 300, 510);
    server().pressKey(XK_End);
    // The last waypoint is (100, 400); the circle has left waypoint 0.
    const std::vector<Pixel> atLast =
        markerCircleAround(100, 400) + std::vector<Pixel>{{96, 100, kWhite}, {104, 100, kBlack}};
    EXPECT_TRUE(pixelsMatch(waitForPixels(window, atLast), atLast));

    server().pressKey(XK_Home);
    const std::vector<Pixel> atFirst =
        markerCircleAround(100, 100) + std::vector<Pixel>{{96, 400, kWhite}, {104, 400, kBlack}};
    EXPECT_TRUE(pixelsMatch(waitForPixels(window, atFirst), atFirst));

    closeAndExpectExitZero(viewer, window);
}

// Table files as a user, an export tool or a broken disk may leave them.
struct TableCase {
    const char* name;
    std::function<void(const fs::path&)> make; // none: no file at all
    bool opensWindow;
    std::vector<Pixel> pixels; // what the first picture shows
    bool blankPicture = false; // nothing drawn on the white area
    bool unreadable = false;   // the viewer must not be able to read it
};

// A lone waypoint (10, 10): a one-pixel track inside the marker circle.
std::vector<Pixel> loneWaypointAtOrigin() {
    return std::vector<Pixel>{{10, 10, kBlack}} + markerCircleAround(10, 10);
}

std::string repeated(const std::string& line, int times) {
    std::string text;
    text.reserve(line.size() * static_cast<std::size_t>(times));
    for (int i = 0; i < times; ++i)
        text += line;
    return text;
}

const TableCase kTableCases[] = {
    {"NoFile", nullptr, false, {}},
    {"Empty",
     [](const fs::path& path) { writeFile(path, ""); },
     true,
     {{0, 0, kWhite}, {799, 499, kWhite}},
     true},
    {"OneLineFeed", [](const fs::path& path) { writeFile(path, "\n"); }, true,
     loneWaypointAtOrigin()},
    {"NulBytes", [](const fs::path& path) { writeFile(path, std::string(4096, '\0')); }, true,
     loneWaypointAtOrigin()},
    {"OnlyCommas", [](const fs::path& path) { writeFile(path, std::string(1000, ',')); }, true,
     loneWaypointAtOrigin()},
    // Only the first 65,536 lines count; the rest must not overwrite them.
    {"SeventyThousandLines",
     [](const fs::path& path) {
         writeFile(path, repeated("P,100,100\n", 65536) + repeated("P,500,300\n", 70000 - 65536));
     },
     true,
     std::vector<Pixel>{{110, 110, kBlack}, {510, 310, kWhite}} + markerCircleAround(110, 110)},
    // x is 100 written with 100 MB of fraction digits; the next line still counts.
    {"HundredMegabyteLine",
     [](const fs::path& path) {
         std::ofstream out(path, std::ios::binary);
         out << "P,100.";
         const std::string zeros(1 << 20, '0');
         for (int i = 0; i < 100; ++i)
             out << zeros;
         out << ",100\nP,300,100\n";
     },
     true,
     std::vector<Pixel>{{200, 110, kBlack}, {10, 10, kWhite}, {60, 60, kWhite}} +
         markerCircleAround(110, 110)},
    // Segments with an end point that is not finite are left out; the finite
    // one out to x = 3e9 shows as row 10 up to the window's edge; 1e-45 is 0.
    {"HugeAndInvalidCoordinates",
     [](const fs::path& path) {
         writeFile(path, "P,100,100\nP,200,100\nP,1e39,-1e39\nP,NaN,300\nP,3e9,100\n"
                         "P,1e-45,1e-45\n");
     },
     true,
     std::vector<Pixel>{{160, 110, kBlack},
                        {10, 10, kBlack},
                        {400, 10, kBlack},
                        {799, 10, kBlack},
                        {60, 60, kBlack},
                        {400, 250, kWhite}} +
         markerCircleAround(110, 110)},
    {"Directory", [](const fs::path& path) { fs::create_directory(path); }, false, {}},
    // Opening a FIFO for reading would wait for a writer; start-up must not.
    {"Fifo", [](const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }, false, {}},
    {"Unreadable",
     [](const fs::path& path) {
         writeFile(path, kRectangleTable);
         fs::permissions(path, fs::perms::none);
     },
     false,
     {},
     false,
     true},
};

void PrintTo(const TableCase& row, std::ostream* out) {
    *out << row.name;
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
    if (row.make) {
        ASSERT_NO_FATAL_FAILURE(row.make(tablePath()));
    }
    ChildProcess& viewer = startViewer(user);

    if (!row.opensWindow) {
        expectMessageBoxOnly(viewer);
        return;
    }
    unsigned long window = server().waitForWindow(kWindowTitle, kStartTimeout);
    ASSERT_NE(window, 0u) << "no window \"" << kWindowTitle << "\"; the viewer "
                          << viewer.describeEnd();
    std::optional<Picture> picture = waitForPixels(window, row.pixels, kStartTimeout);
    EXPECT_TRUE(pixelsMatch(picture, row.pixels));
    if (row.blankPicture && picture) {
        int drawn = 0;
        for (int y = 0; y < 500; ++y)
            for (int x = 0; x < 800; ++x)
                drawn += picture->at(x, y) != kWhite;
        EXPECT_EQ(drawn, 0) << "pixels drawn in the drawing area";
    }
    closeAndExpectExitZero(viewer, window);
}

INSTANTIATE_TEST_SUITE_P(Hostile, TableFile, testing::ValuesIn(kTableCases),
                         [](const testing::TestParamInfo<TableCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace e2e
