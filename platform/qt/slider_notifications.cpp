#include "platform/qt/slider_notifications.h"

#include "platform/event_queue.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QObject>
#include <QSlider>

namespace platform::qt {

namespace {

bool isSliderKey(int key) {
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return false;
    }
}

// Qt reports no signal when a key or mouse button is released, so the end of
// an action is read off the slider's input events.
class EndOfActionFilter : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyRelease) {
            auto* key = static_cast<QKeyEvent*>(event);
            // A held key repeats as release/press pairs; only the real release ends it.
            if (!key->isAutoRepeat() && isSliderKey(key->key()))
                postSliderNotification();
        } else if (event->type() == QEvent::MouseButtonRelease) {
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                postSliderNotification();
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void watchSliderNotifications(QSlider* slider) {
    // Steps, page steps and each movement while dragging, also at a limit
    // where the value does not change.
    QObject::connect(slider, &QSlider::actionTriggered, [] { postSliderNotification(); });
    QObject::connect(slider, &QSlider::sliderReleased, [] { postSliderNotification(); });
    slider->installEventFilter(new EndOfActionFilter(slider));
}

} // namespace platform::qt
