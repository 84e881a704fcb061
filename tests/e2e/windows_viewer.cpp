#include "windows_viewer.h"

#include "viewer_checks.h"

#include <sstream>

namespace e2e {

namespace {

// Error 32: the file is open in another program that shares it with no one.
constexpr int kSharingViolation = 32;

} // namespace

std::optional<WindowsGeometry> parseWindowGeometry(const std::string& probeOutput) {
    std::istringstream in(probeOutput);
    std::string screen, outer, client;
    WindowsGeometry g{};
    in >> screen >> g.screenWidth >> g.screenHeight >> outer >> g.outerX >> g.outerY >>
        g.outerWidth >> g.outerHeight >> client >> g.clientX >> g.clientY >> g.clientWidth >>
        g.clientHeight;
    if (!in || screen != "screen" || outer != "outer" || client != "client")
        return std::nullopt;
    std::string maximised;
    int zoomed = 0;
    if (in >> maximised >> zoomed && maximised == "maximised")
        g.maximised = zoomed != 0;
    return g;
}

void WindowsViewerTest::SetUp() {
    const std::string missing = missingWineSession();
    ASSERT_TRUE(missing.empty()) << missing;
    ViewerTest::SetUp();
}

void WindowsViewerTest::TearDown() {
    // Before its display and its output file go.
    follower_.reset();
    if (resolutionChanged_)
        setWindowsResolution(0, scratch());
    // Back on the session's display, with the resolution taken back, before
    // this display goes.
    if (desktopMoved_) {
        EXPECT_TRUE(restartDesktop("", scratch())) << "the session's desktop did not come back:\n"
                                                   << readFile(scratch() / "desktop-restart.log");
    }
    ViewerTest::TearDown();
}

ChildProcess::Options WindowsViewerTest::viewerOptions(int, std::optional<UserAndGroup>) {
    return underWine({WINDOWS_PROGRAM}, server().displayName());
}

std::optional<UserAndGroup> WindowsViewerTest::unprivilegedUser(std::string& why) {
    why = "running as root: Wine cannot run as another user in this prefix";
    return std::nullopt;
}

void WindowsViewerTest::setResolution(int dotsPerInch) {
    // 96 is the session's own.
    if (dotsPerInch == 96)
        return;
    resolutionChanged_ = true;
    ASSERT_TRUE(setWindowsResolution(dotsPerInch, scratch()));
    moveDesktopHere();
}

void WindowsViewerTest::prepareForTwoPrograms() {
    moveDesktopHere();
}

void WindowsViewerTest::moveDesktopHere() {
    desktopMoved_ = true;
    ASSERT_TRUE(restartDesktop(server().displayName(), scratch()))
        << "the desktop did not start on this test's display:\n"
        << readFile(scratch() / "desktop-restart.log");
}

void WindowsViewerTest::expectCentred(const WindowGeometry& clientArea) {
    const Finished answer = probe({"window", kWindowTitle});
    const std::optional<WindowsGeometry> windows = parseWindowGeometry(answer.output);
    ASSERT_TRUE(windows) << answer.output;
    EXPECT_EQ(windows->screenWidth, XServer::kScreenWidth);
    EXPECT_EQ(windows->screenHeight, XServer::kScreenHeight);
    EXPECT_EQ(windows->clientWidth, clientArea.width);
    EXPECT_EQ(windows->clientHeight, clientArea.height);
    EXPECT_TRUE(centredOnScreen(windows->outer(), windows->screenWidth, windows->screenHeight));
    EXPECT_EQ(windows->clientX, clientArea.x);
    EXPECT_EQ(windows->clientY, clientArea.y);
}

void WindowsViewerTest::expectTableHeld(bool held) {
    // Shared with no one while held.
    EXPECT_EQ(openTableElsewhere(), held ? kSharingViolation : 0);
}

Finished WindowsViewerTest::probe(const std::vector<std::string>& arguments) {
    std::vector<std::string> command = {WINDOWS_PROBE};
    command.insert(command.end(), arguments.begin(), arguments.end());
    ChildProcess::Options options = underWine(command, server().displayName());
    options.workingDirectory = workDirectory();
    return runToEnd(options, scratch() / "probe.log");
}

bool WindowsViewerTest::startFollowing(int count) {
    return startFollowing({"follow", std::to_string(count)});
}

bool WindowsViewerTest::startFollowing(const std::vector<std::string>& probeArguments) {
    std::vector<std::string> command{WINDOWS_PROBE};
    command.insert(command.end(), probeArguments.begin(), probeArguments.end());
    ChildProcess::Options options = underWine(command, server().displayName());
    options.workingDirectory = workDirectory();
    options.outputFile = scratch() / "follow.log";
    follower_.emplace(options);
    return waitUntil(kStartTimeout, [&] { return followed().rfind("ready\n", 0) == 0; });
}

std::string WindowsViewerTest::followed() {
    return withUnixLineEnds(readFile(scratch() / "follow.log"));
}

} // namespace e2e
