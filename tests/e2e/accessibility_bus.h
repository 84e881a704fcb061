#pragma once

#include "process.h"

#include <filesystem>
#include <functional>
#include <list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

// One object of the accessibility tree, as a screen reader reads it.
struct AccessibleObject {
    int depth = 0; // 0 for the desktop, 1 for an application, 2 for its windows
    std::string role;
    std::string name;
    std::string description;
    std::optional<long long> value;
    std::optional<long long> minimum;
    std::optional<long long> maximum;
    bool focused = false;
};

// A private D-Bus session bus and, beside it, the accessibility bus as a
// desktop has them with assistive technology switched on (at-spi2-core's
// launcher), or still off. Programs find them through environment(); both end
// with the object.
class AccessibilityBus {
  public:
    // `displayName` is the X server the launcher announces the bus on, or
    // empty; `switchedOn` whether assistive technology is on from the start.
    AccessibilityBus(const std::filesystem::path& folder, const std::string& displayName,
                     bool switchedOn = true);
    ~AccessibilityBus();
    AccessibilityBus(const AccessibilityBus&) = delete;
    AccessibilityBus& operator=(const AccessibilityBus&) = delete;

    // What a program on this desktop needs to reach the buses: the session
    // bus, where it asks for the accessibility bus.
    std::vector<std::pair<std::string, std::string>> environment() const;

    // Switches assistive technology and the screen reader on (org.a11y.Status
    // IsEnabled, and ScreenReaderEnabled where the launcher has it), as a
    // desktop does when the user turns the screen reader on; and both off.
    void switchOnScreenReader();
    void switchOffScreenReader();
    // Whether the launcher has this org.a11y.Status property: at-spi2-core
    // 2.62 dropped ScreenReaderEnabled.
    bool hasSwitch(const std::string& property) const;

    // The objects on the bus now, in the order the probe walked them; the
    // probe's own text in `text` for messages.
    std::vector<AccessibleObject> tree(std::string* text = nullptr);
    // The first object with this role and name, once it is there and
    // `ready` holds for it, within `timeout`.
    std::optional<AccessibleObject>
    waitFor(const std::string& role, const std::string& name, Milliseconds timeout,
            const std::function<bool(const AccessibleObject&)>& ready = nullptr);
    // The slider "Zugposition" once its description reads `description`
    // (and, where given, its value is `value`); a failure that shows the
    // tree otherwise.
    std::optional<AccessibleObject> sliderDescribing(const std::string& description,
                                                     std::optional<long long> value = {},
                                                     Milliseconds timeout = kReactionTimeout);

    // For a program that is to reach the accessibility bus late, as on a
    // busy machine: a session bus of its own, where it learns at once that
    // assistive technology is on, but the bus's address only once
    // handOutTheAddress() is called.
    std::vector<std::pair<std::string, std::string>> environmentWithTheAddressHeldBack();
    void handOutTheAddress();

    // Sets the value of the first object named `name` that has one, through
    // AT-SPI, as voice control does.
    void setValue(const std::string& name, double value);
    // Switches assistive technology on or off through org.a11y.Status's
    // `property` (IsEnabled or ScreenReaderEnabled), as the desktop does.
    void switchAssistiveTechnology(const std::string& property, bool on);

    // From now on the events a screen reader follows are written down, one a
    // line: "type role \"name\" \"text the event carries\"", for a focus
    // event the description read with it.
    void startWatching();
    std::vector<std::string> events();
    // The descriptions heard so far, in order: the texts of the description
    // events, and the descriptions read with the focus.
    std::vector<std::string> descriptionsHeard();

  private:
    // Starts a session bus with its socket `name` in the folder; its address.
    std::string startSessionBus(const std::string& name);
    ChildProcess::Options probe(const std::string& mode) const;
    void readSwitches();

    std::filesystem::path folder_;
    std::string displayName_;
    std::string address_;
    std::string laterAddress_;
    ChildProcess* standIn_ = nullptr;
    std::vector<std::string> switches_;
    // The buses, the launcher and the probes that run on, in the order they
    // started; they end in reverse.
    std::list<ChildProcess> helpers_;
};

std::string describe(const AccessibleObject& object);

} // namespace e2e
