#include "platform/backend.h"
#include "platform/qt/avx_transition.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

namespace platform {

Event waitForEvent() {
    Event event{};
    // The window and the slider post their events while Qt delivers input.
    while (!takeWaitingEvent(event))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    qt::clearUpperVectorHalves();
    return event;
}

void pause(int milliseconds) {
    QThread::msleep(static_cast<unsigned long>(milliseconds));
}

} // namespace platform
