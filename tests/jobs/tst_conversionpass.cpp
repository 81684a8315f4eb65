// The queue core both programs share, one entry at a time (the window) and several at once
// (zorvi-convert), with the scripted stand-in for exact timing: the order, the limit, a stop
// with several running, and an alert request that holds every further start until it is
// acknowledged.
#include "ConversionPass.h"
#include "MediumFile.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString progressLine
        = QStringLiteral("write size=   1kB time=00:00:01.00 bitrate= 1.0kbits/s speed=1x    \\n");

QStringList succeeds(int afterMs = 0)
{
    return {QStringLiteral("sleep %1").arg(afterMs),
            progressLine,
            QStringLiteral("output 64"),
            QStringLiteral("exit 0")};
}

const QStringList rejects{
        QStringLiteral("write in.avi: Invalid data found when processing input\\n"),
        QStringLiteral("exit 1")};

const QStringList hangs{QStringLiteral("term 255"),
                        progressLine,
                        QStringLiteral("output 64"),
                        QStringLiteral("hang")};

// A pass over entries whose conversions follow scripts, with a log of what it says in order.
class Fixture
{
public:
    explicit Fixture(int concurrency)
    {
        QDir(dir.path()).mkpath(QStringLiteral("out"));
        pass.setTranscoder(TestSupport::fakeTranscoder());
        pass.setConcurrency(concurrency);
        pass.setArgumentProvider(
                [this](const MediumFile &entry, const PathRules::PathTaken &taken) {
                    const QString output = PathRules::uniquePath(
                            out() + entry.fileNameWithSuffix() + QStringLiteral(".mp4"), taken);
                    ConversionJob job;
                    job.inputPath = entry.fullPath();
                    job.outputPath = output;
                    job.suffix = QStringLiteral("mp4");
                    job.audio.codec = QStringLiteral("aac");
                    return job;
                });
        QObject::connect(&pass, &ConversionPass::entryStarted, &context, [this](int index) {
            events << QStringLiteral("start %1").arg(index);
            mostRunning = qMax(mostRunning, pass.runningCount());
        });
        QObject::connect(&pass,
                         &ConversionPass::alertRequested,
                         &context,
                         [this](const QString &, const QString &message) {
                             events << QStringLiteral("alert ") + message;
                         });
        QObject::connect(&pass,
                         &ConversionPass::entryEnded,
                         &context,
                         [this](int index, const EntryConversion::Result &, const EntryVerdict &v) {
                             events << QStringLiteral("end %1 %2").arg(index).arg(v.word());
                         });
        QObject::connect(&pass, &ConversionPass::passEnded, &context, [this] {
            events << QStringLiteral("pass");
            ++passes;
        });
    }

    QString out() const { return dir.path() + QStringLiteral("/out/"); }

    void add(const QString &name, const QStringList &script)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write a test file");
        TestSupport::writeScript(path, QStringLiteral("convert"), script);
        MediumFile entry;
        entry.fillName(path);
        entry.fillTime(QStringLiteral("00:00:01.00"));
        entry.setStatus(MediumFile::Ready);
        entries.append(entry);
    }

    void start()
    {
        pass.start(static_cast<int>(entries.size()),
                   [this](int index) { return entries.at(index); });
    }

    QStringList filtered(const QString &prefix) const { return events.filter(prefix); }
    QStringList outputs() const { return QDir(out()).entryList(QDir::Files, QDir::Name); }

    QTemporaryDir dir;
    QList<MediumFile> entries;
    ConversionPass pass;
    QStringList events;
    int mostRunning = 0;
    int passes = 0;
    QObject context;
};

QStringList numbered(const QString &prefix, int count, const QString &suffix = {})
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << prefix + QString::number(i) + suffix;
    return list;
}

} // namespace

class tst_ConversionPass : public QObject
{
    Q_OBJECT

private slots:
    void orderAndLimit_data();
    void orderAndLimit();
    void stopWithSeveralRunning();
    void alertHoldsFurtherStarts_data();
    void alertHoldsFurtherStarts();
    void expectedSize_data();
    void expectedSize();
    void lowSpacePausesBeforeTheEntry();

private:
    IsolatedHome m_home;
};

void tst_ConversionPass::orderAndLimit_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("count");
    QTest::newRow("one at a time") << 1 << 4;
    QTest::newRow("three at once") << 3 << 7;
}

void tst_ConversionPass::orderAndLimit()
{
    QFETCH(int, limit);
    QFETCH(int, count);
    Fixture f(limit);
    for (int i = 0; i < count; ++i)
        f.add(QStringLiteral("clip%1.avi").arg(i), succeeds(150));
    f.start();
    QTRY_COMPARE_WITH_TIMEOUT(f.passes, 1, 20000);

    // Started in the list's order, never more at once than the limit, and the limit used.
    QCOMPARE(f.filtered(QStringLiteral("start")), numbered(QStringLiteral("start "), count));
    QCOMPARE(f.mostRunning, limit);
    QCOMPARE(f.filtered(QStringLiteral("end")).size(), count);
    QCOMPARE(f.filtered(QStringLiteral("finished")).size(), count);
    QCOMPARE(f.events.last(), QStringLiteral("pass"));
    QCOMPARE(f.outputs().size(), count);
    if (limit == 1) {
        // One at a time, each entry ends before the next starts.
        QStringList expected;
        for (int i = 0; i < count; ++i)
            expected << QStringLiteral("start %1").arg(i)
                     << QStringLiteral("end %1 finished").arg(i);
        QCOMPARE(f.events.mid(0, f.events.size() - 1), expected);
    }
    QVERIFY(!f.pass.isRunning());
}

void tst_ConversionPass::stopWithSeveralRunning()
{
    Fixture f(3);
    for (int i = 0; i < 5; ++i)
        f.add(QStringLiteral("clip%1.avi").arg(i), hangs);
    f.start();
    QCOMPARE(f.pass.runningCount(), 3);
    // All three are writing their temporary files.
    QTRY_COMPARE(f.outputs().size(), 3);
    f.pass.stop();
    QVERIFY(f.pass.stopRequested());
    QTRY_COMPARE_WITH_TIMEOUT(f.passes, 1, 10000);

    // Every run that began ends stopped; nothing more begins; nothing is left behind.
    QStringList ends = f.filtered(QStringLiteral("end"));
    ends.sort();
    QCOMPARE(ends, numbered(QStringLiteral("end "), 3, QStringLiteral(" stopped")));
    QCOMPARE(f.filtered(QStringLiteral("start")).size(), 3);
    QCOMPARE(f.pass.nextIndex(), 3);
    QCOMPARE(f.outputs(), QStringList());
    QVERIFY(!f.pass.isRunning());
    f.pass.stop(); // after the pass: nothing
}

void tst_ConversionPass::alertHoldsFurtherStarts_data()
{
    QTest::addColumn<int>("limit");
    QTest::newRow("one at a time") << 1;
    QTest::newRow("three at once") << 3;
}

void tst_ConversionPass::alertHoldsFurtherStarts()
{
    QFETCH(int, limit);
    Fixture f(limit);
    f.pass.setAlerts(ConversionPass::Alerts::EachFailure);
    f.add(QStringLiteral("bad.avi"), rejects);
    for (int i = 1; i < 5; ++i)
        f.add(QStringLiteral("clip%1.avi").arg(i), succeeds(100));
    f.start();
    QTRY_COMPARE(f.filtered(QStringLiteral("alert")).size(), 1);
    QVERIFY(f.pass.awaitsUser());
    // Left unanswered for a while: the runs already going may end, but none is handed on
    // before the alert's entry, and nothing new starts.
    QTest::qWait(600);
    QCOMPARE(f.filtered(QStringLiteral("start")), numbered(QStringLiteral("start "), limit));
    QCOMPARE(f.filtered(QStringLiteral("end")), QStringList());
    QCOMPARE(f.pass.runningCount(), 0);
    QVERIFY(f.pass.isRunning());

    f.pass.acknowledge();
    f.pass.acknowledge(); // a second answer has nothing to answer
    QTRY_COMPARE_WITH_TIMEOUT(f.passes, 1, 20000);
    const QString alert = QStringLiteral("alert The file ") + f.entries.at(0).fullPath()
                          + QStringLiteral(" can not be converted.");
    // The alert comes before its entry is handed on, and that entry comes first.
    const qsizetype at = f.events.indexOf(alert);
    QVERIFY(at >= 0);
    QCOMPARE(f.events.at(at + 1), QStringLiteral("end 0 unsupported"));
    QCOMPARE(f.filtered(QStringLiteral("start")), numbered(QStringLiteral("start "), 5));
    QCOMPARE(f.filtered(QStringLiteral("finished")).size(), 4);
    QCOMPARE(f.outputs().size(), 4);
}

void tst_ConversionPass::expectedSize_data()
{
    QTest::addColumn<QString>("audio");
    QTest::addColumn<QString>("video"); // empty: audio only
    QTest::addColumn<double>("seconds");
    QTest::addColumn<qint64>("bytes");
    // An hour of 1692 kb/s: 761.4 MB, and a tenth more.
    QTest::newRow("an hour of video") << "192"
                                      << "1500" << 3600.0 << qint64(837540000);
    QTest::newRow("a song: the least") << "128"
                                       << "" << 240.0 << qint64(100000000);
    QTest::newRow("unknown duration: the least") << "192"
                                                 << "1500" << 0.0 << qint64(100000000);
}

void tst_ConversionPass::expectedSize()
{
    QFETCH(QString, audio);
    QFETCH(QString, video);
    QFETCH(double, seconds);
    QFETCH(qint64, bytes);
    ConversionJob job;
    job.audio.bitRate = audio;
    if (!video.isEmpty())
        job.video = VideoParameters{QStringLiteral("h264"), video, {}, {}};
    QCOMPARE(ConversionPass::expectedSize(job, seconds), bytes);
}

// A folder short of space pauses the pass before the entry starts; resume goes on with that
// entry, and the next one is checked again.
void tst_ConversionPass::lowSpacePausesBeforeTheEntry()
{
    Fixture f(1);
    for (int i = 0; i < 3; ++i)
        f.add(QStringLiteral("clip%1.avi").arg(i), succeeds(0));
    qint64 space = 1000LL * 1000 * 1000;
    QStringList asked;
    f.pass.setSpaceCheck(true);
    f.pass.setFreeSpace([&](const QString &folder) {
        asked.append(folder);
        return space;
    });
    QList<QList<QVariant>> lows;
    QObject::connect(&f.pass,
                     &ConversionPass::lowSpace,
                     &f.context,
                     [&](const QString &folder, qint64 needed, qint64 available) {
                         lows.append({folder, needed, available});
                     });
    QObject::connect(&f.pass, &ConversionPass::entryEnded, &f.context, [&](int index) {
        if (index == 0)
            space = 50LL * 1000 * 1000;
    });
    f.start();
    QTRY_COMPARE_WITH_TIMEOUT(lows.size(), 1, 10000);
    const QString folder = QDir(f.out()).absolutePath();
    QCOMPARE(lows.first(), (QList<QVariant>{folder, qint64(100000000), qint64(50000000)}));
    QVERIFY(f.pass.isPaused());
    QVERIFY(f.pass.isRunning());
    QCOMPARE(f.pass.nextIndex(), 1);
    QTest::qWait(300);
    QCOMPARE(f.filtered(QStringLiteral("start")), QStringList{QStringLiteral("start 0")});

    // The user goes on anyway: that entry starts; the next one is short of space again.
    f.pass.resume();
    QTRY_COMPARE_WITH_TIMEOUT(lows.size(), 2, 10000);
    QCOMPARE(f.filtered(QStringLiteral("end")).size(), 2);
    QCOMPARE(f.pass.nextIndex(), 2);
    space = 1000LL * 1000 * 1000;
    f.pass.resume();
    QTRY_COMPARE_WITH_TIMEOUT(f.passes, 1, 10000);
    QCOMPARE(f.filtered(QStringLiteral("finished")).size(), 3);
    QCOMPARE(lows.size(), 2);
    QVERIFY(!f.pass.isPaused());
    QCOMPARE(asked.first(), folder);

    // A stop while paused for space ends the pass at once.
    Fixture g(1);
    g.add(QStringLiteral("clip.avi"), succeeds(0));
    g.pass.setSpaceCheck(true);
    g.pass.setFreeSpace([](const QString &) { return qint64(1); });
    g.start();
    QVERIFY(g.pass.isPaused());
    g.pass.stop();
    QCOMPARE(g.passes, 1);
    QVERIFY(!g.pass.isRunning());
    QCOMPARE(g.outputs(), QStringList());
}

QTEST_GUILESS_MAIN(tst_ConversionPass)
#include "tst_conversionpass.moc"
