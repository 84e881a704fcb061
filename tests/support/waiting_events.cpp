#include "waiting_events.h"

std::vector<platform::Event> takeWaitingEvents() {
    std::vector<platform::Event> events;
    platform::Event event{};
    while (platform::takeWaitingEvent(event))
        events.push_back(event);
    return events;
}
