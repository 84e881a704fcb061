#pragma once

namespace platform {

enum class Event {
    SliderChanged,  // the slider sent a change notification
    CloseRequested, // the user asked to close the main window
};

// Called by the backend's window and slider. While a slider change is the
// newest waiting event, further slider notifications add nothing, so the
// several notifications of one action that arrive together count once.
void postSliderNotification();
void postCloseRequest();

// Takes the oldest waiting event without blocking; false when none waits.
bool takeWaitingEvent(Event& event);

} // namespace platform
