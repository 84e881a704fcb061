#include "platform/qt/accessibility.h"

#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QMetaObject>
#include <QObject>
#include <QSlider>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QWidget>

namespace platform::qt {

namespace {

constexpr const char* kRoleProperty = "trackviewerAccessibleRole";
constexpr const char* kDescriptionProperty = "trackviewerDescription";

QString description(const QSlider* slider) {
    return slider->property(kDescriptionProperty).toString();
}

// Qt's own slider answers with the description that QWidget keeps; this one
// answers with the text that setSliderDescription keeps, so that Qt sends no
// change event of its own beside the one sent here.
class SliderAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
  public:
    explicit SliderAccessible(QSlider* slider) : QAccessibleWidget(slider, QAccessible::Slider) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Description)
            return description(slider());
        return QAccessibleWidget::text(kind);
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QVariant currentValue() const override { return slider()->value(); }
    void setCurrentValue(const QVariant& value) override { slider()->setValue(value.toInt()); }
    QVariant maximumValue() const override { return slider()->maximum(); }
    QVariant minimumValue() const override { return slider()->minimum(); }
    QVariant minimumStepSize() const override { return slider()->singleStep(); }

  private:
    QSlider* slider() const { return static_cast<QSlider*>(widget()); }
};

QAccessibleInterface* accessibleWithRole(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    const QVariant role = widget != nullptr ? widget->property(kRoleProperty) : QVariant();
    if (!role.isValid())
        return nullptr;
    if (auto* slider = qobject_cast<QSlider*>(widget))
        return new SliderAccessible(slider);
    return new QAccessibleWidget(widget, static_cast<QAccessible::Role>(role.toInt()));
}

// AT-SPI's event for a changed description carries the new text, and screen
// readers (Orca) speak what it carries; Qt 6.4 puts a reference to the object
// there instead. So the event goes out here, on the connection to the
// accessibility bus that Qt opened under this name, from the path that Qt
// gives the object, as Qt would send it with the text.
void announceDescription(QSlider* slider, const QString& text) {
    if (!QAccessible::isActive())
        return;
    QDBusConnection bus(QStringLiteral("a11y"));
    if (!bus.isConnected()) {
        QAccessibleEvent event(slider, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
        return;
    }
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(slider);
    if (accessible == nullptr)
        return;
    QDBusMessage event = QDBusMessage::createSignal(
        QStringLiteral("/org/a11y/atspi/accessible/") +
            QString::number(QAccessible::uniqueId(accessible)),
        QStringLiteral("org.a11y.atspi.Event.Object"), QStringLiteral("PropertyChange"));
    event << QStringLiteral("accessible-description") << 0 << 0
          << QVariant::fromValue(QDBusVariant(text)) << QVariantMap();
    bus.send(event);
}

// Qt connects to the accessibility bus in the background after the start, or
// when a screen reader's bus comes up later. A picture drawn before that had
// its description announced to no one (on a busy machine the first picture
// came a few milliseconds before the connection), so the text that stands is
// announced once the connection is up.
class AnnounceWhenActive : public QObject, public QAccessible::ActivationObserver {
  public:
    explicit AnnounceWhenActive(QSlider* slider) : QObject(slider), slider_(slider) {
        QAccessible::installActivationObserver(this);
    }
    ~AnnounceWhenActive() override { QAccessible::removeActivationObserver(this); }

    void accessibilityActiveChanged(bool active) override {
        // Qt tells its observers before it registers the program's objects
        // on the bus: an event sent from here came before the slider
        // answered (a screen reader found it without a name), so it waits
        // until Qt is through.
        if (active)
            QMetaObject::invokeMethod(
                this, [this] { announceDescription(slider_, description(slider_)); },
                Qt::QueuedConnection);
    }

  private:
    QSlider* slider_;
};

} // namespace

void setAccessibleRole(QWidget* widget, QAccessible::Role role) {
    static const bool installed = [] {
        QAccessible::installFactory(accessibleWithRole);
        return true;
    }();
    (void)installed;
    widget->setProperty(kRoleProperty, static_cast<int>(role));
}

void setSliderDescription(QSlider* slider, const QString& text) {
    if (!slider->property(kDescriptionProperty).isValid())
        new AnnounceWhenActive(slider);
    slider->setProperty(kDescriptionProperty, text);
    announceDescription(slider, text);
}

} // namespace platform::qt
