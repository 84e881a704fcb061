#include "process.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

} // namespace

bool waitUntil(Milliseconds timeout, const std::function<bool()>& ready) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        if (ready())
            return true;
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(20ms);
    }
}

TemporaryDirectory::TemporaryDirectory(const std::string& stem) {
    std::string pattern = (std::filesystem::temp_directory_path() / (stem + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr)
        fail("mkdtemp " + pattern);
    path_ = pattern;
}

TemporaryDirectory::~TemporaryDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void ChildProcess::Options::setVariable(const std::string& name, const std::string& value) {
    std::erase_if(environment, [&](const auto& entry) { return entry.first == name; });
    std::erase(unsetEnvironment, name);
    if (value.empty())
        unsetEnvironment.push_back(name);
    else
        environment.emplace_back(name, value);
}

ChildProcess::ChildProcess(const Options& options) {
    // Everything the child needs is prepared here: after fork it only makes
    // system calls.
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        std::string text = *entry;
        std::string name = text.substr(0, text.find('='));
        bool replaced = false;
        for (const auto& [key, value] : options.environment)
            replaced = replaced || key == name;
        for (const auto& key : options.unsetEnvironment)
            replaced = replaced || key == name;
        if (!replaced)
            environment.push_back(text);
    }
    for (const auto& [key, value] : options.environment)
        environment.push_back(key + "=" + value);
    std::vector<char*> envp;
    for (auto& text : environment)
        envp.push_back(text.data());
    envp.push_back(nullptr);
    std::vector<std::string> arguments = options.arguments;
    std::vector<char*> argv;
    for (auto& text : arguments)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    const std::string directory = options.workingDirectory.string();
    const std::string output =
        options.outputFile.empty() ? std::string("/dev/null") : options.outputFile.string();

    pid_ = ::fork();
    if (pid_ < 0)
        fail("fork");
    if (pid_ == 0) {
        ::setpgid(0, 0);
        int input = ::open("/dev/null", O_RDONLY);
        int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (input < 0 || out < 0 || ::dup2(input, 0) < 0 || ::dup2(out, 1) < 0 ||
            ::dup2(out, 2) < 0)
            ::_exit(126);
        if (options.inheritedFd >= 0 && ::dup2(options.inheritedFd, 3) < 0)
            ::_exit(126);
        if (!directory.empty() && ::chdir(directory.c_str()) != 0)
            ::_exit(126);
        if (options.user && (::setgroups(0, nullptr) != 0 || ::setgid(options.user->second) != 0 ||
                             ::setuid(options.user->first) != 0))
            ::_exit(126);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    // Also from this side, so that stop() finds the group even if the child
    // has not run yet.
    ::setpgid(pid_, pid_);
}

ChildProcess::~ChildProcess() {
    stop();
}

bool ChildProcess::waitForExit(Milliseconds timeout) {
    // The ended child is left unreaped (WNOWAIT), so that its process group
    // cannot be reused until stop() has cleared it.
    return waitUntil(timeout, [this] {
        if (exited_)
            return true;
        siginfo_t info{};
        if (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            info.si_pid == pid_) {
            exited_ = true;
            endCode_ = info.si_code;
            endStatus_ = info.si_status;
        }
        return exited_;
    });
}

bool ChildProcess::exitedWith(int code) const {
    return exited_ && endCode_ == CLD_EXITED && endStatus_ == code;
}

std::optional<int> ChildProcess::exitCode() const {
    if (exited_ && endCode_ == CLD_EXITED)
        return endStatus_;
    return std::nullopt;
}

std::string ChildProcess::describeEnd() const {
    if (!exited_)
        return "still running";
    if (endCode_ == CLD_EXITED)
        return "exit code " + std::to_string(endStatus_);
    return "killed by signal " + std::to_string(endStatus_);
}

void ChildProcess::stop() {
    if (pid_ <= 0)
        return;
    if (!exited_) {
        ::kill(-pid_, SIGTERM);
        waitForExit(3s);
    }
    // Whatever is left of the group (Xvfb runs xkbcomp) goes too; the group
    // still exists while its leader is unreaped.
    ::kill(-pid_, SIGKILL);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::filesystem::path& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
}

} // namespace e2e
