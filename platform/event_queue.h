#pragma once

namespace platform {

enum class Event {
    SliderChanged,  // the position slider sent a change notification
    CloseRequested, // the user asked to close the main window
};

// Blocks, without polling, until an event is there and takes it.
Event waitForEvent();
// Takes the oldest waiting event without blocking; false when none waits.
bool takeWaitingEvent(Event& event);
// Blocks the thread; input arriving meanwhile waits for the next wait.
void pause(int milliseconds);

// Called by the window and the slider. While a slider change is the newest
// waiting event, further slider notifications add nothing.
void postSliderNotification();
void postCloseRequest();

} // namespace platform
