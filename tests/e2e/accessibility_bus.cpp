/*
 * Runs a private D-Bus session bus in a test folder, starts at-spi2-core's bus launcher on it, and
 * drives both through a separate probe program. The probe runs in a mode such as tree, switches,
 * switch, set, serve or watch, and writes its output to a file named after that mode. The
 * constructor has to go in this order: runtime folder, session bus, launcher, a wait until the
 * probe sees the desktop, reading the switches, then the optional switch-on. Every child process
 * goes into helpers_, which the destructor empties from the back. The watch probe keeps running,
 * and events() and descriptionsHeard() reread its whole file on each call.
 */
#include "accessibility_bus.h"

#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <sstream>
#include <stdexcept>

namespace e2e {

namespace fs = std::filesystem;

namespace {

// A session bus as a desktop's, listening at `address`, but one that starts no
// services (see below).
std::string sessionBusConfiguration(const std::string& address) {
    // No <servicedir> is listed, so the daemon has nothing it can activate. The policy lets any
    // connection own any name, send to any destination and eavesdrop.
    std::ostringstream text;
    text << "<busconfig>\n"
         << "  <type>session</type>\n"
         << "  <listen>" << address << "</listen>\n"
         << "  <auth>EXTERNAL</auth>\n"
         << "  <policy context='default'>\n"
         << "    <allow send_destination='*' eavesdrop='true'/>\n"
         << "    <allow eavesdrop='true'/>\n"
         << "    <allow own='*'/>\n"
         << "  </policy>\n"
         << "</busconfig>\n";
    return text.str();
}

// The text between the quotes that start at `at`; `at` moves past them.
std::string quoted(const std::string& line, std::size_t& at) {
    // Example: with `at` on the space in `slider "Zugposition" "at X"`, this returns Zugposition
    // and leaves `at` past its closing quote, so the next call returns "at X". If a closing quote
    // is missing, it returns empty and leaves `at` unchanged.
    const std::size_t open = line.find('"', at);
    const std::size_t close = open == std::string::npos ? open : line.find('"', open + 1);
    if (close == std::string::npos)
        return {};
    at = close + 1;
    return line.substr(open + 1, close - open - 1);
}

std::optional<long long> number(const std::string& line, const std::string& key) {
    // The leading space keeps a key from matching the tail of a longer word. The `+ 2` skips that
    // space and the '='. Example: in " value=42 min=0", stoll reads 42 and stops at the space.
    // stoll throws if no digits follow.
    const std::size_t at = line.find(" " + key + "=");
    if (at == std::string::npos)
        return std::nullopt;
    return std::stoll(line.substr(at + key.size() + 2));
}

// Parses one probe line, whose form is indentation, role, quoted name, quoted description,
// optional value/min/max, and an optional trailing " focused".
AccessibleObject parse(const std::string& line) {
    AccessibleObject object;
    const std::size_t start = line.find_first_not_of(' ');
    // Indentation is two spaces per level, so four spaces give depth 2. tree() only passes lines
    // containing ` "`, so `start` is always found.
    object.depth = static_cast<int>(start) / 2;
    std::size_t at = line.find(" \"", start);
    // The role is everything from the first non-space up to the space before the name's opening
    // quote.
    object.role = line.substr(start, at - start);
    object.name = quoted(line, at);
    object.description = quoted(line, at);
    object.value = number(line, "value");
    object.minimum = number(line, "min");
    object.maximum = number(line, "max");
    object.focused = line.size() >= 8 && line.compare(line.size() - 8, 8, " focused") == 0;
    return object;
}

} // namespace

AccessibilityBus::AccessibilityBus(const fs::path& folder, const std::string& displayName,
                                   bool switchedOn)
    : folder_(folder), displayName_(displayName) {
    // The runtime folder is owner-only, as XDG_RUNTIME_DIR is expected to be, and it is shared by
    // the launcher and every probe.
    fs::create_directories(folder_ / "runtime");
    fs::permissions(folder_ / "runtime", fs::perms::owner_all);
    // The session bus has to come first, because environment() hands its address to the launcher.
    address_ = startSessionBus("session-bus");

    ChildProcess::Options launcher;
    launcher.arguments = {BUS_LAUNCHER_PROGRAM, "--launch-immediately"};
    launcher.environment = environment();
    launcher.environment.emplace_back("XDG_RUNTIME_DIR", (folder_ / "runtime").string());
    // The launcher keeps the switches in the desktop's settings, and takes a
    // change back when it cannot store it (dconf's service is not on this
    // bus): in memory, they stay where a test sets them, and nothing is
    // written into the home folder.
    launcher.environment.emplace_back("GSETTINGS_BACKEND", "memory");
    // Unsetting these keeps the launcher from picking up a bus or X display from the surrounding
    // environment.
    launcher.unsetEnvironment = {"AT_SPI_BUS_ADDRESS"};
    if (displayName_.empty())
        launcher.unsetEnvironment.push_back("DISPLAY");
    launcher.outputFile = folder_ / "launcher.log";
    helpers_.emplace_back(launcher);
    // Up once the bus answers through the session bus with a desktop.
    std::string text;
    // The desktop is the only depth-0 object, so seeing it first means the launcher answers
    // through the session bus. `text` keeps the last probe output for the error message.
    if (!waitUntil(kStartTimeout, [&] {
            const auto objects = tree(&text);
            return !objects.empty() && objects.front().depth == 0;
        }))
        throw std::runtime_error("the accessibility bus did not start: " + text +
                                 readFile(launcher.outputFile));
    // This needs the running launcher, because the probe asks it through the bus.
    readSwitches();
    // Assistive technology switched on from the start, as the desktop's
    // setting does, or off until switchOnScreenReader(). Through the property
    // rather than the launcher's --a11y=1, which at-spi2-core 2.62 refuses.
    if (switchedOn)
        switchAssistiveTechnology("IsEnabled", true);
}

AccessibilityBus::~AccessibilityBus() {
    // The children are popped one by one so they are destroyed in the reverse of their start
    // order: probes and launcher before the buses they use.
    while (!helpers_.empty())
        helpers_.pop_back();
}

std::string AccessibilityBus::startSessionBus(const std::string& name) {
    const fs::path socket = folder_ / name;
    // Readiness is taken to be the socket file existing, since --nofork gives no other sign.
    const std::string address = "unix:path=" + socket.string();
    // A session bus that starts no services. With the system's session
    // configuration it starts the launcher of the accessibility bus itself
    // when asked for that bus before the launcher started here has taken its
    // name (seen under load): one that knows no runtime folder of this test,
    // so the buses of parallel tests share its socket in the home folder, and
    // with assistive technology off.
    const fs::path configuration = folder_ / (name + ".conf");
    writeFile(configuration, sessionBusConfiguration(address));
    ChildProcess::Options session;
    session.arguments = {DBUS_DAEMON_PROGRAM, "--config-file=" + configuration.string(), "--nofork",
                         "--nopidfile"};
    session.outputFile = folder_ / (name + ".log");
    helpers_.emplace_back(session);
    if (!waitUntil(kStartTimeout, [&] { return fs::exists(socket); }))
        throw std::runtime_error("the session bus did not start: " + readFile(session.outputFile));
    return address;
}

std::vector<std::pair<std::string, std::string>> AccessibilityBus::environment() const {
    return {{"DBUS_SESSION_BUS_ADDRESS", address_}};
}

std::vector<std::pair<std::string, std::string>>
AccessibilityBus::environmentWithTheAddressHeldBack() {
    // Only the first call starts the second session bus and the serve probe on it; later calls
    // just return its address.
    if (standIn_ == nullptr) {
        laterAddress_ = startSessionBus("late-session-bus");
        ChildProcess::Options options = probe("serve");
        options.arguments.push_back(laterAddress_);
        // helpers_ is a std::list, so this pointer stays valid when later children are appended.
        standIn_ = &helpers_.emplace_back(options);
        if (!waitUntil(kStartTimeout, [&] {
                // The serve probe gets the later bus's address as its argument and writes
                // "serving" once it is up.
                return readFile(options.outputFile).find("serving\n") != std::string::npos;
            }))
            throw std::runtime_error("the stand-in launcher did not start: " +
                                     readFile(options.outputFile));
    }
    return {{"DBUS_SESSION_BUS_ADDRESS", laterAddress_}};
}

void AccessibilityBus::handOutTheAddress() {
    if (standIn_ != nullptr)
        ::kill(standIn_->pid(), SIGUSR1);
}

void AccessibilityBus::readSwitches() {
    const ChildProcess::Options options = probe("switches");
    // The probe appends to its file, so old output is removed first to keep earlier runs out.
    fs::remove(options.outputFile);
    ChildProcess reader(options);
    if (!reader.waitForExit(kReactionTimeout) || !reader.exitedWith(0))
        throw std::runtime_error("cannot read the launcher's switches: the probe " +
                                 reader.describeEnd() + ": " + readFile(options.outputFile));
    const std::string text = readFile(options.outputFile);
    std::istringstream lines(text);
    // The probe prints one property name per line; hasSwitch() matches these lines exactly.
    for (std::string line; std::getline(lines, line);)
        switches_.push_back(line);
    // Every launcher has this one; without it the list was misread.
    if (!hasSwitch("IsEnabled"))
        throw std::runtime_error("the launcher's switches lack IsEnabled: " + text);
}

bool AccessibilityBus::hasSwitch(const std::string& property) const {
    return std::find(switches_.begin(), switches_.end(), property) != switches_.end();
}

void AccessibilityBus::switchOnScreenReader() {
    // IsEnabled goes on before ScreenReaderEnabled; switchOffScreenReader() turns them off in the
    // reverse order.
    switchAssistiveTechnology("IsEnabled", true);
    if (hasSwitch("ScreenReaderEnabled"))
        switchAssistiveTechnology("ScreenReaderEnabled", true);
}

void AccessibilityBus::switchOffScreenReader() {
    if (hasSwitch("ScreenReaderEnabled"))
        switchAssistiveTechnology("ScreenReaderEnabled", false);
    switchAssistiveTechnology("IsEnabled", false);
}

ChildProcess::Options AccessibilityBus::probe(const std::string& mode) const {
    ChildProcess::Options options;
    options.arguments = {ATSPI_PROBE_PROGRAM, mode};
    options.environment = environment();
    options.environment.emplace_back("XDG_RUNTIME_DIR", (folder_ / "runtime").string());
    // The probe finds the bus through the session bus alone, as on Wayland.
    options.unsetEnvironment = {"AT_SPI_BUS_ADDRESS", "DISPLAY"};
    // Each mode has one file, for example probe-tree.txt, which is why runs of the same mode
    // remove it first, and why events() can find the watch output by name.
    options.outputFile = folder_ / ("probe-" + mode + ".txt");
    return options;
}

std::vector<AccessibleObject> AccessibilityBus::tree(std::string* text) {
    const ChildProcess::Options options = probe("tree");
    // The output is appended to what a file holds.
    fs::remove(options.outputFile);
    std::string output;
    {
        ChildProcess reader(options);
        // On a timeout or a nonzero exit, the output becomes the error text. It is still parsed,
        // and usually yields no objects, so callers that wait simply try again.
        if (reader.waitForExit(kReactionTimeout) && reader.exitedWith(0))
            output = readFile(options.outputFile);
        else
            output = "the probe " + reader.describeEnd() + ": " + readFile(options.outputFile);
    }
    if (text != nullptr)
        *text = output;
    std::vector<AccessibleObject> objects;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (line.find(" \"") != std::string::npos &&
            line.find(" description=\"") != std::string::npos)
            objects.push_back(parse(line));
    return objects;
}

std::optional<AccessibleObject>
AccessibilityBus::waitFor(const std::string& role, const std::string& name, Milliseconds timeout,
                          const std::function<bool(const AccessibleObject&)>& ready) {
    std::optional<AccessibleObject> found;
    // Each try runs a fresh tree probe, and `found` is reset so the result comes from the latest
    // tree. After a timeout it can hold an object that matched role and name but failed `ready`.
    waitUntil(timeout, [&] {
        found.reset();
        for (const AccessibleObject& object : tree())
            if (object.role == role && object.name == name) {
                found = object;
                break;
            }
        // With no `ready`, any object with the right role and name is enough.
        return found && (!ready || ready(*found));
    });
    return found;
}

std::optional<AccessibleObject> AccessibilityBus::sliderDescribing(const std::string& description,
                                                                   std::optional<long long> value,
                                                                   Milliseconds timeout) {
    auto slider = waitFor("slider", "Zugposition", timeout, [&](const auto& object) {
        // Both sides are optionals, so an object without a value never equals a given value.
        return object.description == description && (!value || object.value == value);
    });
    // This rechecks because waitFor can return a match that never became ready. It adds a gtest
    // failure instead of throwing, so the test goes on.
    if (!slider || slider->description != description || (value && slider->value != value)) {
        std::string text;
        tree(&text);
        ADD_FAILURE() << "no slider \"Zugposition\" describing \"" << description << "\""
                      << (value ? " at " + std::to_string(*value) : std::string()) << ":\n"
                      << text;
        return std::nullopt;
    }
    return slider;
}

void AccessibilityBus::setValue(const std::string& name, double value) {
    ChildProcess::Options options = probe("set");
    options.arguments.push_back(name);
    // std::to_string gives six decimals, so 10000 is passed as "10000.000000".
    options.arguments.push_back(std::to_string(value));
    fs::remove(options.outputFile);
    ChildProcess setter(options);
    if (!setter.waitForExit(kReactionTimeout) || !setter.exitedWith(0))
        throw std::runtime_error("cannot set the value of " + name + ": the probe " +
                                 setter.describeEnd() + ": " + readFile(options.outputFile));
}

void AccessibilityBus::switchAssistiveTechnology(const std::string& property, bool on) {
    ChildProcess::Options options = probe("switch");
    options.arguments.push_back(property);
    options.arguments.push_back(on ? "true" : "false");
    fs::remove(options.outputFile);
    // The probe runs to its end here; a timeout or a nonzero exit throws with its output.
    ChildProcess setter(options);
    if (!setter.waitForExit(kReactionTimeout) || !setter.exitedWith(0))
        throw std::runtime_error("cannot switch " + property + ": the probe " +
                                 setter.describeEnd() + ": " + readFile(options.outputFile));
}

void AccessibilityBus::startWatching() {
    const ChildProcess::Options options = probe("watch");
    // The watch probe stays in helpers_ and keeps appending events until the object ends.
    helpers_.emplace_back(options);
    if (!waitUntil(kStartTimeout, [&] {
            // The "listening" marker means events from here on are caught.
            return readFile(options.outputFile).find("listening\n") != std::string::npos;
        }))
        throw std::runtime_error("the event probe did not start: " + readFile(options.outputFile));
}

std::vector<std::string> AccessibilityBus::events() {
    std::vector<std::string> lines;
    // Rereads the whole file, so the result holds every event since startWatching(), minus the
    // marker.
    std::istringstream text(readFile(folder_ / "probe-watch.txt"));
    for (std::string line; std::getline(text, line);)
        if (line != "listening")
            lines.push_back(line);
    return lines;
}

std::vector<std::string> AccessibilityBus::descriptionsHeard() {
    const std::string type = "object:property-change:accessible-description ";
    const std::string focus = "object:state-changed:focused 1 ";
    std::vector<std::string> texts;
    for (const std::string& line : events()) {
        // The text is the last thing on the line, in quotes.
        const std::size_t close = line.rfind('"');
        // `close == 0` guards against `close - 1` wrapping around. Example: for
        // `object:state-changed:focused 1 slider "Zugposition" "at X"`, the last two quotes
        // enclose "at X".
        const std::size_t open = close == 0 || close == std::string::npos
                                     ? std::string::npos
                                     : line.rfind('"', close - 1);
        const bool heard =
            line.compare(0, type.size(), type) == 0 ||
            (line.compare(0, focus.size(), focus) == 0 && close > open + 1); // read, not empty
        if (heard && open != std::string::npos)
            texts.push_back(line.substr(open + 1, close - open - 1));
    }
    return texts;
}

std::string describe(const AccessibleObject& object) {
    // Writes the same form the probe prints, so tests can compare whole lines. A missing minimum
    // or maximum prints as -1.
    std::ostringstream text;
    text << object.role << " \"" << object.name << "\" description=\"" << object.description
         << "\"";
    if (object.value)
        text << " value=" << *object.value << " min=" << object.minimum.value_or(-1)
             << " max=" << object.maximum.value_or(-1);
    if (object.focused)
        text << " focused";
    return text.str();
}

} // namespace e2e
