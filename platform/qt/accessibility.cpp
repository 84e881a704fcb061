#include "platform/qt/accessibility.h"

#include "platform/event_queue.h"
#include "platform/qt/switch_follower.h"
#include "platform/slider_value.h"

#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QEvent>
#include <QLibraryInfo>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QSlider>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QVersionNumber>
#include <QWidget>
#include <cstdio>
#include <optional>
#include <vector>

namespace platform::qt {

namespace {

constexpr const char* kRoleProperty = "trackviewerAccessibleRole";
constexpr const char* kDescriptionProperty = "trackviewerDescription";
// Set once a reader may know the description: it has read it, or was told.
constexpr const char* kDescriptionKnownProperty = "trackviewerDescriptionKnown";

// The launcher of the accessibility bus, on the session bus, and where it
// says whether assistive technology is on.
const QString kLauncher = QStringLiteral("org.a11y.Bus");
const QString kLauncherPath = QStringLiteral("/org/a11y/bus");
const QString kStatusInterface = QStringLiteral("org.a11y.Status");

const QtAccessibilityGaps& gapsOfTheQtInUse() {
    static const QtAccessibilityGaps gaps = qtAccessibilityGaps(QLibraryInfo::version());
    return gaps;
}

void warnOnce(bool& warned, const char* text) {
    if (!warned)
        std::fprintf(stderr, "wegpunkte: %s\n", text);
    warned = true;
}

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
        if (kind != QAccessible::Description)
            return QAccessibleWidget::text(kind);
        slider()->setProperty(kDescriptionKnownProperty, true);
        return description(slider());
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QVariant currentValue() const override { return slider()->value(); }
    // Taken as a key: the thumb moves, and one notification follows.
    void setCurrentValue(const QVariant& value) override {
        QSlider* target = slider();
        bool isNumber = false;
        const double number = value.toDouble(&isNumber);
        std::optional<int> position;
        if (value.typeId() == QMetaType::QString)
            position = sliderValueFromText(value.toString().toStdString(), target->minimum(),
                                           target->maximum());
        else if (isNumber)
            position = sliderValueFromNumber(number, target->minimum(), target->maximum());
        if (!position)
            return;
        target->setValue(*position);
        postSliderNotification();
    }
    QVariant maximumValue() const override { return slider()->maximum(); }
    QVariant minimumValue() const override { return slider()->minimum(); }
    QVariant minimumStepSize() const override { return slider()->singleStep(); }

  private:
    QSlider* slider() const { return static_cast<QSlider*>(widget()); }
};

// Qt lists a widget's children in its stacking order, the lowest first.
class WindowAccessible : public QAccessibleWidget {
  public:
    explicit WindowAccessible(QWidget* window) : QAccessibleWidget(window, QAccessible::Window) {}

    int childCount() const override { return static_cast<int>(topFirst().size()); }
    QAccessibleInterface* child(int index) const override {
        const std::vector<QWidget*> children = topFirst();
        if (index < 0 || index >= static_cast<int>(children.size()))
            return nullptr;
        return QAccessible::queryAccessibleInterface(children[static_cast<std::size_t>(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const std::vector<QWidget*> children = topFirst();
        for (std::size_t i = 0; i < children.size(); ++i)
            if (child != nullptr && child->object() == children[i])
                return static_cast<int>(i);
        return -1;
    }

  private:
    std::vector<QWidget*> topFirst() const {
        std::vector<QWidget*> children;
        const QObjectList& all = widget()->children();
        for (auto object = all.rbegin(); object != all.rend(); ++object)
            if (auto* child = qobject_cast<QWidget*>(*object);
                child != nullptr && !child->isWindow())
                children.push_back(child);
        return children;
    }
};

QAccessibleInterface* accessibleWithRole(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    const QVariant role = widget != nullptr ? widget->property(kRoleProperty) : QVariant();
    if (!role.isValid())
        return nullptr;
    if (auto* slider = qobject_cast<QSlider*>(widget))
        return new SliderAccessible(slider);
    if (role.toInt() == QAccessible::Window)
        return new WindowAccessible(widget);
    return new QAccessibleWidget(widget, static_cast<QAccessible::Role>(role.toInt()));
}

// AT-SPI's event for a changed description carries the new text, and screen
// readers (Orca) speak what it carries. Where Qt puts a reference to the
// object there instead (Qt before 6.8), the event goes out here, on the
// connection to the accessibility bus that Qt opened under the name "a11y",
// from the path that Qt gives the object, as Qt would send it with the text.
void announceDescription(QSlider* slider, const QString& text) {
    if (!QAccessible::isActive())
        return;
    slider->setProperty(kDescriptionKnownProperty, true);
    QDBusConnection bus(QStringLiteral("a11y"));
    const QString objects = QStringLiteral("/org/a11y/atspi/accessible");
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(slider);
    if (!gapsOfTheQtInUse().descriptionEventWithoutText || accessible == nullptr) {
        QAccessibleEvent event(slider, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
        return;
    }
    if (!bus.isConnected() || bus.objectRegisteredAt(objects) == nullptr) {
        static bool warned = false;
        warnOnce(warned, "Qt's accessibility connection is not where this program looks for "
                         "it: screen readers hear no changed descriptions");
        QAccessibleEvent event(slider, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
        return;
    }
    QDBusMessage event = QDBusMessage::createSignal(
        objects + QLatin1Char('/') + QString::number(QAccessible::uniqueId(accessible)),
        QStringLiteral("org.a11y.atspi.Event.Object"), QStringLiteral("PropertyChange"));
    event << QStringLiteral("accessible-description") << 0 << 0
          << QVariant::fromValue(QDBusVariant(text)) << QVariantMap();
    bus.send(event);
}

// Qt connects to the accessibility bus in the background after the start, or
// when a screen reader's bus comes up later. A picture drawn before that had
// its description announced to no one (Qt 6.4 on a busy machine: the first
// picture came a few milliseconds before the connection), so the text that
// stands is announced once the connection is up, where the slider has the
// focus already; otherwise readers read it with the slider when it takes the
// focus.
class AnnounceWhenActive : public QObject, public QAccessible::ActivationObserver {
  public:
    explicit AnnounceWhenActive(QSlider* slider) : QObject(slider), slider_(slider) {
        QAccessible::installActivationObserver(this);
    }
    ~AnnounceWhenActive() override { QAccessible::removeActivationObserver(this); }

    void accessibilityActiveChanged(bool active) override {
        // Qt 6.4 tells its observers before it registers the program's
        // objects on the bus: an event sent from here came before the slider
        // answered (a screen reader found it without a name), so it waits
        // until Qt is through.
        if (active)
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (slider_->hasFocus() && !description(slider_).isEmpty())
                        announceDescription(slider_, description(slider_));
                },
                Qt::QueuedConnection);
    }

  private:
    QSlider* slider_;
};

// Qt brings up its accessibility bridge on the first question about it; the
// bridge's connection keeps a watcher for the launcher among its children.
QDBusServiceWatcher* startQtsBridgeAndFindItsWatcher() {
    class NewChildren : public QObject {
      public:
        std::vector<QPointer<QObject>> parents;

      protected:
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::ChildAdded)
                parents.emplace_back(watched);
            return false;
        }
    } newChildren;
    qApp->installEventFilter(&newChildren);
    QAccessible::isActive();
    qApp->removeEventFilter(&newChildren);
    for (const QPointer<QObject>& parent : newChildren.parents) {
        if (!parent)
            continue;
        for (auto* watcher :
             parent->findChildren<QDBusServiceWatcher*>(QString(), Qt::FindDirectChildrenOnly))
            if (watcher->watchedServices().contains(kLauncher))
                return watcher;
    }
    return nullptr;
}

} // namespace

// Qt up to 6.7 reads whether assistive technology is on when its bridge
// starts and when the launcher of the accessibility bus appears, and reads it
// again only when the watcher that it keeps for the launcher reports it. So
// a change of the switch is reported to that watcher, and Qt connects, or
// goes quiet, as at start.
SwitchFollower::SwitchFollower(QObject* parent, QDBusServiceWatcher* qtWatcher)
    : QObject(parent), qtWatcher_(qtWatcher) {}

void SwitchFollower::statusChanged(const QString& interfaceName) {
    if (interfaceName != kStatusInterface)
        return;
    if (qtWatcher_) {
        emit qtWatcher_->serviceRegistered(kLauncher);
        return;
    }
    static bool warned = false;
    warnOnce(warned, "assistive technology was switched on or off, and Qt's accessibility "
                     "bridge could not be told");
}

QtAccessibilityGaps qtAccessibilityGaps(const QVersionNumber& qtVersion) {
    // Qt 6.4.2 has both (measured). Qt 6.8.2 sends the text (measured) and
    // follows the switch itself (its bridge reads PropertiesChanged); the
    // releases between were not at hand and take this program's paths,
    // which Qt 6.8 still leaves open.
    const bool before68 = qtVersion < QVersionNumber(6, 8);
    return {before68, before68};
}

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
    if (slider->property(kDescriptionKnownProperty).toBool())
        announceDescription(slider, text);
}

void followAssistiveTechnology() {
    if (!gapsOfTheQtInUse().followsNoSwitch)
        return;
    QDBusServiceWatcher* qtWatcher = startQtsBridgeAndFindItsWatcher();
    QDBusConnection session = QDBusConnection::sessionBus();
    // Without a session bus there is no switch; with the bus's address given
    // Qt is on from the start.
    if (!session.isConnected() || qEnvironmentVariableIsSet("AT_SPI_BUS_ADDRESS"))
        return;
    auto* follower = new SwitchFollower(qApp, qtWatcher);
    // Any sender: naming the launcher would make Qt look up its owner now,
    // and wait for the answer.
    session.connect(QString(), kLauncherPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                    QStringLiteral("PropertiesChanged"), follower, SLOT(statusChanged(QString)));
}

} // namespace platform::qt
