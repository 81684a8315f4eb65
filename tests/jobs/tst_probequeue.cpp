/*
 * Tests ProbeQueue, which probes a list of files one after another with a transcoder and reports
 * each file's duration, or an alert about it, and then one passEnded. ProbeLog turns every signal
 * into a line of text in the order it arrives, so each test checks one list against the whole
 * sequence. Most tests feed scripted inputs to TestSupport::fakeTranscoder and read back the calls
 * it recorded; the last test runs the real ffmpeg. init gives every test a fresh temporary folder,
 * and cleanup removes it.
 */
#include "ProbeQueue.h"
#include "TestSupport.h"
#include "Transcoder.h"
#include "TranscoderRun.h"

#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <memory>

namespace {

// These formats follow ProbeLog's own layout: an alert is "alert " + title + ": " + message, and a
// duration is "duration path = value". An expected row only fills in %1, so found.arg("/t/a.avi",
// "00:00:10.01") gives "duration /t/a.avi = 00:00:10.01".
const QString destroyedFile = QStringLiteral("alert NOTE!: The file %1 destroyed!");
const QString noDuration = QStringLiteral("alert NOTE!: The file %1 has NO DURATION information!");
const QString found = QStringLiteral("duration %1 = %2");

// Everything a queue tells its receiver, in the order it is told.
class ProbeLog
{
public:
    // Every connection uses m_context as its receiver, so it is cut when the log is destroyed and
    // no lambda runs with a dangling this.
    explicit ProbeLog(ProbeQueue &queue)
    {
        QObject::connect(&queue,
                         &ProbeQueue::durationFound,
                         &m_context,
                         [this](const QString &path, const QString &duration) {
                             events << found.arg(path, duration);
                         });
        QObject::connect(&queue,
                         &ProbeQueue::alertRequested,
                         &m_context,
                         [this, &queue](const QString &title, const QString &message) {
                             events << QStringLiteral("alert ") + title + QStringLiteral(": ")
                                               + message;
                             // Dismissed at once, from the event loop, as the window does.
                             if (answerAlerts)
                                 QMetaObject::invokeMethod(
                                         &queue, &ProbeQueue::acknowledge, Qt::QueuedConnection);
                         });
        QObject::connect(&queue, &ProbeQueue::passEnded, &m_context, [this] {
            events << QStringLiteral("end");
        });
    }

    QStringList events;
    // A test sets this to false when it must answer alerts itself, with its own timing.
    bool answerAlerts = true;

private:
    // This exists only as the connection context; it owns nothing else.
    QObject m_context;
};

bool processAlive(qint64 pid)
{
    // Signal 0 only checks that the process exists. A pid of 0 or less is refused because kill
    // would then address a process group.
    return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0;
}

int runCount(const ProbeQueue &queue)
{
    // This counts the TranscoderRun children the queue still owns, searching recursively. A count
    // of 0 means every probe process has been freed.
    return static_cast<int>(queue.findChildren<TranscoderRun *>().size());
}

} // namespace

class TestProbeQueue : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void threeFilesWithTheMiddleOneNotAvailable();
    void durationSplitOverChunksIsFoundBeforeTheProbeEnds();
    void anAlertHoldsThePass();
    void endOfStream_data();
    void endOfStream();
    void startDuringAPassLeavesTheOldPassSilent();
    void abandonAddsNothingMore();
    void missingTranscoderIsReportedOncePerPass_data();
    void missingTranscoderIsReportedOncePerPass();
    void realFfmpegProbesInOrder();

private:
    // An input file beside the stand-in's probe script for it.
    QString scripted(const QString &name, const QStringList &script);

    IsolatedHome m_home;
    // A new folder for each test keeps one test's scripts and recorded calls out of the next test.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestProbeQueue::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestProbeQueue::cleanup()
{
    m_dir.reset();
}

QString TestProbeQueue::scripted(const QString &name, const QStringList &script)
{
    // The script is written beside the input in this test's folder, and the returned path is the
    // one handed to the queue.
    return TestSupport::scriptedInput(m_dir->filePath(name), script);
}

void TestProbeQueue::threeFilesWithTheMiddleOneNotAvailable()
{
    // ffmpeg given only an input ends with an error, so each script exits with 1. The duration
    // must still be taken from the output, whatever the exit code.
    const QString first = scripted(
            QStringLiteral("first.avi"),
            {QStringLiteral("write Input #0, avi, from 'first.avi':\\n"),
             QStringLiteral("write   Duration: 00:00:10.01, start: 0.000000, bitrate: 872 kb/s\\n"),
             QStringLiteral("exit 1")});
    const QString middle = scripted(
            QStringLiteral("middle.h264"),
            {QStringLiteral("write   Duration: N/A, bitrate: N/A\\n"), QStringLiteral("exit 1")});
    const QString last
            = scripted(QStringLiteral("last.wav"),
                       {QStringLiteral("write   Duration: 00:03:25.40, bitrate: 1536 kb/s\\n"),
                        QStringLiteral("exit 1")});

    ProbeQueue queue;
    queue.setTranscoder(TestSupport::fakeTranscoder());
    ProbeLog log(queue);
    QSignalSpy ended(&queue, &ProbeQueue::passEnded);
    queue.start({first, middle, last});
    // The pass counts as active as soon as start returns, before the event loop has run.
    QVERIFY(queue.isActive());
    QTRY_COMPARE(ended.count(), 1);

    // The middle file's N/A raises an alert. ProbeLog answers it, and only then does the queue
    // move on to the last file.
    QCOMPARE(log.events,
             QStringList({found.arg(first, QStringLiteral("00:00:10.01")),
                          noDuration.arg(middle),
                          found.arg(last, QStringLiteral("00:03:25.40")),
                          QStringLiteral("end")}));
    QVERIFY(!queue.isActive());
    // Each file is probed once, with only its path, in today's form.
    const QStringList probeCall{QStringLiteral("-nostdin"), QStringLiteral("-i"), middle};
    QCOMPARE(TestSupport::recordedCalls(middle), QList<QStringList>{probeCall});
}

void TestProbeQueue::durationSplitOverChunksIsFoundBeforeTheProbeEnds()
{
    // The second half of the entry comes after a pause, and the probe then never ends by
    // itself: the duration must come from the accumulated output, not from the process's end.
    const QString path = scripted(QStringLiteral("split.avi"),
                                  {QStringLiteral("write   Duration: 00:0"),
                                   QStringLiteral("sleep 300"),
                                   QStringLiteral("write 3:25.40, start: 0.000000\\n"),
                                   QStringLiteral("hang")});
    auto queue = std::make_unique<ProbeQueue>();
    queue->setTranscoder(TestSupport::fakeTranscoder());
    ProbeLog log(*queue);
    QSignalSpy ended(queue.get(), &ProbeQueue::passEnded);
    queue->start({path});
    // start creates the first run at once, so its pid can be read before the loop runs.
    const auto runs = queue->findChildren<TranscoderRun *>();
    QCOMPARE(runs.size(), 1);
    const qint64 pid = runs.first()->processId();
    QTRY_COMPARE(ended.count(), 1);
    QCOMPARE(log.events,
             QStringList({found.arg(path, QStringLiteral("00:03:25.40")), QStringLiteral("end")}));

    // A probe that has told its duration has nothing more to say: it is ended, not left
    // hanging until the queue goes.
    QTRY_VERIFY_WITH_TIMEOUT(!processAlive(pid), 10000);
}

void TestProbeQueue::anAlertHoldsThePass()
{
    // The window answers an alert with a modal dialog: events keep flowing (here the probe
    // that caused it goes on writing and ends) while the pass itself must wait.
    const QString first
            = scripted(QStringLiteral("first.m2v"),
                       {QStringLiteral("write   Duration: N/A, bitrate: N/A\\n"),
                        QStringLiteral("sleep 50"),
                        QStringLiteral("write   Duration: 00:00:09.00, start: 0.000000\\n"),
                        QStringLiteral("exit 1")});
    const QString second
            = scripted(QStringLiteral("second.avi"),
                       {QStringLiteral("write   Duration: 00:00:01.00, start: 0.000000\\n"),
                        QStringLiteral("exit 1")});
    ProbeQueue queue;
    queue.setTranscoder(TestSupport::fakeTranscoder());
    ProbeLog log(queue);
    log.answerAlerts = false;
    // This starts as true, so the check below fails unless the timer body has really run.
    bool secondProbedDuringAlert = true;
    QObject context;
    // Each alert waits 400 ms before it is acknowledged. During that wait the first probe writes a
    // real duration and exits, and the expected events show that this adds nothing. The wait also
    // checks whether the second file has been called yet.
    connect(&queue, &ProbeQueue::alertRequested, &context, [&] {
        QTimer::singleShot(400, &context, [&] {
            secondProbedDuringAlert = !TestSupport::recordedCalls(second).isEmpty();
            queue.acknowledge();
        });
    });
    QSignalSpy ended(&queue, &ProbeQueue::passEnded);
    queue.start({first, second});
    QTRY_COMPARE(ended.count(), 1);
    QVERIFY(!secondProbedDuringAlert);
    QCOMPARE(log.events,
             QStringList({noDuration.arg(first),
                          found.arg(second, QStringLiteral("00:00:01.00")),
                          QStringLiteral("end")}));
}

void TestProbeQueue::endOfStream_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("script");
    // expected is a format string; endOfStream fills in %1 with the full path.
    QTest::addColumn<QString>("expected"); // %1: the full path

    // These rows cover output cut off at the end of the stream with no comma after the value.
    // "Duration: 00:03:25.40" is 21 characters and counts as destroyed, while "Duration:
    // 100:00:00.00" in a later row is 22 characters and is taken as a duration.
    QTest::newRow("21 characters, no comma")
            << QStringLiteral("cut.avi")
            << QStringList{QStringLiteral("write   Duration: 00:03:25.40"),
                           QStringLiteral("exit 1")}
            << destroyedFile;
    // "Duration: N/A, start:" is also 21 characters; at this length it is reported as destroyed
    // rather than as having no duration.
    QTest::newRow("N/A with 21 characters is destroyed, not N/A")
            << QStringLiteral("cutna.avi")
            << QStringList{QStringLiteral("write   Duration: N/A, start:"),
                           QStringLiteral("exit 1")}
            << destroyedFile;
    QTest::newRow("no Duration line")
            << QStringLiteral("text.avi")
            << QStringList{QStringLiteral(
                                   "write text.avi: Invalid data found when processing input\\n"),
                           QStringLiteral("exit 1")}
            << destroyedFile;
    // The process dies before it writes anything at all.
    QTest::newRow("killed before a word") << QStringLiteral("killed.avi")
                                          << QStringList{QStringLiteral("crash")} << destroyedFile;
    QTest::newRow("22 characters without a comma")
            << QStringLiteral("long.avi")
            << QStringList{QStringLiteral("write   Duration: 100:00:00.00"),
                           QStringLiteral("exit 1")}
            << found.arg(QStringLiteral("%1"), QStringLiteral("100:00:00.00"));
    // A full N/A entry followed by a comma gives the no-duration alert.
    QTest::newRow("N/A complete")
            << QStringLiteral("raw.m2v")
            << QStringList{QStringLiteral(
                                   "write   Duration: N/A, start: 0.000000, bitrate: N/A\\n"),
                           QStringLiteral("exit 1")}
            << noDuration;
    // ffmpeg echoes the name; a byte outside ASCII must not make the chunk unreadable.
    QTest::newRow("non-ASCII name echoed")
            << QStringLiteral("ma Vidéo été.avi")
            << QStringList{QStringLiteral("write Input #0, avi, from 'ma Vidéo été.avi':\\n"),
                           QStringLiteral("write   Duration: 00:00:02.00, start: 0.000000, "
                                          "bitrate: 872 kb/s\\n"),
                           QStringLiteral("exit 1")}
            << found.arg(QStringLiteral("%1"), QStringLiteral("00:00:02.00"));
}

void TestProbeQueue::endOfStream()
{
    QFETCH(QString, name);
    QFETCH(QStringList, script);
    QFETCH(QString, expected);

    const QString path = scripted(name, script);
    // A second file after each row shows that the pass goes on after the alert and that the next
    // probe is still read correctly.
    const QString next
            = scripted(QStringLiteral("next.wav"),
                       {QStringLiteral("write   Duration: 00:00:01.00, bitrate: 1 kb/s\\n"),
                        QStringLiteral("exit 1")});
    ProbeQueue queue;
    queue.setTranscoder(TestSupport::fakeTranscoder());
    ProbeLog log(queue);
    QSignalSpy ended(&queue, &ProbeQueue::passEnded);
    queue.start({path, next});
    QTRY_COMPARE(ended.count(), 1);
    QCOMPARE(log.events,
             QStringList({expected.arg(path),
                          found.arg(next, QStringLiteral("00:00:01.00")),
                          QStringLiteral("end")}));
    // Every probe process is freed once it has ended.
    QTRY_COMPARE(runCount(queue), 0);
}

void TestProbeQueue::startDuringAPassLeavesTheOldPassSilent()
{
    const QString slow
            = scripted(QStringLiteral("slow.avi"),
                       {QStringLiteral("sleep 400"),
                        QStringLiteral("write   Duration: 00:00:10.00, start: 0.000000\\n"),
                        QStringLiteral("exit 1")});
    const QString never
            = scripted(QStringLiteral("never.avi"),
                       {QStringLiteral("write   Duration: 00:00:10.00, start: 0.000000\\n"),
                        QStringLiteral("exit 1")});
    const QString quick
            = scripted(QStringLiteral("quick.avi"),
                       {QStringLiteral("write   Duration: 00:00:05.00, start: 0.000000\\n"),
                        QStringLiteral("exit 1")});

    ProbeQueue queue;
    queue.setTranscoder(TestSupport::fakeTranscoder());
    ProbeLog log(queue);
    // The second start comes before the event loop has run, so the first pass is replaced before
    // its first probe can report anything.
    queue.start({slow, never});
    queue.start({quick});
    QVERIFY(queue.isActive());

    // The old probe's output arrives late and its process ends; neither adds anything.
    QTRY_COMPARE(runCount(queue), 0);
    QCOMPARE(log.events,
             QStringList({found.arg(quick, QStringLiteral("00:00:05.00")), QStringLiteral("end")}));
    // The old probe is ended at once; it may not even have come as far as logging its call.
    QVERIFY(TestSupport::recordedCalls(slow).size() <= 1);
    // never.avi was second in the replaced pass, so it must not have been started.
    QVERIFY(TestSupport::recordedCalls(never).isEmpty());
    QVERIFY(!queue.isActive());
}

void TestProbeQueue::abandonAddsNothingMore()
{
    const QString slow
            = scripted(QStringLiteral("slow.avi"),
                       {QStringLiteral("sleep 300"),
                        QStringLiteral("write   Duration: 00:00:10.00, start: 0.000000\\n"),
                        QStringLiteral("exit 1")});
    const QString never
            = scripted(QStringLiteral("never.avi"),
                       {QStringLiteral("write   Duration: 00:00:10.00, start: 0.000000\\n"),
                        QStringLiteral("exit 1")});
    ProbeQueue queue;
    queue.setTranscoder(TestSupport::fakeTranscoder());
    ProbeLog log(queue);
    queue.start({slow, never});
    // abandon comes straight after start, so the first probe is already running when it is
    // dropped.
    queue.abandon();
    QVERIFY(!queue.isActive());

    QTRY_COMPARE(runCount(queue), 0);
    QVERIFY(log.events.isEmpty());
    QVERIFY(TestSupport::recordedCalls(never).isEmpty());
}

void TestProbeQueue::missingTranscoderIsReportedOncePerPass_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("lookedFor");

    // With an empty program the message names Transcoder::searchDescription(); with a given path,
    // it names that path.
    QTest::newRow("none found") << QString() << Transcoder::searchDescription();
    QTest::newRow("not there") << QStringLiteral("/nonexistent/ffmpeg")
                               << QStringLiteral("/nonexistent/ffmpeg");
}

void TestProbeQueue::missingTranscoderIsReportedOncePerPass()
{
    QFETCH(QString, program);
    QFETCH(QString, lookedFor);

    const QStringList paths{m_dir->filePath(QStringLiteral("a.avi")),
                            m_dir->filePath(QStringLiteral("b.avi"))};
    ProbeQueue queue;
    queue.setTranscoder(program);
    ProbeLog log(queue);
    QSignalSpy alerts(&queue, &ProbeQueue::alertRequested);
    QSignalSpy ended(&queue, &ProbeQueue::passEnded);
    // Each pass must give exactly one alert even though it has two files, and the failure must not
    // carry over into the second pass.
    for (int pass = 1; pass <= 2; ++pass) {
        queue.start(paths);
        QTRY_COMPARE(ended.count(), pass);
        QCOMPARE(alerts.count(), pass);
        // The alert's argument 0 is the title and argument 1 is the message.
        const QString message = alerts.last().at(1).toString();
        QVERIFY2(message.startsWith(
                         QStringLiteral("The transcoder ffmpeg could not be started (looked for ")
                         + lookedFor),
                 qPrintable(message));
        QCOMPARE(alerts.last().at(0).toString(), QStringLiteral("NOTE!"));
        QVERIFY(!queue.isActive());
    }
    // Per pass there is one alert line and one "end" line; no file gets a duration line.
    QCOMPARE(log.events.size(), 4); // two alerts, two pass ends, no entry
}

void TestProbeQueue::realFfmpegProbesInOrder()
{
    ZORVI_REQUIRE_FFMPEG();
    const QString clip = m_dir->filePath(QStringLiteral("clip.avi"));
    const QString tone = m_dir->filePath(QStringLiteral("tone.wav"));
    const QString accents = m_dir->filePath(QStringLiteral("ma Vidéo été.avi"));
    const QString raw = m_dir->filePath(QStringLiteral("raw.h264"));
    const QString full = m_dir->filePath(QStringLiteral("full.mp4"));
    const QString truncated = m_dir->filePath(QStringLiteral("truncated.mp4"));
    const QString text = m_dir->filePath(QStringLiteral("text.avi"));

    QVERIFY(TestSupport::makeClip(clip, 2.0));
    QVERIFY(TestSupport::makeClip(tone, 2.0, false));
    QVERIFY(TestSupport::makeClip(accents, 2.0));
    QVERIFY(TestSupport::makeRawH264(raw, 1));
    QVERIFY(TestSupport::makeClip(full, 2.0));
    {
        // The inner scope closes both files, so the half-length copy and the text file are flushed
        // before anything probes them.
        QFile in(full);
        QVERIFY(in.open(QIODevice::ReadOnly));
        const QByteArray bytes = in.readAll();
        QFile out(truncated);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes.left(bytes.size() / 2));
        QFile words(text);
        QVERIFY(words.open(QIODevice::WriteOnly));
        words.write("This is not a video.\n");
    }

    ProbeQueue queue;
    queue.setTranscoder(TestSupport::realFfmpeg());
    ProbeLog log(queue);
    QSignalSpy ended(&queue, &ProbeQueue::passEnded);
    // The expected list below follows this order, one event per file, before the single "end".
    queue.start({clip, tone, accents, raw, truncated, text});
    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 30000);

    // Durations of generated clips are a hair over or at two seconds.
    QStringList events = log.events;
    // Generated clips last 2 s plus up to a few hundredths, so "00:00:02.04" becomes "2s". A value
    // such as "00:00:02.10" would not match and the comparison would fail.
    for (QString &event : events)
        event.replace(QRegularExpression(QStringLiteral(" = 00:00:02\\.0\\d$")),
                      QStringLiteral(" = 2s"));
    QCOMPARE(events,
             QStringList({found.arg(clip, QStringLiteral("2s")),
                          found.arg(tone, QStringLiteral("2s")),
                          found.arg(accents, QStringLiteral("2s")),
                          noDuration.arg(raw),
                          destroyedFile.arg(truncated),
                          destroyedFile.arg(text),
                          QStringLiteral("end")}));
    // Once the pass has ended, the probe processes for all six files must still be freed.
    QTRY_COMPARE(runCount(queue), 0);
}

// The test runs with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestProbeQueue)
#include "tst_probequeue.moc"
