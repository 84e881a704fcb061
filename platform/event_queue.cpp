#include "platform/event_queue.h"

#include "platform/vector_state.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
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

Event waitForEvent() {
    Event event{};
    while (!takeWaitingEvent(event))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    clearUpperVectorState();
    return event;
}

void pause(int milliseconds) {
    QThread::msleep(static_cast<unsigned long>(milliseconds));
}

} // namespace platform
