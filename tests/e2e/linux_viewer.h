#pragma once

#include "process.h"
#include "viewer_test.h"
#include "x_server.h"

#include <filesystem>
#include <optional>
#include <string>

namespace e2e {

// The Linux program on `server`, as a user's desktop starts it: on X, with a
// private runtime directory (made here, owned by `user` when one is given).
ChildProcess::Options linuxViewerOptions(const std::filesystem::path& program,
                                         const XServer& server,
                                         const std::filesystem::path& runtimeDirectory,
                                         std::optional<UserAndGroup> user = std::nullopt);

// A test's world for the Linux program of this build.
class LinuxViewerTest : public ViewerTest {
  protected:
    ChildProcess::Options viewerOptions(int number, std::optional<UserAndGroup> user) override;
    // The user "nobody".
    std::optional<UserAndGroup> unprivilegedUser(std::string& why) override;
    // The X resources' Xft.dpi, which Qt reads.
    void setResolution(int dotsPerInch) override;
    // The client area, without a window manager the whole window.
    void expectCentred(const WindowGeometry& clientArea) override;
    // The table's lock, which the viewer takes.
    void expectTableHeld(bool held) override;

  private:
    // A copy that another user can reach in the shared scratch directory.
    std::filesystem::path shareWithEveryone(const std::filesystem::path& file);
};

} // namespace e2e
