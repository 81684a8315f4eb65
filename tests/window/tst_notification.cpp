// The desktop notification at the end of a pass, received by a notification service that this
// test registers on a private session bus (a dbus-daemon of its own, started before the
// application so that Qt's session bus is that one).

#include "ChildProcesses.h"
#include "PrivateBus.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"

#include "BatchStatus.h"
#include "ConversionQueue.h"
#include "DesktopNotifier.h"
#include "zul_winctrl.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QStandardPaths>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <sys/types.h>

namespace {

// Set in main before QApplication exists. An empty address means no dbus-daemon could be started,
// which initTestCase turns into a skip, or into a failure when CI is set; cleanup expects this
// daemon's pid to be the only child process left after each test.
PrivateBus *privateBus = nullptr;

} // namespace

// What a desktop's notification daemon offers, recording each call.
class NotificationService : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    // The arguments of one Notify call as they arrived. replaces_id and actions are dropped
    // because no test checks them.
    struct Call
    {
        QString appName;
        QString icon;
        QString summary;
        QString body;
        QVariantMap hints;
        int timeout = 0;
    };
    // One entry per Notify call, in order of arrival. The tests read it only after roundTrip, so
    // every call the window sent has been handled by then.
    QList<Call> calls;

public slots:
    // The returned id is the call count after appending, so the first notification gets 1, the
    // second 2, and no id is 0.
    uint Notify(const QString &app_name,
                uint replaces_id,
                const QString &app_icon,
                const QString &summary,
                const QString &body,
                const QStringList &actions,
                const QVariantMap &hints,
                int expire_timeout)
    {
        Q_UNUSED(replaces_id)
        Q_UNUSED(actions)
        calls.append({app_name, app_icon, summary, body, hints, expire_timeout});
        return static_cast<uint>(calls.size());
    }
    // Records nothing. That lets roundTrip call it as a probe without changing calls.
    QStringList GetCapabilities() { return {QStringLiteral("body")}; }
};

// init gives each test a fresh home, scripted dialogs, a registered service and a shown window.
// cleanup takes them down and checks that nothing is left behind.
class tst_notification : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void passEndingInAnInactiveWindowNotifiesOnce();
    void passEndingInTheActiveWindowDoesNot();
    void noServiceIsNoError();

private:
    // Lists a.avi and b.avi in the isolated home, each with two scripts for the fake transcoder.
    // The first script writes a 4-second duration line and exits 1; the second reports 2 seconds,
    // writes output and exits 0. The method returns once the pass has ended.
    void runTwoFiles();
    // Returns once everything sent on the session bus so far has reached the service.
    void roundTrip();

    std::unique_ptr<IsolatedHome> m_home;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<zul_winctrl> m_ctrl;
    std::unique_ptr<QWidget> m_other;
    std::unique_ptr<NotificationService> m_service;
    // A second, named connection to the same daemon, kept for the whole test case. The service
    // owns its name here, so the window's calls on the session bus go through the daemon to
    // another connection.
    std::unique_ptr<QDBusConnection> m_serviceBus;
};

// Without a daemon the test case skips locally and fails under CI, so CI cannot pass silently.
void tst_notification::initTestCase()
{
    if (privateBus->address.isEmpty()) {
        if (!qEnvironmentVariableIsEmpty("CI"))
            QFAIL("dbus-daemon is required in CI but could not be started");
        QSKIP("dbus-daemon not available");
    }
    // This is the private daemon, because main built PrivateBus before QApplication.
    QVERIFY(QDBusConnection::sessionBus().isConnected());
    m_serviceBus = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(
            QString::fromLatin1(privateBus->address), QStringLiteral("notification-service")));
    QVERIFY(m_serviceBus->isConnected());
}

void tst_notification::init()
{
    m_home = std::make_unique<IsolatedHome>();
    m_dialogs = std::make_unique<ScriptedDialogs>();
    m_service = std::make_unique<NotificationService>();
    // ExportAllSlots publishes both Notify and GetCapabilities at the path the notifier calls.
    QVERIFY(m_serviceBus->registerObject(
            DesktopNotifier::Path, m_service.get(), QDBusConnection::ExportAllSlots));
    QVERIFY(m_serviceBus->registerService(DesktopNotifier::Service));
    // The name is owned on the service connection. QTRY waits until the window's own session-bus
    // connection sees it, so the window never starts while the service is still missing.
    QTRY_VERIFY(QDBusConnection::sessionBus().interface()->isServiceRegistered(
            DesktopNotifier::Service));

    m_ctrl = std::make_unique<zul_winctrl>();
    // The window runs the scripted fake transcoder instead of ffmpeg.
    m_ctrl->setExecPath(TestSupport::fakeTranscoder());
    m_ctrl->showWindow();
    QVERIFY(QTest::qWaitForWindowExposed(m_ctrl->window()));
}

// The window goes first, while the service still exists. The service object is unregistered before
// it is destroyed, so the connection never points at a deleted object.
void tst_notification::cleanup()
{
    m_ctrl.reset();
    m_other.reset();
    // Null when initTestCase stopped before connecting.
    if (m_serviceBus) {
        m_serviceBus->unregisterService(DesktopNotifier::Service);
        m_serviceBus->unregisterObject(DesktopNotifier::Path);
    }
    m_service.reset();
    m_dialogs.reset();
    m_home.reset();
    QCOMPARE(QApplication::topLevelWidgets().size(), 0);
    // QTRY, because finished transcoder processes may take a moment to disappear; the daemon
    // itself must stay.
    QTRY_COMPARE(childProcesses(), QList<qint64>({privateBus->pid}));
}

void tst_notification::cleanupTestCase()
{
    if (m_serviceBus)
        QDBusConnection::disconnectFromBus(QStringLiteral("notification-service"));
    m_serviceBus.reset();
}

void tst_notification::runTwoFiles()
{
    QStringList inputs;
    for (const char *name : {"a.avi", "b.avi"}) {
        inputs.append(TestSupport::scriptedInput(
                m_home->home() + QLatin1Char('/') + QLatin1String(name),
                {QStringLiteral("write   Duration: 00:00:04.00, start: 0.0\\n"),
                 QStringLiteral("exit 1")},
                {QStringLiteral("write time=00:00:02.00 \\r"),
                 QStringLiteral("output 100"),
                 QStringLiteral("exit 0")}));
    }
    m_ctrl->addFiles(inputs);
    QTRY_COMPARE(m_ctrl->numberOfRowsInTableView(), 2);
    m_ctrl->run();
    // The pass must first be seen running. Otherwise the wait below could pass before anything has
    // started.
    QVERIFY(m_ctrl->conversionQueue()->isRunning());
    QTRY_VERIFY(!m_ctrl->conversionQueue()->isRunning());
}

void tst_notification::roundTrip()
{
    // Messages from one sender arrive in order: once this call is answered, anything sent
    // before it has been handled by the service.
    QDBusMessage ping = QDBusMessage::createMethodCall(DesktopNotifier::Service,
                                                       DesktopNotifier::Path,
                                                       DesktopNotifier::Interface,
                                                       QStringLiteral("GetCapabilities"));
    // An async call polled by QTRY keeps the event loop running. The service lives on this thread
    // and can only answer while that loop runs.
    QDBusPendingCall pending = QDBusConnection::sessionBus().asyncCall(ping);
    QDBusPendingCallWatcher watcher(pending);
    QTRY_VERIFY(watcher.isFinished());
}

void tst_notification::passEndingInAnInactiveWindowNotifiesOnce()
{
    // Another window takes the focus, so the pass ends while the converter window is inactive.
    m_other = std::make_unique<QWidget>();
    m_other->setObjectName(QStringLiteral("otherWindow"));
    m_other->show();
    m_other->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_other.get()));
    QVERIFY(!m_ctrl->window()->isActiveWindow());

    runTwoFiles();
    roundTrip();
    // One notification for the whole two-file pass, not one per file.
    QCOMPARE(m_service->calls.size(), 1);
    const NotificationService::Call &call = m_service->calls.first();
    QCOMPARE(call.summary, QStringLiteral("Conversion finished"));
    // Only the prefix is fixed; the elapsed time depends on how fast the run was.
    QVERIFY2(call.body.startsWith(QStringLiteral("2 files: 2 finished in 00:0")),
             qPrintable(call.body));
    // The notification body is the same text as the window's batch line.
    QCOMPARE(call.body, m_ctrl->window()->findChild<QLabel *>(QStringLiteral("lbl_batch"))->text());
    QCOMPARE(call.appName, QStringLiteral("Zorvi Video Converter"));
    QCOMPARE(call.hints.value(QStringLiteral("desktop-entry")).toString(),
             QStringLiteral("org.zorvi.VideoConverter"));
    // In the notification specification, -1 leaves the expiry to the server.
    QCOMPARE(call.timeout, -1);
}

void tst_notification::passEndingInTheActiveWindowDoesNot()
{
    m_ctrl->window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_ctrl->window()));
    runTwoFiles();
    roundTrip();
    // roundTrip has made sure any call would already have arrived, so zero here means none was
    // sent.
    QCOMPARE(m_service->calls.size(), 0);
}

void tst_notification::noServiceIsNoError()
{
    // Only the name is dropped; the object stays registered. QTRY waits until the window's
    // connection sees the service gone.
    QVERIFY(m_serviceBus->unregisterService(DesktopNotifier::Service));
    QTRY_VERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(
            DesktopNotifier::Service));
    m_other = std::make_unique<QWidget>();
    m_other->show();
    m_other->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_other.get()));

    runTwoFiles();
    // Gives a failed notify call time to come back as an error. The check that follows is that no
    // alert was shown for it.
    QTest::qWait(200);
    QVERIFY(m_dialogs->alerts.isEmpty());
    QCOMPARE(m_service->calls.size(), 0);
    // The window goes on working: a second pass ends as well.
    m_ctrl->run();
    QTRY_VERIFY(!m_ctrl->conversionQueue()->isRunning());
}

int main(int argc, char *argv[])
{
    // bus is declared first, so it is destroyed last, after the application and the test object.
    PrivateBus bus;
    privateBus = &bus;
    QApplication app(argc, argv);
    tst_notification test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_notification.moc"
