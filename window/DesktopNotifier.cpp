#include "DesktopNotifier.h"

#include "AppIdentity.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

namespace DesktopNotifier {

bool notify(const QString &title, const QString &body)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call
            = QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("Notify"));
    // The desktop entry lets the notification carry the application's name and icon.
    const QVariantMap hints{{QStringLiteral("desktop-entry"), AppIdentity::DesktopId}};
    call << AppIdentity::Name << quint32(0) << AppIdentity::DesktopId << title << body
         << QStringList() << hints << qint32(-1);
    // Never blocks the window; the reply (an id, or an error without a service) is of no use.
    return bus.send(call);
}

} // namespace DesktopNotifier
