#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

// Child processes, scratch directories and files for the tests that run
// whole programs.
namespace e2e {

using namespace std::chrono_literals;
using Milliseconds = std::chrono::milliseconds;

// Every wait on the program or the server is bounded by one of these; they
// guard against hangs and measure nothing. A start-up step (the server, the
// first window, the first picture after loading a large table in a sanitizer
// build on a busy machine) gets more room than a reaction to input.
inline constexpr Milliseconds kStartTimeout = 20s;
inline constexpr Milliseconds kReactionTimeout = 5s;
// A program's end after a close request: in the sanitizer build that includes
// the leak check, which took over 5 s on a machine at load 15 to 60.
inline constexpr Milliseconds kExitTimeout = 20s;

// Calls `ready` every few milliseconds until it returns true or `timeout` has
// passed; returns its last answer.
bool waitUntil(Milliseconds timeout, const std::function<bool()>& ready);

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
class TemporaryDirectory {
  public:
    explicit TemporaryDirectory(const std::string& stem);
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// A child process in its own process group. The group is killed and the child
// reaped when the object goes, whatever happened before.
class ChildProcess {
  public:
    struct Options {
        std::vector<std::string> arguments; // the program first
        std::filesystem::path workingDirectory;
        std::vector<std::pair<std::string, std::string>> environment; // set or replace
        std::vector<std::string> unsetEnvironment;
        std::filesystem::path outputFile; // stdout and stderr; /dev/null when empty
        int inheritedFd = -1;             // handed to the child as fd 3
        std::optional<std::pair<uid_t, gid_t>> user;

        // Sets the variable `name` to `value`, whatever was said of it
        // before; an empty value unsets it.
        void setVariable(const std::string& name, const std::string& value);
    };
    explicit ChildProcess(const Options& options);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }
    // True once the child has ended (within `timeout`).
    bool waitForExit(Milliseconds timeout);
    bool exited() const { return exited_; }
    // Exited normally with this code.
    bool exitedWith(int code) const;
    // The code it exited with normally; none while it runs or if a signal ended it.
    std::optional<int> exitCode() const;
    std::string describeEnd() const;
    // Ends the process group: SIGTERM, then SIGKILL if it lingers.
    void stop();

  private:
    pid_t pid_ = -1;
    bool exited_ = false;
    int endCode_ = 0;   // CLD_EXITED, CLD_KILLED, ...
    int endStatus_ = 0; // exit code or signal
};

// A whole file's bytes, and a file made of these bytes.
std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::string& content);

} // namespace e2e
