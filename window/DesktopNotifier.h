#pragma once

#include <QString>

// Desktop notifications through the freedesktop notification service on the session bus
// (org.freedesktop.Notifications.Notify). The call is sent without waiting for its answer:
// a desktop without the service, or without a session bus, simply shows nothing.
namespace DesktopNotifier {

inline const QString Service = QStringLiteral("org.freedesktop.Notifications");
inline const QString Path = QStringLiteral("/org/freedesktop/Notifications");
inline const QString Interface = QStringLiteral("org.freedesktop.Notifications");

// False when there is no session bus to send it on.
bool notify(const QString &title, const QString &body);

} // namespace DesktopNotifier
