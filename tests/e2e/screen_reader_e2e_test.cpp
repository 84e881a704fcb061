// What a user of a screen reader hears of the Linux program: Orca, the
// desktop's screen reader, on the program's X server under a window manager
// (openbox), on a private session and accessibility bus, speaking through
// speech-dispatcher into a null audio output; what it says comes from its
// debug log.

#include "accessibility_bus.h"
#include "linux_viewer.h"
#include "screen_reader.h"
#include "viewer_checks.h"
#include "x_server.h"

#include <X11/keysym.h>
#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <iostream>
#include <optional>
#include <string>
#include <thread>

namespace e2e {
namespace {

// Where the train stands on the rectangle table.
constexpr const char* kAtFirstPicture = "Zug 1 zwischen Wegpunkt 1 und 2 von 4";
constexpr const char* kAtEnd = "Zug 1 an Wegpunkt 4 von 4";

// Orca 43 repeats a description that changed before it moved its focus to
// the object: the program must not announce its first description so that
// Orca hears it twice. Off, the test accepts the repeat.
constexpr bool kFirstDescriptionSpokenOnce = true;

// The viewer on a desktop with a window manager and a screen reader's buses:
// assistive technology switched on from the start, or, where the fixture says
// so, off until the test switches the screen reader on.
class WithScreenReader : public LinuxViewerTest {
  protected:
    void SetUp() override {
        if (std::string(ATSPI_PROBE_PROGRAM).empty()) {
            GTEST_SKIP() << "the AT-SPI probe was not built (apt-get install libatspi2.0-dev "
                            "at-spi2-core dbus-daemon)";
        }
        if (std::string(OPENBOX_PROGRAM).empty()) {
            GTEST_SKIP() << "openbox is not installed (apt-get install openbox)";
        }
        if (const auto why = ScreenReader::missing()) {
            GTEST_SKIP() << *why;
        }
        LinuxViewerTest::SetUp();
        bus_.emplace(scratch() / "a11y", server().displayName(), switchedOnAtStart());
        ASSERT_NO_FATAL_FAILURE(startWindowManager());
    }
    void TearDown() override {
        if (HasFailure() && reader_)
            std::cerr << reader_->report() << "\n";
        reader_.reset();
        bus_.reset();
        windowManager_.reset();
        LinuxViewerTest::TearDown();
    }

    virtual bool switchedOnAtStart() const { return true; }

    ChildProcess::Options viewerOptions(int number, std::optional<UserAndGroup> user) override {
        ChildProcess::Options options = LinuxViewerTest::viewerOptions(number, user);
        for (const auto& entry : bus_->environment())
            options.environment.push_back(entry);
        return options;
    }

    AccessibilityBus& bus() { return *bus_; }
    ScreenReader& reader() { return *reader_; }

    // Starts Orca, which says that it is on.
    void startScreenReader() {
        auto environment = bus_->environment();
        environment.emplace_back("DISPLAY", server().displayName());
        reader_.emplace(scratch() / "orca", environment);
        std::cout << "Orca said that it is on after " << reader_->startUpTime().count() << " ms\n";
    }

    // Waits for the phrases, in order, from utterance `from` on; the index of
    // each phrase's utterance, or a failure with what Orca said.
    std::optional<std::vector<std::size_t>> hears(const std::vector<std::string>& phrases,
                                                  std::size_t from, Milliseconds timeout,
                                                  const std::string& when) {
        auto found = reader().waitForPhrases(phrases, from, timeout);
        if (!found) {
            std::string wanted;
            for (const std::string& phrase : phrases)
                wanted += " '" + phrase + "'";
            ADD_FAILURE() << when << " Orca did not say" << wanted << ", in this order, from "
                          << "utterance " << from << " on (what it said is below)";
        }
        return found;
    }

    // The keys go to the viewer once the window manager has given it the focus.
    void waitForTheKeys(unsigned long window) {
        EXPECT_TRUE(waitUntil(kStartTimeout, [&] { return server().focusedWindow() == window; }))
            << "the window never had the keyboard focus";
    }

  private:
    // openbox with its stock settings, away from any settings of this
    // machine's users.
    void startWindowManager() {
        const ChildProcess::Options options =
            openboxOptions(OPENBOX_PROGRAM, server(), scratch() / "openbox");
        windowManager_.emplace(options);
        ASSERT_TRUE(server().waitForWindowManager(kStartTimeout))
            << "openbox did not take the screen: " << readFile(options.outputFile);
    }

    std::optional<AccessibilityBus> bus_;
    std::optional<ChildProcess> windowManager_;
    std::optional<ScreenReader> reader_;
};

// The screen reader runs when the program starts: it says the window, the
// slider with its name, role and value, and where the train stands, that
// once; End then gives the value and the new place.
TEST_F(WithScreenReader, SaysTheWindowTheSliderAndWhereTheTrainIsAtStartAndAtEnd) {
    ASSERT_NO_FATAL_FAILURE(startScreenReader());
    const std::size_t beforeStart = reader().spoken().size();
    writeFile(tablePath(), kRectangleTable);
    ChildProcess& viewer = startViewer();
    const unsigned long window = waitForViewerWindow(viewer);
    ASSERT_NE(window, 0u);
    const auto atStart = hears({"Wegpunkte frame", "Zugposition slider 0", kAtFirstPicture},
                               beforeStart, kStartTimeout, "At start");
    ASSERT_TRUE(atStart);

    waitForTheKeys(window);
    server().pressKey(XK_End);
    const auto atEnd = hears({"10000", kAtEnd}, atStart->back() + 1, kStartTimeout, "After End");
    ASSERT_TRUE(atEnd);

    // Orca says things in the order it learns them: whatever it says of the
    // start, it has said before the value that End gave.
    const std::vector<std::string> spoken = reader().spoken();
    const auto start = spoken.begin() + static_cast<std::ptrdiff_t>(beforeStart);
    const auto end = spoken.begin() + static_cast<std::ptrdiff_t>(atEnd->front());
    const long times = std::count(start, end, std::string(kAtFirstPicture));
    if (kFirstDescriptionSpokenOnce) {
        EXPECT_EQ(times, 1) << "where the train stands at start was said " << times
                            << " times (see below)";
    }
    closeAndExpectExitZero(viewer, window);
}

// The screen reader is switched on while the program runs, as a user does
// with a desktop's shortcut: the desktop sets org.a11y.Status (IsEnabled,
// ScreenReaderEnabled) and starts Orca, which finds the window and its
// focused slider, and follows its keys.
class ScreenReaderSwitchedOnLater : public WithScreenReader {
  protected:
    bool switchedOnAtStart() const override { return false; }
};

TEST_F(ScreenReaderSwitchedOnLater, FindsTheSliderAndFollowsTheKeys) {
    writeFile(tablePath(), kRectangleTable);
    ChildProcess& viewer = startViewer();
    const unsigned long window = waitForViewerWindow(viewer);
    ASSERT_NE(window, 0u);
    const std::vector<Pixel> firstPicture = firstPictureOfRectangle();
    ASSERT_TRUE(pixelsMatch(waitForPixels(window, firstPicture, kStartTimeout), firstPicture));
    waitForTheKeys(window);

    bus().switchOnScreenReader();
    ASSERT_NO_FATAL_FAILURE(startScreenReader());
    const auto found = hears({"Zugposition slider 0", kAtFirstPicture}, 0, kStartTimeout,
                             "Switched on after the program started,");
    ASSERT_TRUE(found);

    // Orca 47 (Debian 13), switched on while the program runs, leaves a key
    // unspoken that comes within about a second of its first words about the
    // window; a user takes longer than that to reach for a key.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    server().pressKey(XK_End);
    EXPECT_TRUE(hears({"10000", kAtEnd}, found->back() + 1, kStartTimeout, "After End"));
    closeAndExpectExitZero(viewer, window);
}

} // namespace
} // namespace e2e
