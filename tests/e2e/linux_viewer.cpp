#include "linux_viewer.h"

#include "support/file_lock.h"

#include <cstdlib>
#include <pwd.h>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace e2e {

namespace fs = std::filesystem;

ChildProcess::Options linuxViewerOptions(const fs::path& program, const XServer& server,
                                         const fs::path& runtimeDirectory,
                                         std::optional<UserAndGroup> user) {
    // Qt wants a private runtime directory owned by the user it runs as.
    fs::create_directory(runtimeDirectory);
    fs::permissions(runtimeDirectory, fs::perms::owner_all);
    if (user && ::chown(runtimeDirectory.c_str(), user->first, user->second) != 0)
        throw std::runtime_error("cannot hand " + runtimeDirectory.string() + " to the other user");
    ChildProcess::Options options;
    options.arguments = {program.string()};
    options.environment = {{"DISPLAY", server.displayName()},
                           {"XDG_RUNTIME_DIR", runtimeDirectory.string()},
                           {"QT_QPA_PLATFORM", "xcb"}};
    options.unsetEnvironment = {"WAYLAND_DISPLAY", "XAUTHORITY"};
    options.user = user;
    return options;
}

ChildProcess::Options LinuxViewerTest::viewerOptions(int number, std::optional<UserAndGroup> user) {
    fs::path program = TRACK_VIEWER_PROGRAM;
    fs::path suppressions = LEAK_SUPPRESSIONS;
    if (user) {
        // The project may sit where the other user cannot go (a home or
        // temporary directory of mode 700): that user gets copies of the
        // program and of the leak suppressions in the shared scratch directory.
        program = shareWithEveryone(program);
        suppressions = shareWithEveryone(suppressions);
    }
    ChildProcess::Options options = linuxViewerOptions(
        program, server(), scratch() / ("runtime-" + std::to_string(number)), user);
    // In a sanitizer build a leak report turns the exit code into 1; leaks
    // inside third-party libraries are suppressed, the viewer's own are not.
    std::string leakOptions = "suppressions=" + suppressions.string();
    if (const char* given = std::getenv("LSAN_OPTIONS"))
        leakOptions = std::string(given) + ":" + leakOptions;
    options.environment.emplace_back("LSAN_OPTIONS", leakOptions);
    return options;
}

std::optional<UserAndGroup> LinuxViewerTest::unprivilegedUser(std::string& why) {
    const passwd* nobody = ::getpwnam("nobody");
    if (nobody == nullptr) {
        why = "running as root and there is no user 'nobody' to run the viewer as";
        return std::nullopt;
    }
    return UserAndGroup{nobody->pw_uid, nobody->pw_gid};
}

void LinuxViewerTest::setResolution(int dotsPerInch) {
    server().setResolution(dotsPerInch);
}

void LinuxViewerTest::expectCentred(const WindowGeometry& clientArea) {
    EXPECT_TRUE(centredOnScreen(clientArea));
}

void LinuxViewerTest::expectTableHeld(bool held) {
    EXPECT_EQ(canLockExclusively(tablePath()), !held)
        << (held ? "another program can lock the table" : "the table is still locked");
}

fs::path LinuxViewerTest::shareWithEveryone(const fs::path& file) {
    fs::path copy = scratch() / file.filename();
    if (!fs::exists(copy))
        fs::copy_file(file, copy);
    fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    return copy;
}

} // namespace e2e
