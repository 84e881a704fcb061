#pragma once

#include "process.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Windows programs under Wine, in the session that the test command prepared
// and exported (WINEPREFIX and the rest): its server and desktop are already
// running, detached from the tests' output.
namespace e2e {

// Empty when the session is there; otherwise what is missing.
std::string missingWineSession();

// A Windows program and its arguments, shown on `display`.
ChildProcess::Options underWine(const std::vector<std::string>& command,
                                const std::string& display);

// A program run to its end: its exit code (none if it did not end in time)
// and what it wrote.
struct Finished {
    std::optional<int> exitCode;
    std::string output;
};
Finished runToEnd(ChildProcess::Options options, const std::filesystem::path& outputFile,
                  Milliseconds timeout = kStartTimeout);

// The name by which Windows programs under Wine know a file of this machine.
std::string windowsPath(const std::filesystem::path& path);

// Sets the resolution that Windows programs started from now on read, as the
// display settings do; 0 takes the setting away (96 dpi). Wine 10 takes it
// only with a desktop started after it (restartDesktop).
bool setWindowsResolution(int dotsPerInch, const std::filesystem::path& scratch);

// Ends every program of the session and starts its desktop again on
// `display`, with the resolution set now (tools/lib/wine-session.sh says why);
// an empty display is the session's own. True once the desktop is there.
bool restartDesktop(const std::string& display, const std::filesystem::path& scratch);

// With `on`, Wine draws the frames of the windows of programs started from
// now on and places and sizes their X windows itself, as it does under no
// window manager: the X window is the whole outer window, and it grows when
// Windows grows the window. Off takes the setting away (the default: the X
// window is the client area, and Wine leaves its size to a window manager).
bool setWineDrawsFrames(bool on, const std::filesystem::path& scratch);

// A Windows program's output without the carriage returns of its line ends.
std::string withUnixLineEnds(std::string text);

} // namespace e2e
