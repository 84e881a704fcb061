#pragma once

#include "platform/event_queue.h"

#include <ostream>
#include <vector>

namespace platform {
// How GoogleTest names an event in a failure.
inline void PrintTo(Event event, std::ostream* out) {
    *out << (event == Event::SliderChanged ? "SliderChanged" : "CloseRequested");
}
} // namespace platform

// Every event waiting in the queue, oldest first; the queue is empty after.
std::vector<platform::Event> takeWaitingEvents();

inline const std::vector<platform::Event> kOneSliderChange{platform::Event::SliderChanged};
