#pragma once

#include "viewer_test.h"
#include "wine_session.h"
#include "x_server.h"

#include <optional>
#include <string>
#include <vector>

namespace e2e {

// What Windows reports about a top-level window, all in device pixels, and
// whether it is maximised.
struct WindowsGeometry {
    int screenWidth, screenHeight;
    int outerX, outerY, outerWidth, outerHeight;
    int clientX, clientY, clientWidth, clientHeight;
    bool maximised;

    // The outer window, frame and caption included.
    WindowGeometry outer() const { return {outerX, outerY, outerWidth, outerHeight}; }
};
std::optional<WindowsGeometry> parseWindowGeometry(const std::string& probeOutput);

// A test's world for the Windows program of the Windows build, under Wine.
class WindowsViewerTest : public ViewerTest {
  protected:
    void SetUp() override;
    void TearDown() override;
    ChildProcess::Options viewerOptions(int number, std::optional<UserAndGroup> user) override;
    // None: Wine runs in no prefix but its owner's.
    std::optional<UserAndGroup> unprivilegedUser(std::string& why) override;
    // A setting of the whole Wine session, taken back when the test ends;
    // the desktop comes to this test's display to take it.
    void setResolution(int dotsPerInch) override;
    // What Windows reports: the outer window, frame and caption included, is
    // centred, and the client area is where the X window shows it.
    void expectCentred(const WindowGeometry& clientArea) override;
    // Opening the table as another Windows program does.
    void expectTableHeld(bool held) override;
    // The desktop comes to this test's display, as on a user's screen: each
    // change of the foreground has Wine 10 reset the pointer's confinement
    // through the desktop's X window.
    void prepareForTwoPrograms() override;

    // Runs windows_probe.exe to its end in the working directory, on this
    // test's display.
    Finished probe(const std::vector<std::string>& arguments);
    // The probe's exit code for opening the table file: 0 if another Windows
    // program could open it right now.
    std::optional<int> openTableElsewhere() { return probe({"open", kTableName}).exitCode; }

    // Starts windows_probe.exe listening, as a screen reader does, for the
    // objects of any program that announce a new description, until `count`
    // came, and waits until it listens.
    bool startFollowing(int count);
    // The same with other arguments of the probe, such as "interject".
    bool startFollowing(const std::vector<std::string>& probeArguments);
    // What it heard so far: "ready", then a line for each announcement.
    std::string followed();

  private:
    // The session's desktop, restarted on this test's display until the end.
    void moveDesktopHere();

    bool resolutionChanged_ = false;
    bool desktopMoved_ = false;
    std::optional<ChildProcess> follower_;
};

} // namespace e2e
