#pragma once

#include "platform/event_queue.h"

#include <vector>

// Every event waiting in the queue, oldest first; the queue is empty after.
std::vector<platform::Event> takeWaitingEvents();

inline const std::vector<platform::Event> kOneSliderChange{platform::Event::SliderChanged};
