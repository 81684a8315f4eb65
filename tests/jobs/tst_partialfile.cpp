// The temporary file of a run between processes: claimed under a name no file holds, published
// without ever replacing a file, and swept only when its writer is gone.
#include "OutputClaims.h"
#include "PartialFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// Whether some process holds the lock a writer holds on its temporary file.
bool lockIsHeld(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

} // namespace

class tst_PartialFile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void claimTakesTheNextNameWhenTaken();
    void longNamesFit();
    void publishNeverReplaces_data();
    void publishNeverReplaces();
    void linkFallbackNeverReplaces();
    void sweepRemovesOnlyWhatNobodyHolds();
    void anotherProcessesTemporaryFileTakesItsName();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QProcess m_holder;
};

void tst_PartialFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void tst_PartialFile::cleanup()
{
    if (m_holder.state() != QProcess::NotRunning) {
        m_holder.kill();
        m_holder.waitForFinished();
    }
}

void tst_PartialFile::claimTakesTheNextNameWhenTaken()
{
    const QString output = m_dir->filePath(QStringLiteral("clip.mp4"));
    const qint64 pid = ::getpid();
    // Left by a process of the same id (on another machine sharing the folder, or long dead).
    const QString first = PartialFile::pathFor(output, pid);
    QCOMPARE(first, output + QStringLiteral(".zorvi-%1.part").arg(pid));
    writeFile(first, "someone else's");

    PartialFile a;
    QCOMPARE(a.claim(output), QString());
    QCOMPARE(a.path(), PartialFile::pathFor(output, pid, 2));
    QCOMPARE(a.path(), output + QStringLiteral(".zorvi-%1_2.part").arg(pid));
    PartialFile b;
    QCOMPARE(b.claim(output), QString());
    QCOMPARE(b.path(), PartialFile::pathFor(output, pid, 3));
    QVERIFY(lockIsHeld(a.path()));
    QVERIFY(lockIsHeld(b.path()));
    QCOMPARE(contents(first), QByteArray("someone else's"));
    QCOMPARE(OutputClaims::partialPathFor(output), first);

    b.remove();
    QVERIFY(!QFile::exists(PartialFile::pathFor(output, pid, 3)));
    QVERIFY(b.path().isEmpty());
    {
        PartialFile dropped;
        QCOMPARE(dropped.claim(output), QString());
    }
    // One let go unpublished goes with it.
    QCOMPARE(filesIn(m_dir->path()),
             QStringList({PartialFile::pathFor(QStringLiteral("clip.mp4"), pid),
                          PartialFile::pathFor(QStringLiteral("clip.mp4"), pid, 2)}));

    PartialFile nowhere;
    QVERIFY(!nowhere.claim(m_dir->filePath(QStringLiteral("missing/clip.mp4"))).isEmpty());
    QVERIFY(nowhere.path().isEmpty());
}

void tst_PartialFile::longNamesFit()
{
    // An output name at the limit still gets a temporary name the file system takes.
    const QString name = QString(245, QChar(0x00e9)).left(120) + QStringLiteral(".mp4");
    QCOMPARE(name.toUtf8().size(), 244);
    const QString output = m_dir->filePath(name);
    PartialFile partial;
    QCOMPARE(partial.claim(output), QString());
    QVERIFY(QFile::exists(partial.path()));
    QVERIFY(PartialFile::isBeingWritten(output));
    QVERIFY(!PartialFile::isBeingWritten(m_dir->filePath(QStringLiteral("other.mp4"))));
    QCOMPARE(partial.publish(output, {}), output);
    QVERIFY(QFile::exists(output));
}

void tst_PartialFile::publishNeverReplaces_data()
{
    QTest::addColumn<QStringList>("present");  // files there before the publish
    QTest::addColumn<QStringList>("claimed");  // names the caller's claims hold
    QTest::addColumn<QStringList>("dangling"); // links to nothing: free to look at, not to take
    QTest::addColumn<QString>("expected");

    QTest::newRow("free") << QStringList() << QStringList() << QStringList()
                          << QStringLiteral("clip.mp4");
    QTest::newRow("a file there") << QStringList{QStringLiteral("clip.mp4")} << QStringList()
                                  << QStringList() << QStringLiteral("clip_2.mp4");
    QTest::newRow("two files there")
            << QStringList{QStringLiteral("clip.mp4"), QStringLiteral("clip_2.mp4")}
            << QStringList() << QStringList() << QStringLiteral("clip_3.mp4");
    // The output's own name is the caller's claim: tried first. A counter claimed by another
    // run of the caller, its file not there yet, is skipped.
    QTest::newRow("a counter claimed, not yet there")
            << QStringList{QStringLiteral("clip.mp4")} << QStringList{QStringLiteral("clip_2.mp4")}
            << QStringList() << QStringLiteral("clip_3.mp4");
    QTest::newRow("a dangling link")
            << QStringList() << QStringList() << QStringList{QStringLiteral("clip.mp4")}
            << QStringLiteral("clip_2.mp4");
}

void tst_PartialFile::publishNeverReplaces()
{
    QFETCH(QStringList, present);
    QFETCH(QStringList, claimed);
    QFETCH(QStringList, dangling);
    QFETCH(QString, expected);

    const QString folder = m_dir->path() + QLatin1Char('/');
    for (const QString &name : present)
        writeFile(folder + name, "precious " + name.toUtf8());
    for (const QString &name : dangling)
        QVERIFY(QFile::link(folder + QStringLiteral("nothing"), folder + name));
    const QString output = folder + QStringLiteral("clip.mp4");
    PartialFile partial;
    QCOMPARE(partial.claim(output), QString());
    writeFile(partial.path(), "converted");
    const QString written = partial.path();

    const QString placed = partial.publish(output, [&](const QString &path) {
        return claimed.contains(PathRules::lastPathComponent(path)) || QFile::exists(path);
    });
    QCOMPARE(placed, folder + expected);
    QCOMPARE(contents(placed), QByteArray("converted"));
    QVERIFY(!QFile::exists(written));
    QVERIFY(partial.path().isEmpty());
    for (const QString &name : present)
        QCOMPARE(contents(folder + name), "precious " + name.toUtf8());
    for (const QString &name : dangling)
        QVERIFY(QFileInfo(folder + name).isSymLink());
}

void tst_PartialFile::linkFallbackNeverReplaces()
{
    const QString from = m_dir->filePath(QStringLiteral("from"));
    const QString to = m_dir->filePath(QStringLiteral("to"));
    writeFile(from, "new");
    writeFile(to, "old");
    QCOMPARE(PartialFile::linkWithoutReplacing(from, to), EEXIST);
    QCOMPARE(PartialFile::renameWithoutReplacing(from, to), EEXIST);
    QCOMPARE(contents(to), QByteArray("old"));
    QCOMPARE(contents(from), QByteArray("new"));

    const QString free = m_dir->filePath(QStringLiteral("free"));
    QCOMPARE(PartialFile::linkWithoutReplacing(from, free), 0);
    QCOMPARE(contents(free), QByteArray("new"));
    QVERIFY(!QFile::exists(from));
    QCOMPARE(PartialFile::renameWithoutReplacing(free, from), 0);
    QCOMPARE(filesIn(m_dir->path()), QStringList({QStringLiteral("from"), QStringLiteral("to")}));
}

void tst_PartialFile::sweepRemovesOnlyWhatNobodyHolds()
{
    const QString folder = m_dir->path() + QLatin1Char('/');
    // A writer that died, and one that lives: one process holding the lock as a writer does
    // (flock on a descriptor it keeps, then sleep in its place).
    const QString dead = folder + QStringLiteral("a.mp4.zorvi-999991.part");
    const QString deadSecond = folder + QStringLiteral("a.mp4.zorvi-999991_2.part");
    const QString living = folder + QStringLiteral("b.mp4.zorvi-999992.part");
    for (const QString &path : {dead, deadSecond, living})
        writeFile(path, "partial");
    m_holder.start(QStringLiteral("bash"),
                   {QStringLiteral("-c"),
                    QStringLiteral("exec 9<\"$0\" && flock 9 && exec sleep 60"),
                    living});
    QVERIFY(m_holder.waitForStarted());
    QTRY_VERIFY(lockIsHeld(living));
    // Not this program's pattern: somebody else's files, whatever they are.
    const QStringList strangers{QStringLiteral("keep.mp4.part"),
                                QStringLiteral("notes.2024.part"),
                                QStringLiteral("c.mp4.zorvi-x.part"),
                                QStringLiteral("c.mp4.zorvi-12")};
    for (const QString &name : strangers)
        writeFile(folder + name, "not ours");
    // This process's own, held.
    PartialFile own;
    QCOMPARE(own.claim(folder + QStringLiteral("d.mp4")), QString());

    QCOMPARE(PartialFile::removeAbandoned(m_dir->path()), 2);
    QVERIFY(!QFile::exists(dead));
    QVERIFY(!QFile::exists(deadSecond));
    QCOMPARE(contents(living), QByteArray("partial"));
    QVERIFY(QFile::exists(own.path()));
    for (const QString &name : strangers)
        QCOMPARE(contents(folder + name), QByteArray("not ours"));

    // Once its writer is gone, the living one's file goes too.
    m_holder.kill();
    QVERIFY(m_holder.waitForFinished());
    QCOMPARE(PartialFile::removeAbandoned(m_dir->path()), 1);
    QVERIFY(!QFile::exists(living));
}

void tst_PartialFile::anotherProcessesTemporaryFileTakesItsName()
{
    // Another process writes clip.mp4 at the moment: its name is taken for this one's runs.
    const QString output = m_dir->filePath(QStringLiteral("clip.mp4"));
    writeFile(PartialFile::pathFor(output, 999993), "");
    OutputClaims claims;
    QVERIFY(claims.isTaken(output));
    QCOMPARE(PathRules::uniquePath(output, claims.predicate()),
             m_dir->filePath(QStringLiteral("clip_2.mp4")));
}

QTEST_GUILESS_MAIN(tst_PartialFile)
#include "tst_partialfile.moc"
