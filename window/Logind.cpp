/*
 * Talks to logind on the system bus. request() sends a one-way Suspend or PowerOff call.
 * SleepInhibitor keeps a sleep-and-idle inhibitor lock as a duplicated file descriptor. hold()
 * asks asynchronously and numbers each request, and an answer is kept only if it is still the
 * newest and no release() came after it; otherwise its descriptor is closed. heldChanged fires
 * only when the state switches between having a descriptor and having none.
 */
#include "Logind.h"

#include "AppIdentity.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>

#include <fcntl.h>
#include <unistd.h>

namespace Logind {

bool request(PowerAction action)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(Service,
                                                       Path,
                                                       Interface,
                                                       action == PowerAction::Suspend
                                                               ? QStringLiteral("Suspend")
                                                               : QStringLiteral("PowerOff"));
    // The single boolean is logind's interactive flag. send() returning true only means the
    // message was queued, not that the machine will act.
    call << true;
    return bus.send(call);
}

} // namespace Logind

SleepInhibitor::SleepInhibitor(QObject *parent)
    : QObject(parent)
{}

SleepInhibitor::~SleepInhibitor()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void SleepInhibitor::hold(const QString &why)
{
    m_wanted = true;
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(
            Logind::Service, Logind::Path, Logind::Interface, QStringLiteral("Inhibit"));
    call << QStringLiteral("sleep:idle") << AppIdentity::Name << why << QStringLiteral("block");
    // Both hold() and release() bump m_request, so only the answer to the latest hold() counts.
    // For example, hold gets 1, hold gets 2, then answer 1 arrives: 1 differs from 2, so its
    // descriptor is closed.
    const quint64 request = ++m_request;
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, request, watcher] {
        watcher->deleteLater();
        const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *watcher;
        if (reply.isError() || !reply.value().isValid())
            return;
        // QDBusUnixFileDescriptor closes its own copy; the lock lives in ours.
        const int fd = ::fcntl(reply.value().fileDescriptor(), F_DUPFD_CLOEXEC, 0);
        if (fd < 0)
            return;
        if (!m_wanted || request != m_request) {
            ::close(fd);
            return;
        }
        // A renewed hold replaces the lock it had: the new one is taken before the old goes.
        const bool wasHeld = isHeld();
        closeDescriptor();
        m_fd = fd;
        if (!wasHeld)
            emit heldChanged(true);
    });
}

void SleepInhibitor::release()
{
    m_wanted = false;
    ++m_request;
    if (!isHeld())
        return;
    closeDescriptor();
    emit heldChanged(false);
}

void SleepInhibitor::closeDescriptor()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}
