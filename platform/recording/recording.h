#pragma once

#include <optional>
#include <string>
#include <vector>

// The recording backend: what the shell asked of the platform, in order, and
// the input and table file it is given instead of a user's.
namespace platform::recording {

// What the user does while the event wait finds nothing waiting: one step per
// wait, its actions arriving together, before the wait takes any of them.
struct Action {
    enum Kind { MoveSlider, RequestClose } kind;
    int position = 0; // where MoveSlider puts the thumb; it then notifies
};
inline Action moveSlider(int position) {
    return {Action::MoveSlider, position};
}
inline Action requestClose() {
    return {Action::RequestClose};
}
using Step = std::vector<Action>;

struct Script {
    // The bytes of the table file; none: the file cannot be opened.
    std::optional<std::string> tableFile;
    std::vector<Step> steps;
};

// Starts a new record with this script; the event queue starts empty. A wait
// after the last step records "script ended" and posts a close request.
void play(Script script);
// The main window of this record comes without a picture, as when its memory
// cannot be had: nothing is drawn.
void refusePicture();
// Every call so far, one line each, for example "pause 100".
const std::vector<std::string>& calls();

} // namespace platform::recording
