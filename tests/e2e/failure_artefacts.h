#pragma once

#include "x_server.h"

#include <filesystem>
#include <string>

// What a failed end-to-end test keeps for whoever looks into the failure, in
// the build's folder tests/e2e/artefacts/, each file named after the test.
namespace e2e {

// Writes the picture as a PNG file (8-bit RGB, stored without compression:
// no library needed, and a failure's few pictures are small enough).
bool writePng(const Picture& picture, const std::filesystem::path& file);

// While it lasts, the current test's first failure keeps what the screen
// shows then of the window titled `title` with the window manager's frame
// around it, its title bar with the buttons the manager offers, as a PNG (the
// whole screen where no such window is there), and names the file in the
// test's output. It first removes the file that an earlier failure of the
// same test left. It must end before `server` does.
class ScreenshotOnFailure {
  public:
    ScreenshotOnFailure(XServer& server, std::string title);
    ~ScreenshotOnFailure();
    ScreenshotOnFailure(const ScreenshotOnFailure&) = delete;
    ScreenshotOnFailure& operator=(const ScreenshotOnFailure&) = delete;

  private:
    class Listener;
    Listener* listener_; // owned by GoogleTest's list of listeners meanwhile
};

} // namespace e2e
