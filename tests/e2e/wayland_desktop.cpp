#include "wayland_desktop.h"

#include <sstream>
#include <stdexcept>

namespace e2e {

namespace fs = std::filesystem;

Compositor::Compositor(const fs::path& folder, const std::vector<std::string>& backend,
                       const std::string& xDisplay)
    : folder_(folder) {
    const fs::path runtime = folder_ / "weston-runtime";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    ChildProcess::Options options;
    options.arguments = {WESTON_PROGRAM};
    options.arguments.insert(options.arguments.end(), backend.begin(), backend.end());
    for (const char* argument : {"--socket=wayland-test", "--idle-time=0"})
        options.arguments.emplace_back(argument);
    options.arguments.push_back("--log=" + (folder_ / "weston.log").string());
    options.arguments.emplace_back("--logger-scopes=log,proto");
    options.environment = {{"XDG_RUNTIME_DIR", runtime.string()}};
    options.setVariable("DISPLAY", xDisplay);
    options.setVariable("WAYLAND_DISPLAY", "");
    options.outputFile = folder_ / "weston.out";
    weston_.emplace(options);
    socket_ = runtime / "wayland-test";
    if (!waitUntil(kStartTimeout, [&] { return fs::exists(socket_); }))
        throw std::runtime_error("weston did not open its socket: " + report());
}

std::string Compositor::log() const {
    return readFile(folder_ / "weston.log");
}

std::string Compositor::report() const {
    // A stream, as GCC 12 warns falsely on chains of operator+ that start
    // with a literal.
    std::ostringstream text;
    text << "--- weston's output ---\n"
         << readFile(folder_ / "weston.out") << "--- weston's log ---\n"
         << log() << "--- end ---\n";
    return text.str();
}

void startOnWaylandDesktop(ChildProcess::Options& options, const Compositor& compositor,
                           const std::string& xDisplay, const std::string& chosenPlatform) {
    options.setVariable("WAYLAND_DISPLAY", compositor.socket().string());
    options.setVariable("DISPLAY", xDisplay);
    options.setVariable("QT_QPA_PLATFORM", chosenPlatform);
}

} // namespace e2e
