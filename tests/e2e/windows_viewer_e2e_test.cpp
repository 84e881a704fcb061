// The Windows program under Wine on its own Xvfb server, driven through X as
// the Linux program is in viewer_e2e_test.cpp, in the same cases
// (both_programs_test.cpp). What another Windows program sees of it (the
// window's geometry in Windows' terms, whether the table file can be opened,
// what a screen reader reads through MSAA) comes from windows_probe.exe;
// whether it runs DLLs left in its folder, from the DLLs of
// planted_library.cpp.

#include "viewer_checks.h"
#include "viewer_test.h"
#include "windows_viewer.h"
#include "x_server.h"

#include <X11/keysym.h>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace e2e {
namespace {

namespace fs = std::filesystem;

// What a screen reader reads of the viewer through MSAA: the window's object
// with its children as windows_probe.exe prints them, and the slider's
// announcements as they come. The user presses End right after start, with
// no click and no Tab, then Tab and Shift+Tab, and one step back: the slider
// has the keys from the first moment and keeps them. Without a window manager
// the X keyboard focus follows the pointer, which stands at the screen's
// centre, inside the centred window: the keys reach the window as on a
// desktop that activated it, and only the program puts them on the slider.
std::string accessibleTree(const std::string& value, const std::string& description) {
    return "window \"Wegpunkte\" window, value (none), description (none), focusable\n"
           "child 1 element \"Strecke\" graphic, value (none), description (none), readonly\n"
           "child 2 object \"Zugposition\" slider, value \"" +
           value + "\", description \"" + description +
           "\", focused focusable\n"
           "  its parent \"Wegpunkte\" window\n"
           "focus on \"Zugposition\"\n";
}

std::string announcement(const std::string& value, const std::string& description) {
    return "\"Zugposition\", value \"" + value + "\", description \"" + description + "\"\n";
}

using ScreenReader = WindowsViewerTest;

TEST_F(ScreenReader, HearsWhereTheTrainIsAtStartAfterEndAndOneStepBack) {
    using Keys = std::vector<unsigned long>;
    const struct {
        const char* step;
        std::vector<Keys> keys;
        // Or the value that a screen reader sets through MSAA.
        const char* setValue;
        std::vector<Pixel> shows;
        const char* value;
        const char* description;
    } steps[] = {
        // The first picture is the one for position 1, the thumb at 0.
        {"start",
         {},
         nullptr,
         markerCircleAround(100, 100),
         "0",
         "Zug 1 zwischen Wegpunkt 1 und 2 von 4"},
        // The marker on the last waypoint, and gone from the first.
        {"End",
         {{XK_End}},
         nullptr,
         markerOnTheLastWaypoint(),
         "10000",
         "Zug 1 an Wegpunkt 4 von 4"},
        // One step back moves the marker by less than a pixel.
        {"Tab, Shift+Tab, Left",
         {{XK_Tab}, {XK_Shift_L, XK_Tab}, {XK_Left}},
         nullptr,
         {},
         "9999",
         "Zug 1 zwischen Wegpunkt 3 und 4 von 4"},
        // As a key would: the marker back on the first waypoint, gone from the
        // last, and the slider announces it.
        {"the value 0 set through MSAA",
         {},
         " 0 ",
         markerBackOnTheFirstWaypoint(),
         "0",
         "Zug 1 an Wegpunkt 1 von 4"},
    };
    writeFile(tablePath(), kRectangleTable);
    ASSERT_TRUE(startFollowing(std::size(steps))) << "the probe does not listen";
    ChildProcess& viewer = startViewer();
    const unsigned long window = waitForViewerWindow(viewer);
    ASSERT_NE(window, 0u);

    std::string heard = "ready\n";
    for (const auto& step : steps) {
        for (const Keys& keys : step.keys)
            server().pressKeys(keys);
        if (step.setValue != nullptr) {
            EXPECT_EQ(withUnixLineEnds(probe({"set", kWindowTitle, step.setValue}).output),
                      "answer 0x00000000\n");
        }
        EXPECT_TRUE(pixelsMatch(waitForPixels(window, step.shows, kStartTimeout), step.shows))
            << "after " << step.step << " the marker does not stand where the slider puts it"
            << (step.keys.empty() ? "" : ": no click gave the slider the keys");
        heard += announcement(step.value, step.description);
        EXPECT_TRUE(waitUntil(kReactionTimeout, [&] { return followed() == heard; }))
            << "after " << step.step << " the screen reader heard\n"
            << followed() << "rather than\n"
            << heard;
        const Finished read = probe({"accessible", kWindowTitle});
        EXPECT_EQ(withUnixLineEnds(read.output), accessibleTree(step.value, step.description))
            << "after " << step.step;
    }
    closeAndExpectExitZero(viewer, window);
}

// The pause after each picture takes no input: a key pressed during it waits
// for the next event wait. The probe presses Home as soon as End's
// description is announced (the pause follows the announcement) and asks for
// the slider's position 20 ms later: it is still End's, and Home is taken
// after the pause. An announcement that reaches the probe too late for that
// is tried again.
TEST_F(ScreenReader, KeyDuringThePauseWaitsForItsEnd) {
    writeFile(tablePath(), kRectangleTable);
    ASSERT_TRUE(startFollowing({"interject", "10000"})) << "the probe does not listen";
    ChildProcess& viewer = startViewer();
    const unsigned long window = waitForViewerWindow(viewer);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(pixelsMatch(waitForPixels(window, markerCircleAround(100, 100), kStartTimeout),
                            markerCircleAround(100, 100)));

    std::string answer = "late";
    for (int attempt = 0; attempt < 5 && answer == "late"; ++attempt) {
        const std::string before = followed();
        server().pressKeys({XK_End});
        waitUntil(kReactionTimeout, [&] { return followed().size() > before.size(); });
        answer = followed().substr(before.size());
        if (!answer.empty() && answer.back() == '\n')
            answer.pop_back();
        if (answer == "late") {
            server().pressKeys({XK_Home});
            waitForPixels(window, markerBackOnTheFirstWaypoint());
        }
    }
    EXPECT_EQ(answer, "position 10000")
        << (answer == "late" ? "the question never came early enough in the pause"
                             : "Home was taken during the pause after End");
    EXPECT_TRUE(pixelsMatch(waitForPixels(window, markerBackOnTheFirstWaypoint()),
                            markerBackOnTheFirstWaypoint()))
        << "Home was not taken after the pause";
    closeAndExpectExitZero(viewer, window);
}

// Users put the program into the folder of their table, often Downloads,
// where anyone may have left a DLL. Windows looks there first for every DLL
// that is no KnownDLL, and Wine does too when told to prefer a native DLL of
// that name. Planted there under the names of such DLLs that the program
// imports or loads (the timer DLL for its pause; COM and the accessibility
// DLL when a screen reader asks for its objects), or that these load in turn,
// none may run, at start, at the first pause or for a screen reader. (Wine's
// own system DLLs load more by name, some before the program's first
// instruction and some past the program's search setting; which DLLs
// Windows' own load is Windows' business.)
class DllsBesideTheProgram : public WindowsViewerTest {
  protected:
    static constexpr const char* kPlanted[] = {"winmm",  "msacm32", "comctl32",
                                               "oleacc", "ole32",   "oleaut32"};

    // A copy of the program in the working directory, preferring DLLs there.
    ChildProcess::Options viewerOptions(int, std::optional<UserAndGroup>) override {
        const fs::path program = workDirectory() / "wegpunkte.exe";
        fs::copy_file(WINDOWS_PROGRAM, program, fs::copy_options::overwrite_existing);
        ChildProcess::Options options = underWine({program.string()}, server().displayName());
        const char* session = std::getenv("WINEDLLOVERRIDES");
        std::string overrides = session != nullptr ? std::string(session) + ";" : "";
        for (const char* name : kPlanted)
            overrides += std::string(name) + ",";
        overrides.back() = '=';
        options.environment.emplace_back("WINEDLLOVERRIDES", overrides + "n,b");
        // Which DLLs it loaded, and from where, in its log.
        options.environment.emplace_back("WINEDEBUG", "-all,+loaddll");
        return options;
    }
};

TEST_F(DllsBesideTheProgram, NoneRunsAtStartAtTheFirstPauseOrForAScreenReader) {
    for (const char* name : kPlanted)
        fs::copy_file(fs::path(PLANTED_DLLS) / (std::string(name) + ".dll"),
                      workDirectory() / (std::string(name) + ".dll"));
    // The slider's first moves, each a picture and then a pause, and the end
    // past them.
    ASSERT_NO_FATAL_FAILURE(expectEndAndHomeMoveTheMarker());
    // A second run, whose first announcement a screen reader reads: the
    // program takes COM and the accessibility DLL for the slider's object. It
    // waits for the reading, which answers only while the program runs.
    ASSERT_TRUE(startFollowing(1)) << "the probe does not listen";
    ChildProcess& viewer = startViewer();
    const unsigned long window = waitForViewerWindow(viewer);
    ASSERT_NE(window, 0u);
    const std::string heard =
        "ready\n" + announcement("0", "Zug 1 zwischen Wegpunkt 1 und 2 von 4");
    EXPECT_TRUE(waitUntil(kStartTimeout, [&] { return followed() == heard; }))
        << "the screen reader heard\n"
        << followed() << "rather than\n"
        << heard;
    closeAndExpectExitZero(viewer, window);

    for (const char* name : kPlanted) {
        const fs::path trace = workDirectory() / (std::string(name) + ".dll-ran");
        EXPECT_FALSE(fs::exists(trace))
            << name << ".dll beside the program ran, loaded by " << readFile(trace);
    }
    // The program took its timer and accessibility DLLs all the same, from the
    // system folder.
    for (const auto& [run, name] : {std::pair{1, "winmm"}, std::pair{2, "oleacc"}}) {
        std::string log = readFile(logOf(run));
        std::transform(log.begin(), log.end(), log.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        EXPECT_NE(log.find(std::string(R"(loaded l"c:\\windows\\system32\\)") + name + ".dll\""),
                  std::string::npos)
            << "no " << name << ".dll from the system folder in the log of viewer " << run;
    }
}

// The window has a fixed size and no maximise button, yet Windows maximises
// it when another program asks, or when a shortcut set to "Run: Maximised"
// starts it; Wine does the first as well. It keeps its size and its place, and
// every pixel of it shows the picture or the background, none the black of a
// client area that nobody paints. Wine sizes the X windows itself here, as
// Windows does: without that, it leaves the X window's size to a window
// manager, and a grown client area would not show.
enum class Maximised { ByAnotherProgram, AtStart };

void PrintTo(Maximised how, std::ostream* out) {
    *out << (how == Maximised::AtStart ? "AtStart" : "ByAnotherProgram");
}

class FixedWindow : public WindowsViewerTest, public testing::WithParamInterface<Maximised> {
  protected:
    void SetUp() override {
        WindowsViewerTest::SetUp();
        if (HasFatalFailure())
            return;
        framesChanged_ = true;
        ASSERT_TRUE(setWineDrawsFrames(true, scratch()));
    }
    void TearDown() override {
        if (framesChanged_)
            setWineDrawsFrames(false, scratch());
        WindowsViewerTest::TearDown();
    }

    std::optional<WindowsGeometry> windowsGeometry() {
        return parseWindowGeometry(probe({"window", kWindowTitle}).output);
    }

    // The client area as the screen shows it, where Windows says it is.
    std::optional<Picture> grabClientArea(const WindowsGeometry& g) {
        const std::optional<Picture> screen = server().grabScreen();
        if (!screen || g.clientX < 0 || g.clientY < 0 ||
            g.clientX + g.clientWidth > screen->width() ||
            g.clientY + g.clientHeight > screen->height())
            return std::nullopt;
        std::vector<Rgb> pixels;
        for (int y = 0; y < g.clientHeight; ++y)
            for (int x = 0; x < g.clientWidth; ++x)
                pixels.push_back(screen->at(g.clientX + x, g.clientY + y));
        return Picture(g.clientWidth, g.clientHeight, std::move(pixels));
    }

  private:
    bool framesChanged_ = false;
};

TEST_P(FixedWindow, KeepsItsSizeAndShowsNoUnpaintedPixel) {
    writeFile(tablePath(), kRectangleTable);
    // The viewer itself, or a program that starts it as such a shortcut does
    // and ends with it.
    std::optional<ChildProcess> starter;
    ChildProcess* viewer = nullptr;
    if (GetParam() == Maximised::AtStart) {
        ChildProcess::Options options = underWine(
            {WINDOWS_PROBE, "maximised", windowsPath(WINDOWS_PROGRAM)}, server().displayName());
        options.workingDirectory = workDirectory();
        options.outputFile = scratch() / "starter.log";
        viewer = &starter.emplace(options);
    } else {
        viewer = &startViewer();
    }
    const unsigned long window = server().waitForWindow(kWindowTitle, kStartTimeout);
    ASSERT_NE(window, 0u) << "no window; the viewer " << viewer->describeEnd() << "\n"
                          << readFile(scratch() / "starter.log");
    const std::optional<WindowsGeometry> shown = windowsGeometry();
    ASSERT_TRUE(shown);
    const std::vector<Pixel> firstPicture = firstPictureOfRectangle();
    ASSERT_TRUE(waitUntil(kStartTimeout, [&] {
        return static_cast<bool>(pixelsMatch(grabClientArea(*shown), firstPicture));
    })) << "no first picture";
    if (GetParam() == Maximised::ByAnotherProgram) {
        ASSERT_EQ(probe({"maximise", kWindowTitle}).exitCode, 0);
    }

    const std::optional<WindowsGeometry> windows = windowsGeometry();
    ASSERT_TRUE(windows);
    EXPECT_EQ(windows->clientWidth, 800);
    EXPECT_EQ(windows->clientHeight, 530);
    EXPECT_EQ(windows->outerWidth, shown->outerWidth);
    EXPECT_EQ(windows->outerHeight, shown->outerHeight);
    EXPECT_TRUE(centredOnScreen(windows->outer(), windows->screenWidth, windows->screenHeight));
    if (GetParam() == Maximised::AtStart) {
        EXPECT_FALSE(windows->maximised) << "the starter's maximised state was taken";
    }

    // Once the X window has followed: the picture, and the background
    // everywhere beside it but on the slider (x 8..607, y 500..519).
    std::optional<Picture> picture;
    waitUntil(kReactionTimeout, [&] {
        const std::optional<WindowGeometry> x11 = server().geometry(window);
        picture = grabClientArea(*windows);
        return x11 && x11->width == windows->outerWidth && x11->height == windows->outerHeight &&
               pixelsMatch(picture, firstPicture);
    });
    ASSERT_TRUE(picture) << "the client area lies beyond the screen";
    EXPECT_TRUE(pixelsMatch(picture, firstPicture));
    const Rgb background = picture->at(0, 529);
    EXPECT_NE(background, kBlack);
    EXPECT_NE(background, kWhite);
    int unpainted = 0;
    for (int y = 0; y < picture->height(); ++y)
        for (int x = 0; x < picture->width(); ++x) {
            const bool inDrawingArea = x < 800 && y < 500;
            const bool onSlider = x >= 8 && x < 608 && y >= 500 && y < 520;
            if (!inDrawingArea && !onSlider && picture->at(x, y) != background && ++unpainted <= 5)
                ADD_FAILURE() << "(" << x << ", " << y << ") is " << describe(picture->at(x, y))
                              << ", not the background " << describe(background);
        }
    EXPECT_EQ(unpainted, 0) << "pixels beside the picture that are not the background";

    closeAndExpectExitZero(*viewer, window);
}

INSTANTIATE_TEST_SUITE_P(Maximised, FixedWindow,
                         testing::Values(Maximised::ByAnotherProgram, Maximised::AtStart),
                         [](const testing::TestParamInfo<Maximised>& info) {
                             return info.param == Maximised::AtStart ? "AtStart"
                                                                     : "ByAnotherProgram";
                         });

} // namespace
} // namespace e2e
