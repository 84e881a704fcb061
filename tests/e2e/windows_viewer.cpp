#include "windows_viewer.h"

#include "viewer_checks.h"

#include <sstream>

namespace e2e {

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

ChildProcess::Options WindowsViewerTest::viewerOptions(int, std::optional<UserAndGroup>) {
    return underWine({WINDOWS_PROGRAM}, server().displayName());
}

std::optional<UserAndGroup> WindowsViewerTest::unprivilegedUser(std::string& why) {
    why = "running as root: Wine cannot run as another user in this prefix";
    return std::nullopt;
}

Finished WindowsViewerTest::probe(const std::vector<std::string>& arguments) {
    std::vector<std::string> command = {WINDOWS_PROBE};
    command.insert(command.end(), arguments.begin(), arguments.end());
    ChildProcess::Options options = underWine(command, server().displayName());
    options.workingDirectory = workDirectory();
    return runToEnd(options, scratch() / "probe.log");
}

} // namespace e2e
