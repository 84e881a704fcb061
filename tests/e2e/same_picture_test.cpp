// Both backends draw the same picture: the Windows program under Wine and the
// Linux program, each on its own X server, given the same table and taken to
// the same slider positions, agree on every pixel of the 800 x 500 drawing
// area outside the two labels' character cells, where their fonts differ; and
// in the strip below it, where the two toolkits' sliders differ, on every
// pixel that the track and the marker draw there, the sliders included.

#include "linux_viewer.h"
#include "support/sample_tracks.h"
#include "support/test_picture.h"
#include "trackview/marker_geometry.h"
#include "trackview/track_view.h"
#include "trackview/train_position.h"
#include "viewer_checks.h"
#include "waypoints/coordinate_settings.h"
#include "waypoints/table_loader.h"
#include "waypoints/waypoint_table.h"
#include "windows_viewer.h"
#include "x_server.h"

#include <X11/keysym.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace e2e {
namespace {

namespace fs = std::filesystem;

// The labels' cells in the larger of the two fonts, at the anchors the marker
// geometry gives: Linux draws DejaVu Sans 12 px ("Zug 1" 35 x 14 px, "65km/h"
// 46 x 14), Windows its "System" face (37 x 16 and 47 x 16).
constexpr int kLabelHeight = 16;
constexpr int kFirstLabelWidth = 37;
constexpr int kSecondLabelWidth = 47;

struct SharedTable {
    const char* name;
    std::string (*text)();
};

const SharedTable kTables[] = {
    {"ExampleTrack", [] { return readFile(EXAMPLE_TABLE); }},
    // Every pixel is a tie, (x + 10) and (y + 10) ending in .5: shapes round to
    // even (120.5 -> 120, 311.5 -> 312, -0.5 -> 0), labels truncate.
    {"TiesAtHalf",
     [] {
         return std::string("P0,110.5,90.5\nP1,301.5,120.5\nP2,500.5,333.5\nP3,-0.5,401.5\n"
                            "P4,250.5,250.5\nP5,-10.5,-20.5\n");
     }},
    // Segments that leave the drawing area on every side and cross the strip below.
    {"OutsideTheArea",
     [] { return std::string("P0,-200,150\nP1,1000,120\nP2,600,800\nP3,350,-300\nP4,-50,600\n"); }},
    {"LargestTable", [] { return samples::tableText(samples::closedTrack(samples::kLargeTable)); }},
};

void PrintTo(const SharedTable& table, std::ostream* out) {
    *out << table.name;
}

struct Cell {
    int x, y, width, height;
    bool contains(int px, int py) const {
        return px >= x && px < x + width && py >= y && py < y + height;
    }
    bool insideDrawingArea() const {
        return x >= 0 && y >= 0 && x + width <= 800 && y + height <= 500;
    }
};

// The client area at 96 dpi: the drawing area and the slider's strip below it.
constexpr int kClientWidth = 800;
constexpr int kClientHeight = 530;

// What the pictures for one slider position must show.
struct Expected {
    int position;
    std::optional<MarkerGeometry> marker;
    std::vector<Cell> labels;
    // What the picture draws in the strip, in the program's own drawing.
    std::vector<Pixel> belowTheArea;
};

// The pixels of the strip that the picture for this position sets: the
// program's drawing onto a buffer of the client area's size, for the table
// in use. Text draws nothing there; the labels' cells are left out anyway.
std::vector<Pixel> drawnBelowTheArea(int position) {
    TestPicture drawn(kClientWidth, kClientHeight);
    drawTrackView(position, 10000);
    std::vector<Pixel> pixels;
    for (int y = 500; y < kClientHeight; ++y)
        for (int x = 0; x < kClientWidth; ++x)
            if (const std::uint32_t pixel = drawn.pixel(x, y); pixel != kUntouched)
                pixels.push_back(
                    {x, y,
                     Rgb{static_cast<std::uint8_t>(pixel >> 16),
                         static_cast<std::uint8_t>(pixel >> 8), static_cast<std::uint8_t>(pixel)}});
    return pixels;
}

Expected expectedAt(int position) {
    Expected expected{
        position, markerGeometry(trainPosition(position, 10000)), {}, drawnBelowTheArea(position)};
    if (expected.marker) {
        const auto& m = *expected.marker;
        expected.labels = {{m.firstLabel.x, m.firstLabel.y, kFirstLabelWidth, kLabelHeight},
                           {m.secondLabel.x, m.secondLabel.y, kSecondLabelWidth, kLabelHeight}};
    }
    return expected;
}

bool inLabel(const Expected& expected, int x, int y) {
    for (const Cell& cell : expected.labels)
        if (cell.contains(x, y))
            return true;
    return false;
}

testing::AssertionResult samePicture(const std::optional<Picture>& onLinux,
                                     const std::optional<Picture>& onWindows,
                                     const Expected& expected) {
    if (!onLinux || !onWindows)
        return testing::AssertionFailure() << "a window could not be read";
    for (const Picture* picture : {&*onLinux, &*onWindows})
        if (picture->width() < kClientWidth || picture->height() < kClientHeight)
            return testing::AssertionFailure() << "a window is smaller than the client area";

    std::ostringstream report;
    bool same = true;
    // The marker for this position is there, in both, when it lies in the area.
    if (expected.marker) {
        const PixelPoint centre = expected.marker->circleCentre;
        for (const Pixel& pixel : markerCircleAround(centre.x, centre.y)) {
            if (pixel.x < 0 || pixel.y < 0 || pixel.x >= 800 || pixel.y >= 500)
                continue;
            for (const Picture* picture : {&*onLinux, &*onWindows})
                if (picture->at(pixel.x, pixel.y) != kRed) {
                    same = false;
                    report << "\n  no marker circle at (" << pixel.x << ", " << pixel.y << ") on "
                           << (picture == &*onLinux ? "Linux" : "Windows");
                }
        }
    }
    // Both draw their labels.
    for (const Cell& cell : expected.labels) {
        if (!cell.insideDrawingArea())
            continue;
        for (const Picture* picture : {&*onLinux, &*onWindows}) {
            bool inked = false;
            for (int y = cell.y; y < cell.y + cell.height; ++y)
                for (int x = cell.x; x < cell.x + cell.width; ++x)
                    inked = inked || picture->at(x, y) == kRed;
            if (!inked) {
                same = false;
                report << "\n  no label at (" << cell.x << ", " << cell.y << ") on "
                       << (picture == &*onLinux ? "Linux" : "Windows");
            }
        }
    }
    int differing = 0;
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 800; ++x) {
            if (inLabel(expected, x, y) || onLinux->at(x, y) == onWindows->at(x, y))
                continue;
            if (++differing <= 10)
                report << "\n  (" << x << ", " << y << ") is " << describe(onLinux->at(x, y))
                       << " on Linux, " << describe(onWindows->at(x, y)) << " on Windows";
        }
    if (differing > 0) {
        same = false;
        report << "\n  " << differing << " pixels differ outside the labels";
    }
    int differingBelow = 0;
    for (const Pixel& pixel : expected.belowTheArea) {
        const Rgb shownOnLinux = onLinux->at(pixel.x, pixel.y);
        const Rgb shownOnWindows = onWindows->at(pixel.x, pixel.y);
        if (inLabel(expected, pixel.x, pixel.y) ||
            (shownOnLinux == pixel.colour && shownOnWindows == pixel.colour))
            continue;
        if (++differingBelow <= 10)
            report << "\n  (" << pixel.x << ", " << pixel.y << ") below the drawing area is "
                   << describe(shownOnLinux) << " on Linux, " << describe(shownOnWindows)
                   << " on Windows; drawn " << describe(pixel.colour);
    }
    if (differingBelow > 0) {
        same = false;
        report << "\n  " << differingBelow << " of the " << expected.belowTheArea.size()
               << " pixels drawn below the drawing area differ";
    }
    if (same)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "at position " << expected.position << report.str();
}

class SamePicture : public WindowsViewerTest, public testing::WithParamInterface<SharedTable> {
  protected:
    void SetUp() override {
        WindowsViewerTest::SetUp();
        if (HasFatalFailure())
            return;
        linuxServer_ = std::make_unique<XServer>(scratch() / "xvfb-linux.log");
    }

    void TearDown() override {
        if (HasFailure() && linuxViewer_)
            std::cerr << "--- output of the Linux viewer ---\n"
                      << readFile(scratch() / "linux.log") << "--- end ---\n";
        linuxViewer_.reset();
        linuxServer_.reset();
        WindowsViewerTest::TearDown();
    }

    ChildProcess& startLinuxViewer(const std::string& table) {
        const fs::path directory = scratch() / "linux";
        fs::create_directory(directory);
        writeFile(directory / kTableName, table);
        ChildProcess::Options options =
            linuxViewerOptions(TRACK_VIEWER_PROGRAM, *linuxServer_, scratch() / "runtime-linux");
        options.workingDirectory = directory;
        options.outputFile = scratch() / "linux.log";
        return linuxViewer_.emplace(options);
    }

    XServer& linuxServer() { return *linuxServer_; }

  private:
    std::unique_ptr<XServer> linuxServer_;
    std::optional<ChildProcess> linuxViewer_;
};

TEST_P(SamePicture, AtStartEndThreeStepsBackAndHome) {
    const std::string table = GetParam().text();
    // The program's table, as both viewers load it, for the marker's geometry.
    TableLoader loader(kViewerSettings);
    loader.feed(table);
    loader.finish();
    useWaypointTable(std::move(loader).takeTable());
    ASSERT_TRUE(hasWaypoints());

    writeFile(tablePath(), table);
    ChildProcess& windowsViewer = startViewer();
    ChildProcess& linuxViewer = startLinuxViewer(table);
    const unsigned long onWindows = server().waitForWindow(kWindowTitle, kStartTimeout);
    const unsigned long onLinux = linuxServer().waitForWindow(kWindowTitle, kStartTimeout);
    ASSERT_NE(onWindows, 0u) << "no Windows viewer window; it " << windowsViewer.describeEnd();
    ASSERT_NE(onLinux, 0u) << "no Linux viewer window; it " << linuxViewer.describeEnd();

    auto expectSame = [&](int position, Milliseconds timeout) {
        const Expected expected = expectedAt(position);
        testing::AssertionResult result = testing::AssertionFailure();
        waitUntil(timeout, [&] {
            result = samePicture(linuxServer().grab(onLinux), server().grab(onWindows), expected);
            return static_cast<bool>(result);
        });
        EXPECT_TRUE(result);
    };
    auto press = [&](unsigned long keysym, int times) {
        for (int i = 0; i < times; ++i) {
            server().pressKey(keysym);
            linuxServer().pressKey(keysym);
        }
    };

    // The first picture is drawn for position 1.
    expectSame(1, kStartTimeout);
    // The click on the slider gives it the focus; the page step it makes
    // differs between the toolkits, but End follows.
    for (auto [x11, window] :
         {std::pair{&server(), onWindows}, std::pair{&linuxServer(), onLinux}}) {
        ASSERT_TRUE(x11->focus(window));
        x11->click(window, 300, 510);
    }
    press(XK_End, 1);
    expectSame(10000, kReactionTimeout);
    // Both step by one per arrow key, while their page steps differ. One
    // step back draws the same picture as the end on every table here; three
    // show on the example track and on the largest table.
    press(XK_Left, 3);
    expectSame(9997, kReactionTimeout);
    press(XK_Home, 1);
    expectSame(0, kReactionTimeout);

    closeAndExpectExitZero(windowsViewer, onWindows);
    linuxServer().sendCloseRequest(onLinux);
    EXPECT_TRUE(linuxViewer.waitForExit(kExitTimeout));
}

INSTANTIATE_TEST_SUITE_P(Tables, SamePicture, testing::ValuesIn(kTables),
                         [](const testing::TestParamInfo<SharedTable>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace e2e
