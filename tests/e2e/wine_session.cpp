#include "wine_session.h"

#include <algorithm>
#include <cstdlib>

namespace e2e {

namespace fs = std::filesystem;

std::string missingWineSession() {
    const char* prefix = std::getenv("WINEPREFIX");
    if (prefix == nullptr || !fs::is_directory(prefix))
        return "no Wine session: WINEPREFIX names no prepared prefix (tools/run-tests.sh makes "
               "one)";
    if (std::getenv("WINE_DISPLAY") == nullptr)
        return "no Wine session: WINE_DISPLAY does not name the display of its desktop "
               "(tools/run-tests.sh exports it)";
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

Finished runToEnd(ChildProcess::Options options, const fs::path& outputFile, Milliseconds timeout) {
    fs::remove(outputFile);
    options.outputFile = outputFile;
    ChildProcess process(options);
    Finished finished;
    if (process.waitForExit(timeout))
        finished.exitCode = process.exitCode();
    finished.output = readFile(outputFile);
    return finished;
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

bool restartDesktop(const std::string& display, const fs::path& scratch) {
    const char* own = std::getenv("WINE_DISPLAY");
    if (own == nullptr)
        return false;
    ChildProcess::Options options;
    options.arguments = {BASH_PROGRAM, "-c", "source \"$0\" && restart_wine_desktop \"$1\"",
                         WINE_SESSION_SCRIPT, WINDOWS_PROBE};
    options.environment = {{"DISPLAY", display.empty() ? std::string(own) : display}};
    options.unsetEnvironment = {"WAYLAND_DISPLAY"};
    // Measured: 6-10 s on 8 cores under a load of 20-28.
    Finished finished = runToEnd(options, scratch / "desktop-restart.log", 40s);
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

std::string withUnixLineEnds(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

} // namespace e2e
