#pragma once

#include "process.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// weston, a Wayland compositor, for one test: its socket in a runtime folder
// of its own, and what its clients ask of it in its protocol log. It ends
// with the object.
class Compositor {
  public:
    // Starts weston in `folder` with these arguments for its backend, such as
    // "--backend=headless-backend.so", on the X server `xDisplay` where one
    // is given, and waits until it takes clients.
    Compositor(const std::filesystem::path& folder, const std::vector<std::string>& backend,
               const std::string& xDisplay = "");

    const std::filesystem::path& socket() const { return socket_; }
    std::string log() const;
    // Its own output, and the log, for a failure's message.
    std::string report() const;

  private:
    std::filesystem::path folder_;
    std::filesystem::path socket_;
    std::optional<ChildProcess> weston_;
};

// A viewer's options as a Wayland desktop starts it: the compositor named,
// an X server only where `xDisplay` names one, and Qt's platform left to the
// program unless the user chose one.
void startOnWaylandDesktop(ChildProcess::Options& options, const Compositor& compositor,
                           const std::string& xDisplay, const std::string& chosenPlatform = "");

} // namespace e2e
