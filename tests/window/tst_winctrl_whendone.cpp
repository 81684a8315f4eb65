// When done: after a pass that converted its list, Suspend and Power off go to a stand-in
// logind manager (on a private bus made the system bus) once a countdown has run out, and not
// when the countdown was cancelled; Quit asks the shell to quit; a stopped pass does nothing.
#include "ChildProcesses.h"
#include "PrivateBus.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"
#include "WindowFixture.h"

#include "Logind.h"
#include "MediumFile.h"
#include "zul_winctrl.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {
// Set in main before the test object exists; initTestCase reads its address and cleanup reads its
// pid.
PrivateBus *privateBus = nullptr;

// Lines the scripted transcoder plays back for the one clip; ending in exit 0 lets the pass end
// with the item Finished, which afterThePass checks before looking at the when-done action.
const QStringList converts{
        QStringLiteral("write size=   1kB time=00:00:01.00 bitrate= 1.0kbits/s speed=1x    \\n"),
        QStringLiteral("output 64"),
        QStringLiteral("exit 0")};
} // namespace

// Exported with ExportAllSlots under the login1 manager interface name, so D-Bus calls to Suspend
// and PowerOff arrive in these slots and are only recorded, never acted on.
class Login1Manager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

public:
    // Each entry is the method name and the interactive flag as text, e.g. Suspend(true) gives
    // "Suspend true", the form used by the data rows' call column.
    QStringList powerCalls;

public slots:
    void Suspend(bool interactive)
    {
        powerCalls.append(QStringLiteral("Suspend ") + QVariant(interactive).toString());
    }
    void PowerOff(bool interactive)
    {
        powerCalls.append(QStringLiteral("PowerOff ") + QVariant(interactive).toString());
    }
};

class tst_winctrl_whendone : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void afterThePass_data();
    void afterThePass();

private:
    // Held by pointer so the connection is made only after the bus address has been checked.
    std::unique_ptr<QDBusConnection> m_serviceBus;
    Login1Manager m_manager;
    WindowFixture<ScriptedDialogs> m_window;
};

void tst_winctrl_whendone::initTestCase()
{
    // An empty address means no bus daemon: under CI that fails the run, elsewhere the whole test
    // is skipped.
    if (privateBus->address.isEmpty()) {
        if (!qEnvironmentVariableIsEmpty("CI"))
            QFAIL("dbus-daemon is required in CI but could not be started");
        QSKIP("dbus-daemon not available");
    }
    // A named connection of its own to the private bus owns the service name and serves m_manager.
    m_serviceBus = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(
            QString::fromLatin1(privateBus->address), QStringLiteral("login1-stand-in")));
    QVERIFY(m_serviceBus->isConnected());
    QVERIFY(m_serviceBus->registerObject(
            Logind::Path, &m_manager, QDBusConnection::ExportAllSlots));
    QVERIFY(m_serviceBus->registerService(Logind::Service));
    // Retried until the system bus connection sees the name, which proves calls through the system
    // bus will reach m_manager.
    QTRY_VERIFY(QDBusConnection::systemBus().interface()->isServiceRegistered(Logind::Service));
}

void tst_winctrl_whendone::init()
{
    // m_manager lives across all rows, so each row starts with no recorded calls.
    m_manager.powerCalls.clear();
    m_window.open(TestSupport::fakeTranscoder());
}

void tst_winctrl_whendone::cleanup()
{
    m_window.closeWindow();
    m_window.home.reset();
    QCOMPARE(QApplication::topLevelWidgets().size(), 0);
    // Waits up to 10 s until the bus daemon is the only child left, so no transcoder outlives the
    // row.
    QTRY_COMPARE_WITH_TIMEOUT(childProcesses(), QList<qint64>({privateBus->pid}), 10000);
}

void tst_winctrl_whendone::afterThePass_data()
{
    // Kept as an int because it also indexes whenDoneActions.
    QTest::addColumn<int>("choice"); // zul_winctrl::WhenDone
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QString>("call");
    QTest::addColumn<bool>("quits");
    using W = zul_winctrl::WhenDone;
    QTest::newRow("nothing") << int(W::Nothing) << false << QString() << false;
    QTest::newRow("quit") << int(W::Quit) << false << QString() << true;
    QTest::newRow("suspend") << int(W::Suspend) << false << QStringLiteral("Suspend true") << false;
    QTest::newRow("power off") << int(W::PowerOff) << false << QStringLiteral("PowerOff true")
                               << false;
    QTest::newRow("suspend cancelled") << int(W::Suspend) << true << QString() << false;
    QTest::newRow("power off cancelled") << int(W::PowerOff) << true << QString() << false;
}

void tst_winctrl_whendone::afterThePass()
{
    QFETCH(int, choice);
    QFETCH(bool, cancel);
    QFETCH(QString, call);
    QFETCH(bool, quits);
    const auto whenDone = static_cast<zul_winctrl::WhenDone>(choice);
    zul_winctrl *ctrl = m_window.ctrl.get();
    QCOMPARE(ctrl->whenDone(), zul_winctrl::WhenDone::Nothing);
    // Relies on the actions being ordered like the enum values.
    ctrl->whenDoneActions().at(static_cast<size_t>(choice))->trigger();
    QCOMPARE(ctrl->whenDone(), whenDone);
    // A countdown long enough to be cancelled, or one that runs out at once.
    ctrl->setCountdownSeconds(cancel ? 30 : 1);
    QSignalSpy quit(ctrl, &zul_winctrl::quitRequested);

    // The countdown runs its own event loop, maybe inside the test's waiting: it is watched
    // from a timer, and cancelled once it has counted a second.
    bool seen = false;
    bool counted = false;
    QTimer watch;
    watch.setInterval(20);
    // A QTimer fires in any running event loop, including one nested inside the dialog, so this
    // check runs while the countdown is showing.
    connect(&watch, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || box->objectName() != QLatin1String("countdown"))
            return;
        seen = true;
        if (box->text().contains(QLatin1String("29 seconds"))) {
            counted = true;
            if (cancel)
                box->button(QMessageBox::Cancel)->click();
        }
    });
    watch.start();

    const QString path = m_window.scriptedInput(QStringLiteral("clip.avi"), {}, converts);
    ctrl->addDatasourceItem(path, QStringLiteral("00:00:01.00"));
    ctrl->run();
    m_window.waitForPassEnd();
    QCOMPARE(m_window.statuses(), QStringList{MediumFile::Finished});

    // Only Suspend and PowerOff show a countdown; Nothing and Quit act, or do nothing, at once.
    const bool countsDown = whenDone == zul_winctrl::WhenDone::Suspend
                            || whenDone == zul_winctrl::WhenDone::PowerOff;
    if (countsDown) {
        QTRY_VERIFY(seen);
        if (cancel)
            QVERIFY(counted);
        // The box has to close by itself after running out, or after the Cancel click.
        QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), 5000);
        // Once only: the next pass does nothing.
        QCOMPARE(ctrl->whenDone(), zul_winctrl::WhenDone::Nothing);
    }
    // Gives the D-Bus call and the quit signal time to arrive, and lets a call that should not
    // happen show up before the checks below.
    QTest::qWait(300);
    QCOMPARE(m_manager.powerCalls, call.isEmpty() ? QStringList() : QStringList{call});
    QCOMPARE(quit.size(), quits ? 1 : 0);
    QVERIFY(!QApplication::activeModalWidget());
}

int main(int argc, char *argv[])
{
    // Created before QApplication and kept until qExec returns, so the bus outlives every
    // connection the test makes.
    PrivateBus bus;
    privateBus = &bus;
    QApplication app(argc, argv);
    tst_winctrl_whendone test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_winctrl_whendone.moc"
