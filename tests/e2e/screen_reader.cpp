#include "screen_reader.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace e2e {

namespace fs = std::filesystem;

namespace {

// Orca's start reads its settings, starts speech-dispatcher and walks the
// desktop: seconds, and more on a busy machine.
constexpr Milliseconds kScreenReaderStartTimeout = 40s;

// Orca refuses to start beside another Orca of the same user anywhere on the
// machine (it looks for one with pgrep), and speech-dispatcher leaves its
// process group. In a PID namespace of its own Orca sees only its own
// processes, and everything it started ends with it.
std::vector<std::string> inItsOwnProcessNamespace(const std::string& program) {
    std::vector<std::string> arguments = {UNSHARE_PROGRAM};
    // Without root the namespaces need a user namespace, one that maps the
    // user to itself.
    if (::geteuid() != 0)
        arguments.emplace_back("--map-current-user");
    for (const char* option : {"--pid", "--fork", "--mount-proc", "--kill-child"})
        arguments.emplace_back(option);
    arguments.push_back(program);
    return arguments;
}

// speech-dispatcher with espeak-ng alone, its sound going to libao's null
// driver (set in ~/.libao): no sound device is needed.
constexpr const char* kSpeechDispatcherSettings = "AudioOutputMethod \"libao\"\n"
                                                  "AddModule \"espeak-ng\" \"sd_espeak-ng\" "
                                                  "\"espeak-ng.conf\"\n"
                                                  "DefaultModule espeak-ng\n";

// Orca's settings, there before it starts, so that it starts as it does for
// a user who has set it up: speech on, no sounds and no braille (there is no
// device for either). Orca's defaults fill in the rest.
constexpr const char* kOrcaSettings = R"({
    "general": {"enableSpeech": true, "enableSound": false, "enableBraille": false},
    "profiles": {"default": {"profile": ["Default", "default"],
                             "pronunciations": {}, "keybindings": {}}},
    "pronunciations": {},
    "keybindings": {}
}
)";

// Orca runs this file of the user's at its start. Its debug file is written
// in blocks of 8 KB; opened line-buffered, each utterance is there at once.
std::string orcaCustomizations(const fs::path& debugFile) {
    return "import orca.debug\n"
           "orca.debug.debugLevel = orca.debug.LEVEL_INFO\n"
           "orca.debug.debugFile = open('" +
           debugFile.string() + "', 'w', buffering=1)\n";
}

std::vector<std::string> wordsOf(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

} // namespace

std::optional<std::string> ScreenReader::missing() {
    if (std::string(ORCA_PROGRAM).empty() || std::string(UNSHARE_PROGRAM).empty())
        return "Orca is not installed (apt-get install orca speech-dispatcher "
               "speech-dispatcher-espeak-ng)";
    ChildProcess::Options options;
    options.arguments = inItsOwnProcessNamespace("/bin/true");
    ChildProcess probe(options);
    if (!probe.waitForExit(kReactionTimeout) || !probe.exitedWith(0))
        return "no PID namespace can be made here for Orca (unshare --pid " + probe.describeEnd() +
               ")";
    return std::nullopt;
}

ScreenReader::ScreenReader(const fs::path& folder,
                           const std::vector<std::pair<std::string, std::string>>& environment)
    : folder_(folder), debugFile_(folder / "orca-debug.txt") {
    const fs::path home = folder_ / "home";
    const fs::path config = folder_ / "config";
    const fs::path data = folder_ / "data";
    const fs::path runtime = folder_ / "runtime";
    for (const fs::path& path :
         {home, config / "speech-dispatcher", data / "orca", folder_ / "cache", runtime})
        fs::create_directories(path);
    fs::permissions(runtime, fs::perms::owner_all);
    writeFile(config / "speech-dispatcher" / "speechd.conf", kSpeechDispatcherSettings);
    writeFile(home / ".libao", "default_driver=null\n");
    writeFile(data / "orca" / "user-settings.conf", kOrcaSettings);
    writeFile(data / "orca" / "orca-customizations.py", orcaCustomizations(debugFile_));

    ChildProcess::Options options;
    options.arguments = inItsOwnProcessNamespace(ORCA_PROGRAM);
    options.environment = environment;
    for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
             {"HOME", home.string()},
             {"XDG_CONFIG_HOME", config.string()},
             {"XDG_DATA_HOME", data.string()},
             {"XDG_CACHE_HOME", (folder_ / "cache").string()},
             {"XDG_RUNTIME_DIR", runtime.string()},
             // English role names, whatever the machine's language.
             {"LC_ALL", "C.UTF-8"},
             {"LANGUAGE", ""},
             // Settings of GNOME's that Orca reads stay in memory.
             {"GSETTINGS_BACKEND", "memory"},
             {"PYTHONDONTWRITEBYTECODE", "1"},
             {"AT_SPI_BUS_ADDRESS", ""},
             {"SPEECHD_ADDRESS", ""},
             {"WAYLAND_DISPLAY", ""}})
        options.setVariable(name, value);
    options.outputFile = folder_ / "orca.log";

    const auto start = std::chrono::steady_clock::now();
    orca_.emplace(options);
    if (!waitUntil(kScreenReaderStartTimeout,
                   [&] { return !spoken().empty() || orca_->waitForExit(0ms); }) ||
        spoken().empty()) {
        throw std::runtime_error("Orca never said that it is on; it is " + orca_->describeEnd() +
                                 ". " + report());
    }
    startUpTime_ =
        std::chrono::duration_cast<Milliseconds>(std::chrono::steady_clock::now() - start);
}

ScreenReader::~ScreenReader() {
    if (!orca_)
        return;
    // An idle Orca handles SIGTERM only when its main loop next wakes, which
    // may be never: it is killed, and with it, the first process of its
    // namespace, everything it started.
    ::kill(-orca_->pid(), SIGKILL);
    orca_->waitForExit(kReactionTimeout);
    orca_.reset();
}

std::vector<std::string> ScreenReader::spoken() const {
    // "12:00:00.000000 - SPEECH OUTPUT: 'text.'" and then, where given, the
    // voice's name and its settings: " voice=name", "{...}" or "None".
    const std::string marker = "SPEECH OUTPUT: '";
    std::vector<std::string> texts;
    std::istringstream lines(readFile(debugFile_));
    for (std::string line; std::getline(lines, line);) {
        const std::size_t start = line.find(marker);
        if (start == std::string::npos)
            continue;
        const std::size_t from = start + marker.size();
        std::size_t end = line.find('\'', from);
        for (; end != std::string::npos; end = line.find('\'', end + 1)) {
            const std::string rest = line.substr(end + 1);
            if (rest.empty() || rest.starts_with("{") || rest.starts_with(" {") ||
                rest.starts_with(" voice=") || rest.starts_with("None") ||
                rest.starts_with(" None"))
                break;
        }
        if (end == std::string::npos)
            continue;
        std::string text = line.substr(from, end - from);
        while (!text.empty() && (text.back() == '.' || text.back() == ' '))
            text.pop_back();
        texts.push_back(text);
    }
    return texts;
}

bool saysPhrase(const std::string& utterance, const std::string& phrase) {
    const std::vector<std::string> words = wordsOf(utterance);
    const std::vector<std::string> wanted = wordsOf(phrase);
    return std::search(words.begin(), words.end(), wanted.begin(), wanted.end()) != words.end();
}

std::optional<std::vector<std::size_t>>
ScreenReader::waitForPhrases(const std::vector<std::string>& phrases, std::size_t from,
                             Milliseconds timeout) {
    std::optional<std::vector<std::size_t>> found;
    waitUntil(timeout, [&] {
        const std::vector<std::string> texts = spoken();
        std::vector<std::size_t> at;
        std::size_t next = from;
        for (const std::string& phrase : phrases) {
            while (next < texts.size() && !saysPhrase(texts[next], phrase))
                ++next;
            if (next == texts.size())
                return false;
            at.push_back(next++);
        }
        found = at;
        return true;
    });
    return found;
}

std::string ScreenReader::report() const {
    std::string text = "Orca said:";
    const std::vector<std::string> texts = spoken();
    for (std::size_t i = 0; i < texts.size(); ++i)
        text += "\n  " + std::to_string(i) + ": '" + texts[i] + "'";
    text += "\nand logged:";
    std::istringstream lines(readFile(debugFile_));
    for (std::string line; std::getline(lines, line);)
        if (line.find("ERROR") != std::string::npos)
            text += "\n  " + line;
    const std::string output = readFile(folder_ / "orca.log");
    if (!output.empty())
        text += "\nand wrote:\n" + output;
    return text;
}

} // namespace e2e
