#include "platform/event_queue.h"

#include <deque>

namespace platform {

namespace {
std::deque<Event> waiting;
}

void postSliderNotification() {
    if (waiting.empty() || waiting.back() != Event::SliderChanged)
        waiting.push_back(Event::SliderChanged);
}

void postCloseRequest() {
    waiting.push_back(Event::CloseRequested);
}

bool takeWaitingEvent(Event& event) {
    if (waiting.empty())
        return false;
    event = waiting.front();
    waiting.pop_front();
    return true;
}

} // namespace platform
