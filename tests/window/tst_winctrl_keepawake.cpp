// The window keeps the machine awake while its list converts: a sleep inhibitor taken from a
// stand-in logind manager on a private bus (made the system bus before the application could
// open one), let go while paused and when the pass ends.
#include "ChildProcesses.h"
#include "PrivateBus.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"
#include "WindowFixture.h"

#include "ConversionQueue.h"
#include "Logind.h"
#include "MediumFile.h"
#include "zul_winctrl.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusUnixFileDescriptor>
#include <QTest>

#include <poll.h>
#include <unistd.h>

namespace {
PrivateBus *privateBus = nullptr;
} // namespace

// logind's manager as far as the inhibitor uses it: each lock is the write end of a pipe whose
// read end stays here and reads end-of-file once the lock is let go.
class Login1Manager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

public:
    ~Login1Manager() override
    {
        for (int fd : std::as_const(lockEnds))
            ::close(fd);
    }
    QStringList reasons;
    QList<int> lockEnds;

    int held() const
    {
        int count = 0;
        for (int fd : lockEnds) {
            pollfd p{fd, POLLIN, 0};
            count += ::poll(&p, 1, 0) == 0;
        }
        return count;
    }

public slots:
    QDBusUnixFileDescriptor
    Inhibit(const QString &what, const QString &who, const QString &why, const QString &mode)
    {
        reasons.append(what + QLatin1Char('|') + who + QLatin1Char('|') + why + QLatin1Char('|')
                       + mode);
        int ends[2];
        if (::pipe(ends) != 0)
            return {};
        lockEnds.append(ends[0]);
        QDBusUnixFileDescriptor lock(ends[1]);
        ::close(ends[1]);
        return lock;
    }
};

class tst_winctrl_keepawake : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void heldWhileConverting();

private:
    std::unique_ptr<QDBusConnection> m_serviceBus;
    Login1Manager m_manager;
    WindowFixture<ScriptedDialogs> m_window;
};

void tst_winctrl_keepawake::initTestCase()
{
    if (privateBus->address.isEmpty()) {
        if (!qEnvironmentVariableIsEmpty("CI"))
            QFAIL("dbus-daemon is required in CI but could not be started");
        QSKIP("dbus-daemon not available");
    }
    m_serviceBus = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(
            QString::fromLatin1(privateBus->address), QStringLiteral("login1-stand-in")));
    QVERIFY(m_serviceBus->isConnected());
    QVERIFY(m_serviceBus->registerObject(
            Logind::Path, &m_manager, QDBusConnection::ExportAllSlots));
    QVERIFY(m_serviceBus->registerService(Logind::Service));
    QTRY_VERIFY(QDBusConnection::systemBus().interface()->isServiceRegistered(Logind::Service));
}

void tst_winctrl_keepawake::init()
{
    m_window.open(TestSupport::hangingTranscoder());
}

void tst_winctrl_keepawake::cleanup()
{
    // The fixture's own close() would count the test's dbus-daemon as a process left over.
    m_window.closeWindow();
    m_window.home.reset();
    QCOMPARE(QApplication::topLevelWidgets().size(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(childProcesses(), QList<qint64>({privateBus->pid}), 10000);
    QCOMPARE(m_manager.held(), 0);
}

void tst_winctrl_keepawake::heldWhileConverting()
{
    for (int i = 0; i < 3; ++i) {
        const QString path = m_window.inputPath(QStringLiteral("clip%1.avi").arg(i));
        m_window.ctrl->addDatasourceItem(path, QStringLiteral("00:00:10.00"));
    }
    QTest::qWait(100);
    QVERIFY(m_manager.reasons.isEmpty()); // a list alone keeps nothing awake

    m_window.ctrl->run();
    QTRY_COMPARE(m_manager.held(), 1);
    QCOMPARE(m_manager.reasons,
             QStringList{
                     QStringLiteral("sleep:idle|Zorvi Video Converter|Converting 3 files|block")});

    // A paused batch lets the machine sleep; going on takes the lock again.
    m_window.ctrl->pause();
    QTRY_COMPARE(m_manager.held(), 0);
    m_window.ctrl->pause();
    QTRY_COMPARE(m_manager.held(), 1);
    QCOMPARE(m_manager.reasons.size(), 2);

    m_window.ctrl->stop();
    m_window.waitForPassEnd();
    QTRY_COMPARE(m_manager.held(), 0);
    QCOMPARE(m_window.statuses().first(), MediumFile::Stopped);
}

int main(int argc, char *argv[])
{
    PrivateBus bus;
    privateBus = &bus;
    QApplication app(argc, argv);
    tst_winctrl_keepawake test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_winctrl_keepawake.moc"
