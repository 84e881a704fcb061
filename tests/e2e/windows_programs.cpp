#include "windows_programs.h"

#include "viewer_checks.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace e2e {

namespace fs = std::filesystem;

std::string missingWineSession() {
    const char* prefix = std::getenv("WINEPREFIX");
    if (prefix == nullptr || !fs::is_directory(prefix))
        return "no Wine session: WINEPREFIX names no prepared prefix (tools/run-tests.sh makes "
               "one)";
    return {};
}

ChildProcess::Options underWine(const std::vector<std::string>& command,
                                const std::string& display) {
    ChildProcess::Options options;
    options.arguments = {WINE_PROGRAM};
    options.arguments.insert(options.arguments.end(), command.begin(), command.end());
    // Wine maps file names through the Unix locale, which must be UTF-8.
    options.environment = {{"DISPLAY", display}, {"LC_ALL", "C.UTF-8"}};
    options.unsetEnvironment = {"WAYLAND_DISPLAY"};
    return options;
}

Finished runToEnd(ChildProcess::Options options, const fs::path& outputFile) {
    fs::remove(outputFile);
    options.outputFile = outputFile;
    ChildProcess process(options);
    Finished finished;
    if (process.waitForExit(kStartTimeout))
        finished.exitCode = process.exitCode();
    finished.output = readFile(outputFile);
    return finished;
}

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

std::string windowsPath(const fs::path& path) {
    // A fresh prefix maps drive Z: to the root.
    std::string name = "Z:" + fs::absolute(path).string();
    std::replace(name.begin(), name.end(), '/', '\\');
    return name;
}

bool setWindowsResolution(int dotsPerInch, const fs::path& scratch) {
    const std::string key = "HKCU\\Control Panel\\Desktop";
    std::vector<std::string> command = {"reg", "delete", key, "/v", "LogPixels", "/f"};
    if (dotsPerInch != 0)
        command = {"reg",       "add",       key,
                   "/v",        "LogPixels", "/t",
                   "REG_DWORD", "/d",        std::to_string(dotsPerInch),
                   "/f"};
    Finished finished = runToEnd(underWine(command, ""), scratch / "reg.log");
    return finished.exitCode == 0;
}

bool setWineDrawsFrames(bool on, const fs::path& scratch) {
    const std::string key = "HKCU\\Software\\Wine\\X11 Driver";
    std::vector<std::string> command = {"reg", "delete", key, "/v", "Managed", "/f"};
    if (on)
        command = {"reg", "add", key, "/v", "Managed", "/t", "REG_SZ", "/d", "N", "/f"};
    Finished finished = runToEnd(underWine(command, ""), scratch / "reg.log");
    return finished.exitCode == 0;
}

void WindowsViewerTest::SetUp() {
    const std::string missing = missingWineSession();
    ASSERT_TRUE(missing.empty()) << missing;
    ViewerTest::SetUp();
}

void WindowsViewerTest::TearDown() {
    // Before its display and its output file go.
    follower_.reset();
    ViewerTest::TearDown();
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

bool WindowsViewerTest::startFollowing(int count) {
    ChildProcess::Options options =
        underWine({WINDOWS_PROBE, "follow", std::to_string(count)}, server().displayName());
    options.workingDirectory = workDirectory();
    options.outputFile = scratch() / "follow.log";
    follower_.emplace(options);
    return waitUntil(kStartTimeout, [&] { return followed().rfind("ready\n", 0) == 0; });
}

std::string WindowsViewerTest::followed() {
    return withUnixLineEnds(readFile(scratch() / "follow.log"));
}

std::string withUnixLineEnds(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

} // namespace e2e
