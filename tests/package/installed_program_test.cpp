// The program as the Debian package installs it, extracted from the package
// into a root of its own: started the way a user starts it, with no arguments
// in a folder that holds a table (the packaged example track), on a private X
// server, and closed the way a window manager closes it.

#include "linux_viewer.h"
#include "x_server.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace e2e;

TEST(InstalledProgram, ShowsItsWindowOnTheExampleTrackAndEndsWithZeroOnCloseRequest) {
    const fs::path root = PACKAGE_ROOT;
    const fs::path program = root / "usr/bin/wegpunkte";
    const fs::path example = root / "usr/share/doc/wegpunkte/examples/Tabelle-Wegpunkte.txt";
    ASSERT_TRUE(fs::exists(program)) << program << " is not in the package";
    ASSERT_TRUE(fs::exists(example)) << example << " is not in the package";

    TemporaryDirectory scratch("wegpunkte-package");
    const fs::path work = scratch.path() / "track";
    fs::create_directory(work);
    fs::copy_file(example, work / "Tabelle-Wegpunkte.txt");
    const fs::path log = scratch.path() / "wegpunkte.log";

    XServer server(scratch.path() / "xvfb.log");
    ChildProcess::Options options = linuxViewerOptions(program, server, scratch.path() / "runtime");
    options.workingDirectory = work;
    options.outputFile = log;
    ChildProcess viewer(options);

    const unsigned long window = server.waitForWindow("Wegpunkte", kStartTimeout);
    if (window == 0)
        viewer.waitForExit(0s); // so that the report says whether it ended
    ASSERT_NE(window, 0u) << "no window \"Wegpunkte\"; the program " << viewer.describeEnd()
                          << "; its output:\n"
                          << readFile(log);

    server.sendCloseRequest(window);
    ASSERT_TRUE(viewer.waitForExit(kExitTimeout)) << "the close request did not end it";
    EXPECT_TRUE(viewer.exitedWith(0)) << viewer.describeEnd() << "; its output:\n" << readFile(log);
}

} // namespace
