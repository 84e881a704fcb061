#pragma once

#include "process.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

// Orca, the desktop's screen reader, on a test's X server and buses, speaking
// through speech-dispatcher and espeak-ng into a null audio output. What it
// says is read from its debug file, one utterance a line; nothing of it is
// left when the object goes but its files in `folder`.
class ScreenReader {
  public:
    // Why Orca cannot run here, or nothing when it can.
    static std::optional<std::string> missing();

    // Starts Orca with settings of its own in `folder` (made here), as a
    // user's first start after the settings were made, and waits until it
    // has said that it is on.
    ScreenReader(const std::filesystem::path& folder,
                 const std::vector<std::pair<std::string, std::string>>& environment);
    ~ScreenReader();
    ScreenReader(const ScreenReader&) = delete;
    ScreenReader& operator=(const ScreenReader&) = delete;

    // How long Orca took from its start until it said that it is on.
    Milliseconds startUpTime() const { return startUpTime_; }

    // What Orca has said so far, in order, each utterance without the full
    // stop Orca adds.
    std::vector<std::string> spoken() const;
    // Waits until Orca has said these phrases in this order, each within an
    // utterance of its own after the one before and from utterance `from`
    // on; a phrase is one or more whole words of an utterance. Returns the
    // index of the utterance of each phrase, or none when that took longer
    // than `timeout`.
    std::optional<std::vector<std::size_t>> waitForPhrases(const std::vector<std::string>& phrases,
                                                           std::size_t from, Milliseconds timeout);
    // What Orca said, one utterance a line, and the errors it logged, for
    // failure messages.
    std::string report() const;

  private:
    std::filesystem::path folder_;
    std::filesystem::path debugFile_;
    std::optional<ChildProcess> orca_;
    Milliseconds startUpTime_{0};
};

// Whether `phrase` (whole words) occurs in `utterance`.
bool saysPhrase(const std::string& utterance, const std::string& phrase);

} // namespace e2e
