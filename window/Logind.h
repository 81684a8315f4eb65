#pragma once

#include <QObject>
#include <QString>

// The parts of systemd-logind's manager (org.freedesktop.login1 on the system bus) a long
// batch needs: keeping the machine awake while it converts, and suspending or powering off
// when it is done. Every call is asynchronous, so the window never waits for the bus; a
// machine without a system bus or without logind simply does nothing.
namespace Logind {

inline const QString Service = QStringLiteral("org.freedesktop.login1");
inline const QString Path = QStringLiteral("/org/freedesktop/login1");
inline const QString Interface = QStringLiteral("org.freedesktop.login1.Manager");

enum class PowerAction { Suspend, PowerOff };
// Asks logind to suspend or power off, letting it ask for a password where the desktop's
// policy wants one (interactive). False when there is no system bus to ask on.
bool request(PowerAction action);

} // namespace Logind

// An inhibitor lock against sleep and idle while a batch converts. logind hands back a file
// descriptor that holds the lock for as long as it is open; release() closes it. A hold()
// whose answer comes after release() closes the answer's descriptor at once.
class SleepInhibitor : public QObject
{
    Q_OBJECT

public:
    explicit SleepInhibitor(QObject *parent = nullptr);
    ~SleepInhibitor() override;

    // Takes the lock (or renews its reason) with why shown to the user ("Converting 7 files").
    void hold(const QString &why);
    void release();
    // The lock is held: logind answered and the descriptor is open.
    bool isHeld() const { return m_fd >= 0; }
    bool isWanted() const { return m_wanted; }

signals:
    void heldChanged(bool held);

private:
    void closeDescriptor();

    int m_fd = -1;
    bool m_wanted = false;
    quint64 m_request = 0; // the hold() whose answer counts
};
