// The pass that converts N entries at once, with the scripted stand-in for exact timing: the
// limit, the order, claimed names, stop, and a transcoder that cannot start.
#include "ArgumentList.h"
#include "ConversionPass.h"
#include "ConverterDatabase.h"
#include "EntryConversion.h"
#include "MediumFile.h"
#include "TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QTest>

namespace {

// Lists only the plain files in folder, sorted by name, so a test sees the outputs and temporary
// files there but no subfolders.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

} // namespace

// Each test builds its own ConversionPass, wires it with connectTo, starts it with startOver and
// then reads the counters and results that the signal handlers filled in.
class tst_ConversionPool : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void keepsTheLimit_data();
    void keepsTheLimit();
    void stopEndsRunningAndDropsQueued();
    void transcoderThatCannotStart();
    void progressFigureCutBetweenChunks_data();
    void progressFigureCutBetweenChunks();

private:
    // count entries named "clip.avi" in folders of their own, each converted by script.
    QList<MediumFile> makeEntries(int count, const QStringList &script);
    // Gives the pool its transcoder and argument provider and routes its three signals into the
    // fields below; it must run before startOver, or early signals are not recorded.
    void connectTo(ConversionPass &pool);
    // Starts a pass over entries; each entry's index is its ticket.
    QList<int> startOver(ConversionPass &pool, const QList<MediumFile> &entries);

    std::unique_ptr<IsolatedHome> m_home;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ConverterDatabase> m_database;
    QString m_out;
    // Tickets in the order entryStarted reported them.
    QList<int> m_startOrder;
    QMap<int, EntryConversion::Result> m_results;
    // Runs under way now and the highest that count reached; entryStarted raises it and entryEnded
    // lowers it only for results that started.
    int m_running = 0;
    int m_mostRunning = 0;
    // Number of passEnded signals seen; each test expects exactly one.
    int m_idle = 0;
};

void tst_ConversionPool::init()
{
    // The previous home is released before the next one is built, so two never exist at once.
    m_home.reset();
    m_home = std::make_unique<IsolatedHome>();
    m_dir = std::make_unique<QTemporaryDir>();
    m_database = std::make_unique<ConverterDatabase>();
    m_out = m_dir->filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(m_out));
    m_startOrder.clear();
    m_results.clear();
    m_running = m_mostRunning = m_idle = 0;
}

void tst_ConversionPool::cleanup()
{
    // Released in reverse order of creation: database, then the temporary folder, then the home.
    m_database.reset();
    m_dir.reset();
    m_home.reset();
}

QList<MediumFile> tst_ConversionPool::makeEntries(int count, const QStringList &script)
{
    QList<MediumFile> entries;
    for (int i = 0; i < count; ++i) {
        // Each input sits in its own folder in0, in1 and so on, so all share the name clip.avi and
        // their output names collide unless the pass keeps them apart.
        const QString folder = m_dir->filePath(QStringLiteral("in%1").arg(i));
        QDir().mkpath(folder);
        const QString input = folder + QStringLiteral("/clip.avi");
        // Opening for writing creates an empty input file before its script is written.
        QFile(input).open(QIODevice::WriteOnly);
        TestSupport::writeScript(input, QStringLiteral("convert"), script);
        MediumFile entry;
        entry.fillName(input);
        // A one-second duration, so a progress time of 00:00:01.00 covers the whole entry.
        entry.fillTime(QStringLiteral("00:00:01.00"));
        entry.setStatus(MediumFile::Ready);
        entries.append(entry);
    }
    return entries;
}

QList<int> tst_ConversionPool::startOver(ConversionPass &pool, const QList<MediumFile> &entries)
{
    // The lambda holds its own copy of entries, so the pass can still fetch entry i after
    // startOver returns.
    pool.start(static_cast<int>(entries.size()),
               [entries](int index) { return entries.at(index); });
    // Tickets are plain indices 0 to n-1, the order in which keepsTheLimit expects entries to
    // begin.
    QList<int> tickets;
    for (int i = 0; i < entries.size(); ++i)
        tickets.append(i);
    return tickets;
}

void tst_ConversionPool::connectTo(ConversionPass &pool)
{
    pool.setTranscoder(TestSupport::fakeTranscoder());
    // Built once and copied into the provider, so every entry gets the same format, folder and
    // audio settings; the folder ends in a slash.
    const ControlValues controls = [&] {
        ControlValues values;
        values.formatTitle = ConverterDatabase::formatTitles().at(8);
        values.outputFolder = m_out + QLatin1Char('/');
        values.audioBitRate = QStringLiteral("192");
        values.channelTitle = QStringLiteral("2(Stereo)");
        values.sampleRate = QStringLiteral("44100");
        return values;
    }();
    // One moment for every entry: all output names collide unless the claims keep them apart.
    const QDateTime moment = QDateTime::currentDateTime();
    // The PathTaken handed in by the pool reaches ArgumentList::build, so names already claimed by
    // other running entries can be avoided.
    pool.setArgumentProvider(
            [this, controls, moment](const MediumFile &entry, const PathRules::PathTaken &taken) {
                return ArgumentList::build(entry, controls, *m_database, moment, taken).job;
            });
    connect(&pool, &ConversionPass::entryStarted, this, [this](int ticket) {
        m_startOrder.append(ticket);
        // With limit 2 and five entries the count goes 1, 2, then back to 1 as one ends, so
        // m_mostRunning settles at 2.
        m_mostRunning = qMax(m_mostRunning, ++m_running);
    });
    connect(&pool,
            &ConversionPass::entryEnded,
            this,
            [this](int ticket, const EntryConversion::Result &result) {
                // An entry that never started is not counted down, so such ends cannot push
                // m_running below the starts seen.
                if (result.started)
                    --m_running;
                // Each ticket may end once; a second end fails the test.
                QVERIFY2(!m_results.contains(ticket), "an entry ended twice");
                m_results.insert(ticket, result);
            });
    connect(&pool, &ConversionPass::passEnded, this, [this] { ++m_idle; });
}

void tst_ConversionPool::keepsTheLimit_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("entries");
    QTest::newRow("one at a time") << 1 << 4;
    QTest::newRow("two") << 2 << 5;
    // With 8 places but 3 entries the peak can only be 3, hence qMin in the check.
    QTest::newRow("more places than entries") << 8 << 3;
}

void tst_ConversionPool::keepsTheLimit()
{
    QFETCH(int, limit);
    QFETCH(int, entries);
    ConversionPass pool;
    connectTo(pool);
    pool.setConcurrency(limit);
    // The 150 ms sleep before the progress line keeps runs overlapping long enough for the peak to
    // reach the limit.
    const QList<MediumFile> list = makeEntries(
            entries,
            {QStringLiteral("sleep 150"),
             QStringLiteral(
                     "write size=   1kB time=00:00:01.00 bitrate= 1.0kbits/s speed=1x    \\n"),
             QStringLiteral("output 64"),
             QStringLiteral("exit 0")});
    const QList<int> tickets = startOver(pool, list);
    QTRY_COMPARE_WITH_TIMEOUT(m_results.size(), entries, 20000);
    QTRY_COMPARE(m_idle, 1);

    QCOMPARE(m_mostRunning, qMin(limit, entries));
    // Entries begin in index order, whatever the limit.
    QCOMPARE(m_startOrder, tickets);
    QSet<QString> outputs;
    for (const EntryConversion::Result &result : std::as_const(m_results)) {
        QCOMPARE(result.status, MediumFile::State::Finished);
        outputs.insert(result.outputPath);
    }
    // Distinct output paths, one per entry, though all inputs share a name and the same moment.
    QCOMPARE(outputs.size(), entries);
    QCOMPARE(filesIn(m_out).size(), entries);
    QVERIFY(!pool.isRunning());
}

void tst_ConversionPool::stopEndsRunningAndDropsQueued()
{
    ConversionPass pool;
    connectTo(pool);
    pool.setConcurrency(2);
    const QList<MediumFile> list = makeEntries(
            4, {QStringLiteral("term 255"), QStringLiteral("output 64"), QStringLiteral("hang")});
    startOver(pool, list);
    QTRY_COMPARE(m_startOrder.size(), 2);
    // Both are writing their temporary files.
    QTRY_COMPARE(filesIn(m_out).size(), 2);
    pool.stop();
    // The two queued ones are never begun: the pass reports the runs it began, and whoever
    // owns the list accounts for the rest from nextIndex().
    QTRY_COMPARE_WITH_TIMEOUT(m_results.size(), 2, 10000);
    QTRY_COMPARE(m_idle, 1);
    // nextIndex() is 2: entries 2 and 3 were never taken from the list.
    QCOMPARE(pool.nextIndex(), 2);

    int started = 0;
    for (const EntryConversion::Result &result : std::as_const(m_results)) {
        QCOMPARE(result.status, MediumFile::State::Stopped);
        started += result.started;
    }
    QCOMPARE(started, 2);
    QCOMPARE(m_startOrder.size(), 2);
    // No temporary or output file remains after the stop.
    QCOMPARE(filesIn(m_out), QStringList());
}

void tst_ConversionPool::transcoderThatCannotStart()
{
    ConversionPass pool;
    connectTo(pool);
    // A path that does not exist, so no run can start.
    pool.setTranscoder(m_dir->filePath(QStringLiteral("no-such-transcoder")));
    pool.setConcurrency(2);
    const QList<MediumFile> list = makeEntries(3, {QStringLiteral("exit 0")});
    startOver(pool, list);
    // The two begun at once each say why; no later one is tried, for none can fare better.
    QTRY_COMPARE(m_idle, 1);
    QCOMPARE(m_results.size(), 2);
    // nextIndex() of 2 shows the third entry was left in the list.
    QCOMPARE(pool.nextIndex(), 2);
    for (const EntryConversion::Result &result : std::as_const(m_results)) {
        QCOMPARE(result.status, MediumFile::State::Unsupported);
        QVERIFY(!result.started);
        QVERIFY(!result.reason.isEmpty());
    }
    QCOMPARE(filesIn(m_out), QStringList());
}

void tst_ConversionPool::progressFigureCutBetweenChunks_data()
{
    QTest::addColumn<QStringList>("writes");
    // A tiny file's only progress line, as the pipe may cut it.
    QTest::newRow("inside the figure")
            << QStringList{QStringLiteral("size=       4kB time=00:00:0"),
                           QStringLiteral("0.10 bitrate= 288.4kbits/s speed=20x    \\n")};
    QTest::newRow("inside the marker")
            << QStringList{QStringLiteral("size=       4kB ti"),
                           QStringLiteral("me=00:00:00.10 bitrate= 288.4kbits/s speed=20x    \\n")};
    QTest::newRow("whole") << QStringList{QStringLiteral(
            "size=       4kB time=00:00:00.10 bitrate= 288.4kbits/s speed=20x    \\n")};
}

void tst_ConversionPool::progressFigureCutBetweenChunks()
{
    QFETCH(QStringList, writes);
    ConversionPass pool;
    connectTo(pool);
    QStringList script;
    for (const QString &text : writes)
        script << QStringLiteral("write ") + text << QStringLiteral("sleep 100");
    script << QStringLiteral("output 64") << QStringLiteral("exit 0");
    startOver(pool, makeEntries(1, script));
    QTRY_COMPARE_WITH_TIMEOUT(m_results.size(), 1, 10000);
    // Every row must finish, whichever way the line was split.
    QCOMPARE(m_results.first().status, MediumFile::State::Finished);
    QCOMPARE(filesIn(m_out).size(), 1);
}

QTEST_GUILESS_MAIN(tst_ConversionPool)
#include "tst_conversionpool.moc"
