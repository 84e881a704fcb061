#pragma once

#include <QDBusServiceWatcher>
#include <QObject>
#include <QPointer>
#include <QString>

namespace platform::qt {

// Tells the watcher that Qt's accessibility bridge keeps for the launcher of
// the accessibility bus that assistive technology was switched on or off, so
// that Qt reads the switch again, as at start (see accessibility.cpp). Qt's
// D-Bus module calls it through its slot.
class SwitchFollower : public QObject {
    Q_OBJECT
  public:
    SwitchFollower(QObject* parent, QDBusServiceWatcher* qtWatcher);

  public Q_SLOTS:
    // org.freedesktop.DBus.Properties.PropertiesChanged, its first argument.
    void statusChanged(const QString& interfaceName);

  private:
    QPointer<QDBusServiceWatcher> qtWatcher_;
};

} // namespace platform::qt
