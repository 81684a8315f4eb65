// The sleep inhibitor and the power requests, answered by a stand-in logind manager that this
// test registers on a private bus (a dbus-daemon of its own, made the system bus before the
// application could open one).

#include "PrivateBus.h"

#include "Logind.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusUnixFileDescriptor>
#include <QTest>

#include <memory>
#include <poll.h>
#include <unistd.h>

namespace {
PrivateBus *privateBus = nullptr;
} // namespace

// What logind's manager offers, recording each call. Each lock handed out is the write end of
// a pipe whose read end stays here: it reads end-of-file once every copy of the lock is closed.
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
    QList<QStringList> inhibits;
    QStringList powerCalls;
    QList<int> lockEnds;

    // Whether every lock handed out so far has been let go.
    bool allReleased() const
    {
        for (int fd : lockEnds) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 0) <= 0 || !(p.revents & (POLLIN | POLLHUP)))
                return false;
        }
        return true;
    }

public slots:
    QDBusUnixFileDescriptor
    Inhibit(const QString &what, const QString &who, const QString &why, const QString &mode)
    {
        inhibits.append({what, who, why, mode});
        int ends[2];
        if (::pipe(ends) != 0)
            return {};
        lockEnds.append(ends[0]);
        QDBusUnixFileDescriptor lock(ends[1]);
        ::close(ends[1]);
        return lock;
    }
    void Suspend(bool interactive)
    {
        powerCalls.append(QStringLiteral("Suspend ") + QVariant(interactive).toString());
    }
    void PowerOff(bool interactive)
    {
        powerCalls.append(QStringLiteral("PowerOff ") + QVariant(interactive).toString());
    }
};

class tst_logind : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void holdsUntilReleased();
    void releaseBeforeTheAnswerLetsTheLockGo();
    void noLogindIsNoError();
    void powerRequests_data();
    void powerRequests();

private:
    std::unique_ptr<QDBusConnection> m_serviceBus;
    std::unique_ptr<Login1Manager> m_manager;
};

void tst_logind::initTestCase()
{
    if (privateBus->address.isEmpty()) {
        if (!qEnvironmentVariableIsEmpty("CI"))
            QFAIL("dbus-daemon is required in CI but could not be started");
        QSKIP("dbus-daemon not available");
    }
    QVERIFY(QDBusConnection::systemBus().isConnected());
    m_serviceBus = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(
            QString::fromLatin1(privateBus->address), QStringLiteral("login1-stand-in")));
    QVERIFY(m_serviceBus->isConnected());
}

void tst_logind::init()
{
    m_manager = std::make_unique<Login1Manager>();
    if (QByteArray(QTest::currentTestFunction()) == "noLogindIsNoError")
        return;
    QVERIFY(m_serviceBus->registerObject(
            Logind::Path, m_manager.get(), QDBusConnection::ExportAllSlots));
    QVERIFY(m_serviceBus->registerService(Logind::Service));
    QTRY_VERIFY(QDBusConnection::systemBus().interface()->isServiceRegistered(Logind::Service));
}

void tst_logind::cleanup()
{
    m_serviceBus->unregisterService(Logind::Service);
    m_serviceBus->unregisterObject(Logind::Path);
    m_manager.reset();
}

void tst_logind::holdsUntilReleased()
{
    SleepInhibitor inhibitor;
    inhibitor.hold(QStringLiteral("Converting 7 files"));
    QTRY_VERIFY(inhibitor.isHeld());
    QCOMPARE(m_manager->inhibits,
             QList<QStringList>({{QStringLiteral("sleep:idle"),
                                  QStringLiteral("Zorvi Video Converter"),
                                  QStringLiteral("Converting 7 files"),
                                  QStringLiteral("block")}}));
    QVERIFY(!m_manager->allReleased());

    // A renewed reason takes the new lock before the old one goes, and only one stays.
    inhibitor.hold(QStringLiteral("Converting 6 files"));
    QTRY_COMPARE(m_manager->inhibits.size(), 2);
    const auto firstLockLetGo = [&] {
        pollfd p{m_manager->lockEnds.first(), POLLIN, 0};
        return m_manager->lockEnds.size() == 2 && ::poll(&p, 1, 0) > 0;
    };
    QTRY_VERIFY(firstLockLetGo());
    QVERIFY(inhibitor.isHeld());

    inhibitor.release();
    QVERIFY(!inhibitor.isHeld());
    QVERIFY(m_manager->allReleased());
}

void tst_logind::releaseBeforeTheAnswerLetsTheLockGo()
{
    {
        SleepInhibitor inhibitor;
        inhibitor.hold(QStringLiteral("Converting 1 files"));
        inhibitor.release();
        QTRY_COMPARE(m_manager->inhibits.size(), 1);
        QTest::qWait(100); // the answer arrives and is let go
        QVERIFY(!inhibitor.isHeld());
        QTRY_VERIFY(m_manager->allReleased());
    }
    // An inhibitor that goes away holding its lock lets it go too.
    {
        SleepInhibitor inhibitor;
        inhibitor.hold(QStringLiteral("Converting 2 files"));
        QTRY_VERIFY(inhibitor.isHeld());
    }
    QVERIFY(m_manager->allReleased());
}

void tst_logind::noLogindIsNoError()
{
    SleepInhibitor inhibitor;
    inhibitor.hold(QStringLiteral("Converting 3 files"));
    QTest::qWait(200);
    QVERIFY(!inhibitor.isHeld());
    inhibitor.release();
    QVERIFY(m_manager->inhibits.isEmpty());
}

void tst_logind::powerRequests_data()
{
    QTest::addColumn<Logind::PowerAction>("action");
    QTest::addColumn<QString>("call");
    QTest::newRow("suspend") << Logind::PowerAction::Suspend << QStringLiteral("Suspend true");
    QTest::newRow("power off") << Logind::PowerAction::PowerOff << QStringLiteral("PowerOff true");
}

void tst_logind::powerRequests()
{
    QFETCH(Logind::PowerAction, action);
    QFETCH(QString, call);
    QVERIFY(Logind::request(action));
    QTRY_COMPARE(m_manager->powerCalls, QStringList{call});
}

int main(int argc, char *argv[])
{
    PrivateBus bus;
    privateBus = &bus;
    QCoreApplication app(argc, argv);
    tst_logind test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_logind.moc"
