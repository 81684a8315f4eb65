/*
 * Exercises ConversionQueue, which works through a FileListModel's entries one after another,
 * against a scripted transcoder and against a real ffmpeg. Fixture wires a queue to a model and
 * supplies each entry's ConversionJob through the argument provider. It also turns every queue
 * signal into a line of events, so tests can compare the exact order of starts, progress, alerts,
 * ends and pass ends. A script written beside each input decides what its run prints, how much
 * output it leaves and how it exits. Tests check statuses, events, alert text and the files left
 * in the output folder.
 */
#include "ArgumentList.h"
#include "ConversionQueue.h"
#include "ConverterDatabase.h"
#include "FileListModel.h"
#include "MediumFile.h"
#include "Preferences.h"
#include "TestSupport.h"
#include "Transcoder.h"
#include "TranscoderRun.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <memory>

namespace {

// Its time of 00:00:01.00 against the default two-second duration gives the "progress 50" seen in
// the expected event lists.
const QString progressLine
        = QStringLiteral("write frame=   25 fps=0.0 q=2.0 size=      1kB time=00:00:01.00 bitrate= "
                         "  8.2kbits/s speed=5.1x    \\r");
// Progress, a 100-byte output (the size checked later), then exit 0: the script of an entry that
// finishes.
const QStringList succeeds{progressLine, QStringLiteral("output 100"), QStringLiteral("exit 0")};
// An error line and exit 1 with no output: the tests expect such an entry to end unsupported with
// an alert.
const QStringList rejects{
        QStringLiteral("write in.avi: Invalid data found when processing input\\n"),
        QStringLiteral("exit 1")};

// The alert message the tests expect for an entry that cannot be converted.
QString cannotConvert(const QString &path)
{
    return QStringLiteral("The file ") + path + QStringLiteral(" can not be converted.");
}

bool processAlive(qint64 pid)
{
    // Signal 0 sends nothing and only checks that the process exists and can be signalled; pids of
    // 0 or less are refused because kill() would then address process groups.
    return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0;
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file reads as empty, so its size compares as 0.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A failed or short write aborts the whole run, since a test over a half-written input would
    // prove nothing.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write a test file");
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// A file list with a queue over it, the stand-in as transcoder and a log of everything the
// queue says, in order. Entries convert to "<output folder>/<input name>.mp4" unless a test
// asks for another output.
class Fixture
{
public:
    // The queue is given the model at construction, and its transcoder and provider before any
    // run.
    Fixture()
        : queue(std::make_unique<ConversionQueue>(&model))
    {
        // The folder that outFolder() names must exist before any run writes there.
        QDir(dir.path()).mkpath(QStringLiteral("out"));
        queue->setTranscoder(TestSupport::fakeTranscoder());
        queue->setArgumentProvider([this](const MediumFile &entry) {
            // Without fixedOutput each entry gets <input name>.mp4, made unique against names the
            // queue has taken: a.avi becomes a.avi.mp4 on the first pass and a.avi_2.mp4 on the
            // second.
            const QString output
                    = fixedOutput.isEmpty() ? PathRules::uniquePath(
                              outFolder() + entry.fileNameWithSuffix() + QStringLiteral(".mp4"),
                              queue->outputTakenPredicate())
                                            : fixedOutput;
            ConversionJob job;
            job.inputPath = entry.fullPath();
            job.outputPath = output;
            job.suffix = QStringLiteral("mp4");
            job.audio = {QStringLiteral("aac"),
                         QStringLiteral("192"),
                         QStringLiteral("2"),
                         QStringLiteral("44100")};
            return job;
        });
        listen();
    }

    QString outFolder() const { return dir.path() + QStringLiteral("/out/"); }

    // Adds an entry whose conversion follows script.
    QString add(const QString &name,
                const QStringList &script,
                const QString &duration = QStringLiteral("00:00:02.00"),
                const QString &status = MediumFile::Ready)
    {
        const QString path = dir.filePath(name);
        writeFile(path, "input");
        TestSupport::writeScript(path, QStringLiteral("convert"), script);
        MediumFile entry;
        entry.fillName(path);
        entry.fillTime(duration);
        entry.setStatus(status);
        entry.setTargetFormat(QStringLiteral("mp4"));
        model.append(entry);
        return path;
    }

    // One status word per row, in row order, for comparison with the MediumFile constants.
    QStringList statuses() const
    {
        QStringList words;
        for (const MediumFile &entry : model.entries())
            words << entry.status();
        return words;
    }

    // The run of an entry, caught as its entry starts (before its process does), with a spy
    // on its chunks: once the spy has a chunk, the queue has handled it.
    TranscoderRun *runOf(int row) const { return runs.value(row); }
    QSignalSpy *chunksOf(int row) const { return chunkSpies.value(row).get(); }

    QTemporaryDir dir;
    FileListModel model;
    // Declared after model, so it is built after the model it is given and destroyed before it.
    std::unique_ptr<ConversionQueue> queue;
    QString fixedOutput;
    QStringList events;
    QList<double> progress; // every progressChanged but the 0 after an entry
    // QPointer clears itself once the run object is deleted, so runOf() then returns null rather
    // than a dangling pointer.
    QMap<int, QPointer<TranscoderRun>> runs;
    // Held through shared_ptr because a QSignalSpy cannot be copied into the map.
    QMap<int, std::shared_ptr<QSignalSpy>> chunkSpies;
    // Count of passEnded; tests wait on it to know a pass is over.
    int passes = 0;
    // When false, an alert stays open until the test calls acknowledge() itself.
    bool answerAlerts = true;

private:
    // Every handler takes m_context as its receiver; that member is declared last, so it is
    // destroyed first and the handlers are disconnected before queue and model go.
    void listen()
    {
        ConversionQueue *q = queue.get();
        QObject::connect(q, &ConversionQueue::entryStarted, &m_context, [this, q](int row) {
            events << QStringLiteral("start %1").arg(row);
            // Among the queue's child runs, the one neither ended nor running is the run just made
            // for this row.
            for (TranscoderRun *run : q->findChildren<TranscoderRun *>()) {
                if (!run->hasEnded() && !run->isRunning()) {
                    runs[row] = run;
                    chunkSpies[row] = std::make_shared<QSignalSpy>(run, &TranscoderRun::chunk);
                }
            }
        });
        QObject::connect(q, &ConversionQueue::progressChanged, &m_context, [this](double percent) {
            // The 0 sent right after an "end" event is kept out of progress, while events still
            // logs it.
            if (percent != 0.0 || events.isEmpty()
                || !events.last().startsWith(QLatin1String("end ")))
                progress << percent;
            events << QStringLiteral("progress %1").arg(percent);
        });
        QObject::connect(
                q,
                &ConversionQueue::alertRequested,
                &m_context,
                [this, q](const QString &title, const QString &message) {
                    // The alert comes before the entry's status is set.
                    events << QStringLiteral("alert %1: %2 [%3]")
                                      .arg(title, message, model.at(q->currentRow()).status());
                    // Dismissed at once, from the event loop, as the window does.
                    if (answerAlerts)
                        QMetaObject::invokeMethod(
                                q, &ConversionQueue::acknowledge, Qt::QueuedConnection);
                });
        QObject::connect(q,
                         &ConversionQueue::entryEnded,
                         &m_context,
                         [this](int row, MediumFile::State status) {
                             // statusWord() yields the lowercase words seen in the expected lists,
                             // such as "finished", "unsupported" and "stoped".
                             events << QStringLiteral("end %1 %2")
                                               .arg(row)
                                               .arg(MediumFile::statusWord(status));
                         });
        QObject::connect(q, &ConversionQueue::passEnded, &m_context, [this] {
            events << QStringLiteral("pass");
            ++passes;
        });
    }

    QObject m_context;
};

} // namespace

// One test object serves every slot; the real-ffmpeg tests build a RealSetup of their own instead
// of a Fixture.
class TestConversionQueue : public QObject
{
    Q_OBJECT

private slots:
    void secondOfThreeRejectedAndASecondRun();
    void anAlertHoldsThePass();
    void outcome_data();
    void outcome();
    void stop_data();
    void stop();
    void progress_data();
    void progress();
    void filesNotOursAreNeverTouched();
    void missingTranscoder_data();
    void missingTranscoder();
    void destroyingTheQueueEndsItsProcess();

    void realFfmpegConvertsClips_data();
    void realFfmpegConvertsClips();
    void realFfmpegStopLeavesNoFile();
    void realFfmpegRefusedCombinationIsUnsupported();

private:
    // A single isolated home for the whole class, since the test object lives through every test.
    IsolatedHome m_home;
};

void TestConversionQueue::secondOfThreeRejectedAndASecondRun()
{
    Fixture f;
    const QString a = f.add(QStringLiteral("a.avi"), succeeds);
    const QString b = f.add(QStringLiteral("b.avi"), rejects);
    // c starts out Unsupported, yet the pass below still converts it and it ends finished.
    const QString c = f.add(QStringLiteral("c.avi"),
                            succeeds,
                            QStringLiteral("00:00:02.00"),
                            MediumFile::Unsupported);

    f.queue->stop(); // nothing runs: nothing happens
    f.queue->run();
    // run() returns while the pass is still under way; its events arrive through the event loop,
    // hence the QTRY wait.
    QVERIFY(f.queue->isRunning());
    QCOMPARE(f.queue->entryCount(), 3);
    QTRY_COMPARE(f.passes, 1);

    // One entry at a time: each end is followed by a progress reset to 0, and b's alert comes
    // while its status still reads converting.
    QCOMPARE(f.events,
             QStringList({QStringLiteral("start 0"),
                          QStringLiteral("progress 50"),
                          QStringLiteral("end 0 finished"),
                          QStringLiteral("progress 0"),
                          QStringLiteral("start 1"),
                          QStringLiteral("alert Note!: ") + cannotConvert(b)
                                  + QStringLiteral(" [converting]"),
                          QStringLiteral("end 1 unsupported"),
                          QStringLiteral("progress 0"),
                          QStringLiteral("start 2"),
                          QStringLiteral("progress 50"),
                          QStringLiteral("end 2 finished"),
                          QStringLiteral("progress 0"),
                          QStringLiteral("pass")}));
    QCOMPARE(f.statuses(),
             QStringList({MediumFile::Finished, MediumFile::Unsupported, MediumFile::Finished}));
    QVERIFY(!f.queue->isRunning());
    // The rejected b leaves no file in the output folder.
    QCOMPARE(filesIn(f.outFolder()),
             QStringList({QStringLiteral("a.avi.mp4"), QStringLiteral("c.avi.mp4")}));
    QCOMPARE(contents(f.outFolder() + QStringLiteral("a.avi.mp4")).size(), 100);

    // The run got today's forms and wrote to the temporary name, its muxer named.
    const QStringList call = TestSupport::recordedCalls(a).constFirst();
    const QString output = f.outFolder() + QStringLiteral("a.avi.mp4");
    // The run writes to the name from partialPathFor(); the final name a.avi.mp4 appears only
    // after success, as the folder listing above shows.
    QCOMPARE(call,
             QStringList({QStringLiteral("-nostdin"),
                          QStringLiteral("-i"),
                          a,
                          QStringLiteral("-map"),
                          QStringLiteral("0:a:0?"),
                          QStringLiteral("-map_metadata:g"),
                          QStringLiteral("0:g"),
                          QStringLiteral("-map_metadata:g"),
                          QStringLiteral("0:s:a"),
                          QStringLiteral("-map_chapters"),
                          QStringLiteral("-1"),
                          QStringLiteral("-acodec"),
                          QStringLiteral("aac"),
                          QStringLiteral("-b:a"),
                          QStringLiteral("192k"),
                          QStringLiteral("-ac"),
                          QStringLiteral("2"),
                          QStringLiteral("-ar"),
                          QStringLiteral("44100"),
                          QStringLiteral("-vn"),
                          QStringLiteral("-y"),
                          QStringLiteral("-f"),
                          QStringLiteral("mp4"),
                          ConversionQueue::partialPathFor(output)}));

    // A second run converts every entry again, finished ones included, and replaces no file.
    TestSupport::writeScript(
            a,
            QStringLiteral("convert"),
            {progressLine, QStringLiteral("output 200"), QStringLiteral("exit 0")});
    f.events.clear();
    f.queue->run();
    QTRY_COMPARE(f.passes, 2);
    QCOMPARE(TestSupport::recordedCalls(a).size(), 2);
    QCOMPARE(TestSupport::recordedCalls(b).size(), 2);
    QCOMPARE(TestSupport::recordedCalls(c).size(), 2);
    QCOMPARE(f.statuses(),
             QStringList({MediumFile::Finished, MediumFile::Unsupported, MediumFile::Finished}));
    // The first outputs stay and the new ones take _2 names; the 100 and 200 byte sizes show
    // a.avi.mp4 was not overwritten.
    QCOMPARE(filesIn(f.outFolder()),
             QStringList({QStringLiteral("a.avi.mp4"),
                          QStringLiteral("a.avi_2.mp4"),
                          QStringLiteral("c.avi.mp4"),
                          QStringLiteral("c.avi_2.mp4")}));
    QCOMPARE(contents(f.outFolder() + QStringLiteral("a.avi.mp4")).size(), 100);
    QCOMPARE(contents(f.outFolder() + QStringLiteral("a.avi_2.mp4")).size(), 200);
}

void TestConversionQueue::anAlertHoldsThePass()
{
    // The window answers an alert with a modal dialog: the next entry starts only after it
    // is dismissed, and a Stop pressed meanwhile finds nothing running to stop.
    Fixture f;
    f.answerAlerts = false;
    f.add(QStringLiteral("a.avi"), rejects);
    const QString b = f.add(QStringLiteral("b.avi"), succeeds);
    // Starts true so the check fails if the timer's handler never ran.
    bool nextStartedDuringAlert = true;
    QObject context;
    connect(f.queue.get(), &ConversionQueue::alertRequested, &context, [&] {
        // After 300 ms, with the alert still unanswered, press stop, note whether b's script has
        // been called yet, then dismiss the alert.
        QTimer::singleShot(300, &context, [&] {
            f.queue->stop();
            nextStartedDuringAlert = !TestSupport::recordedCalls(b).isEmpty();
            f.queue->acknowledge();
        });
    });
    f.queue->run();
    QTRY_COMPARE(f.passes, 1);
    QVERIFY(!nextStartedDuringAlert);
    // b still finishes: the stop pressed during the alert ended nothing.
    QCOMPARE(f.statuses(), QStringList({MediumFile::Unsupported, MediumFile::Finished}));
}

void TestConversionQueue::outcome_data()
{
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("alerted");
    // The expected progressChanged values, leaving out the 0 sent after an end.
    QTest::addColumn<QList<double>>("progress");

    QTest::newRow("clean exit with output")
            << succeeds << MediumFile::Finished << false << QList<double>{50};
    QTest::newRow("progress then exit code 1")
            << QStringList{progressLine, QStringLiteral("output 100"), QStringLiteral("exit 1")}
            << MediumFile::Unsupported << true << QList<double>{50};
    QTest::newRow("exit 0 with an empty output")
            << QStringList{progressLine, QStringLiteral("output 0"), QStringLiteral("exit 0")}
            << MediumFile::Unsupported << true << QList<double>{50};
    QTest::newRow("exit 0 without output") << QStringList{progressLine, QStringLiteral("exit 0")}
                                           << MediumFile::Unsupported << true << QList<double>{50};
    QTest::newRow("killed after progress")
            << QStringList{progressLine, QStringLiteral("output 100"), QStringLiteral("crash")}
            << MediumFile::Unsupported << true << QList<double>{50};
    // Whatever the process wrote last is examined before its end is judged.
    QTest::newRow("progress only in the last words")
            << QStringList{QStringLiteral("output 100"),
                           QStringLiteral("write size=  1kB time=00:00:01.50 bitrate= 1.0kbits/s "
                                          "speed=9x    \\n"),
                           QStringLiteral("exit 0")}
            << MediumFile::Finished << false << QList<double>{50};
    // Exit 0 and a file, yet no media in it: an input that is only headers.
    QTest::newRow("exit 0, a file, no progress at all")
            << QStringList{QStringLiteral("output 78"), QStringLiteral("exit 0")}
            << MediumFile::Unsupported << true << QList<double>{};
    // A figure of 0 is reported but never exceeded; the expected list is {0} and the entry still
    // ends unsupported.
    QTest::newRow("exit 0, progress never past 0")
            << QStringList{QStringLiteral("output 78"),
                           QStringLiteral("write size=  0kB time=00:00:00.00 bitrate=N/A "
                                          "speed=N/A    \n"),
                           QStringLiteral("exit 0")}
            << MediumFile::Unsupported << true << QList<double>{0};
    // Progress past 0 was seen, yet with this final line the entry is expected to end unsupported.
    QTest::newRow("exit 0, nothing was encoded")
            << QStringList{progressLine,
                           QStringLiteral("output 78"),
                           QStringLiteral("write Output file is empty, nothing was encoded\n"),
                           QStringLiteral("exit 0")}
            << MediumFile::Unsupported << true << QList<double>{50};
}

// Runs one entry through the row's script, then checks its status, recorded progress, any alert
// and the files left behind.
void TestConversionQueue::outcome()
{
    QFETCH(QStringList, script);
    QFETCH(QString, status);
    QFETCH(bool, alerted);
    QFETCH(QList<double>, progress);

    Fixture f;
    const QString input = f.add(QStringLiteral("in.avi"), script);
    QSignalSpy alerts(f.queue.get(), &ConversionQueue::alertRequested);
    f.queue->run();
    QTRY_COMPARE(f.passes, 1);

    QCOMPARE(f.statuses(), QStringList{status});
    QCOMPARE(f.progress, progress);
    QCOMPARE(alerts.count(), alerted ? 1 : 0);
    if (alerted)
        QCOMPARE(alerts.first(), QVariantList({QStringLiteral("Note!"), cannotConvert(input)}));
    // Only a finished entry leaves a file, under its final name; nothing else stays behind.
    const QStringList expectedFiles = status == MediumFile::Finished
                                              ? QStringList{QStringLiteral("in.avi.mp4")}
                                              : QStringList();
    QCOMPARE(filesIn(f.outFolder()), expectedFiles);
}

void TestConversionQueue::stop_data()
{
    QTest::addColumn<QStringList>("script");
    // Only the row stopped before any progress figure expects an alert.
    QTest::addColumn<bool>("alerted");

    QTest::newRow("after progress, ffmpeg ends with 255")
            << QStringList{QStringLiteral("term 255"),
                           progressLine,
                           QStringLiteral("output 50"),
                           QStringLiteral("hang")}
            << false;
    // ffmpeg may exit 0 once asked to stop; the entry is still not done.
    QTest::newRow("after progress, ends with 0") << QStringList{QStringLiteral("term 0"),
                                                                progressLine,
                                                                QStringLiteral("output 50"),
                                                                QStringLiteral("hang")}
                                                 << false;
    QTest::newRow("after progress, ended by the signal")
            << QStringList{progressLine, QStringLiteral("output 50"), QStringLiteral("hang")}
            << false;
    QTest::newRow("before any progress")
            << QStringList{QStringLiteral("term 255"),
                           QStringLiteral("write Input #0, avi, from 'b.avi':\\n"),
                           QStringLiteral("output 50"),
                           QStringLiteral("hang")}
            << true;
}

void TestConversionQueue::stop()
{
    QFETCH(QStringList, script);
    QFETCH(bool, alerted);

    Fixture f;
    f.add(QStringLiteral("a.avi"), succeeds);
    const QString b = f.add(QStringLiteral("b.avi"), script);
    const QString c = f.add(
            QStringLiteral("c.avi"), succeeds, QStringLiteral("00:00:02.00"), MediumFile::Finished);
    f.queue->run();
    // Waits until the queue has handled a chunk of b's output and b's temporary file exists, so
    // stop() meets a live run with a partial file.
    QTRY_VERIFY(f.chunksOf(1) && f.chunksOf(1)->count() > 0);
    QTRY_VERIFY(QFile::exists(
            ConversionQueue::partialPathFor(f.outFolder() + QStringLiteral("b.avi.mp4"))));

    f.queue->stop();
    // Stop only asks; the end arrives later as an event.
    QVERIFY(f.queue->isRunning());
    QCOMPARE(f.model.at(1).status(), MediumFile::Converting);
    QTRY_COMPARE(f.passes, 1);
    f.queue->stop(); // after the pass: nothing

    QCOMPARE(f.statuses(),
             QStringList({MediumFile::Finished, MediumFile::Stopped, MediumFile::Finished}));
    QStringList tail{
            QStringLiteral("end 1 stoped"), QStringLiteral("progress 0"), QStringLiteral("pass")};
    if (alerted)
        tail.prepend(QStringLiteral("alert Note!: ") + cannotConvert(b)
                     + QStringLiteral(" [converting]"));
    // Only the tail is compared: the stopped entry's end, the progress reset and the pass end,
    // with the alert first when one is expected.
    QCOMPARE(f.events.mid(f.events.size() - tail.size()), tail);
    QCOMPARE(f.events.filter(QStringLiteral("alert")).size(), alerted ? 1 : 0);
    QVERIFY(!f.queue->isRunning());
    // The entry after the stopped one was never started; the stopped one left nothing.
    QVERIFY(TestSupport::recordedCalls(c).isEmpty());
    QCOMPARE(filesIn(f.outFolder()), QStringList{QStringLiteral("a.avi.mp4")});
}

void TestConversionQueue::progress_data()
{
    QTest::addColumn<QString>("duration");
    QTest::addColumn<QString>("chunk");
    QTest::addColumn<QList<double>>("progress");
    QTest::addColumn<bool>("alertedOnStop"); // no usable figure was seen

    // A figure with nothing after it is not used: nothing is reported and the stop raises the
    // alert.
    QTest::newRow("time=5.00 with nothing after it")
            << QStringLiteral("00:02:00.00") << QStringLiteral("time=5.00") << QList<double>{}
            << true;
    // Only the first line counts: 30 of 120 seconds gives 25, and the later 60 seconds is not
    // reported.
    QTest::newRow("several lines in one chunk move by the first")
            << QStringLiteral("00:02:00.00")
            << QStringLiteral("frame=1 time=00:00:30.00 bitrate=1.0kbits/s\\rframe=2 "
                              "time=00:01:00.00 bitrate=1.0kbits/s\\r")
            << QList<double>{25} << false;
    QTest::newRow("30 plain seconds of 120")
            << QStringLiteral("00:02:00.00")
            << QStringLiteral("size=1kB time=30.00 bitrate=1.0kbits/s") << QList<double>{25}
            << false;
    // The expected figure counts whole seconds, 102 of 205, about 49.76; 102.5 of 205.4 would give
    // about 49.90.
    QTest::newRow("102 of 205") << QStringLiteral("00:03:25.40")
                                << QStringLiteral("time=00:01:42.50 bitrate=1.0")
                                << QList<double>{102.0 / 205.0 * 100.0} << false;
    QTest::newRow("negative figure counts as 0")
            << QStringLiteral("00:02:00.00") << QStringLiteral("time=-00:00:00.07 bitrate=1.0")
            << QList<double>{0} << false;
    QTest::newRow("beyond the duration is clamped")
            << QStringLiteral("00:02:00.00") << QStringLiteral("time=00:05:00.00 bitrate=1.0")
            << QList<double>{100} << false;
    QTest::newRow("entry shorter than a second")
            << QStringLiteral("00:00:00.50") << QStringLiteral("time=00:00:00.25 bitrate=1.0")
            << QList<double>{50} << false;
    // The cut figure is still read as 3 seconds: 3 of 120 gives 2.5.
    QTest::newRow("figure cut by the end of the chunk")
            << QStringLiteral("00:02:00.00") << QStringLiteral("frame=1 time=00:00:3")
            << QList<double>{2.5} << false;
}

// Each row feeds one chunk to a run that waits afterwards, stops it, and checks what progress was
// reported and whether an alert came.
void TestConversionQueue::progress()
{
    QFETCH(QString, duration);
    QFETCH(QString, chunk);
    QFETCH(QList<double>, progress);
    QFETCH(bool, alertedOnStop);

    Fixture f;
    f.add(QStringLiteral("in.avi"),
          {QStringLiteral("term 255"), QStringLiteral("write ") + chunk, QStringLiteral("hang")},
          duration);
    f.queue->run();
    // Stop only once the queue has handled the chunk, or the figure could be missed.
    QTRY_VERIFY(f.chunksOf(0) && f.chunksOf(0)->count() > 0);
    f.queue->stop();
    QTRY_COMPARE(f.passes, 1);

    QCOMPARE(f.progress.size(), progress.size());
    // Compared with a tolerance, since the figures are computed doubles.
    for (qsizetype i = 0; i < progress.size(); ++i)
        QVERIFY2(qAbs(f.progress.at(i) - progress.at(i)) < 1e-9,
                 qPrintable(QString::number(f.progress.at(i))));
    QCOMPARE(f.events.filter(QStringLiteral("alert")).size(), alertedOnStop ? 1 : 0);
    // Whatever came before, the pass ends with a progress reset and the pass event.
    QCOMPARE(f.events.last(2), QStringList({QStringLiteral("progress 0"), QStringLiteral("pass")}));
    QCOMPARE(f.statuses(), QStringList{MediumFile::Stopped});
}

void TestConversionQueue::filesNotOursAreNeverTouched()
{
    Fixture f;
    const QString output = f.outFolder() + QStringLiteral("keep.mp4");
    // Another program's temporary file, and one under this process's own temporary name (left
    // by a process of the same id on another machine sharing the folder).
    const QString partial = output + QStringLiteral(".part");
    const QString ownName = ConversionQueue::partialPathFor(output);
    writeFile(output, "precious");
    writeFile(partial, "someone else's");
    writeFile(ownName, "someone else's too");
    // The provider insists on a name that is taken, and so is its temporary name.
    f.fixedOutput = output;
    f.add(QStringLiteral("good.avi"), succeeds);
    f.add(QStringLiteral("bad.avi"),
          {progressLine, QStringLiteral("output 100"), QStringLiteral("exit 1")});
    f.queue->run();
    QTRY_COMPARE(f.passes, 1);

    // good ends finished under keep_2.mp4, the first free name, though the provider asked for
    // keep.mp4; bad fails and leaves nothing.
    QCOMPARE(f.statuses(), QStringList({MediumFile::Finished, MediumFile::Unsupported}));
    QCOMPARE(contents(output), QByteArray("precious"));
    QCOMPARE(contents(partial), QByteArray("someone else's"));
    QCOMPARE(contents(ownName), QByteArray("someone else's too"));
    QCOMPARE(filesIn(f.outFolder()),
             QStringList({QStringLiteral("keep.mp4"),
                          QStringLiteral("keep.mp4.part"),
                          PathRules::lastPathComponent(ownName),
                          QStringLiteral("keep_2.mp4")}));
    QCOMPARE(contents(f.outFolder() + QStringLiteral("keep_2.mp4")).size(), 100);
    // The queue counts the name it wrote as taken.
    QVERIFY(f.queue->isOutputTaken(f.outFolder() + QStringLiteral("keep_2.mp4")));
}

void TestConversionQueue::missingTranscoder_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("lookedFor");

    // With no program set the alert names where the transcoder was searched for; with a path it
    // names that path.
    QTest::newRow("none found") << QString() << Transcoder::searchDescription();
    QTest::newRow("not there") << QStringLiteral("/nonexistent/ffmpeg")
                               << QStringLiteral("/nonexistent/ffmpeg");
}

void TestConversionQueue::missingTranscoder()
{
    QFETCH(QString, program);
    QFETCH(QString, lookedFor);

    Fixture f;
    f.queue->setTranscoder(program);
    const QString a = f.add(QStringLiteral("a.avi"), succeeds);
    const QString b = f.add(QStringLiteral("b.avi"), succeeds);
    QSignalSpy alerts(f.queue.get(), &ConversionQueue::alertRequested);
    f.queue->run();
    QTRY_COMPARE(f.passes, 1);

    // One alert naming the cause; the pass ends there and the rest of the list keeps its word.
    QCOMPARE(f.statuses(), QStringList({MediumFile::Unsupported, MediumFile::Ready}));
    QCOMPARE(alerts.count(), 1);
    const QString message = alerts.at(0).at(1).toString();
    // Only the start of the message is fixed; what follows the looked-for text is not checked.
    QVERIFY2(message.startsWith(
                     cannotConvert(a)
                     + QStringLiteral(" The transcoder ffmpeg could not be started (looked for ")
                     + lookedFor),
             qPrintable(message));
    QVERIFY(!f.queue->isRunning());
    // No file is written, since no run started.
    QVERIFY(filesIn(f.outFolder()).isEmpty());
}

void TestConversionQueue::destroyingTheQueueEndsItsProcess()
{
    Fixture f;
    f.add(QStringLiteral("in.avi"),
          {progressLine, QStringLiteral("output 50"), QStringLiteral("hang")});
    f.queue->run();
    QTRY_VERIFY(f.chunksOf(0) && f.chunksOf(0)->count() > 0);
    QTRY_VERIFY(!filesIn(f.outFolder()).isEmpty());
    // The pid is read while the process is still alive, before the queue that owns the run is
    // destroyed.
    const qint64 pid = f.runOf(0)->processId();
    QVERIFY(processAlive(pid));
    const QStringList before = f.events;

    f.queue.reset();
    // Ended without waiting: the reaper takes the process and then removes its partial file.
    QTRY_VERIFY_WITH_TIMEOUT(!processAlive(pid), 10000);
    QTRY_VERIFY(filesIn(f.outFolder()).isEmpty());
    // Destroying the queue sends nothing that reaches the fixture.
    QCOMPARE(f.events, before);
    // No end was reported, so the entry keeps the Converting status it had.
    QCOMPARE(f.statuses(), QStringList{MediumFile::Converting});
}

namespace {

// Everything a real conversion needs: the window's settings model over a store in a home of
// its own (so each test starts with an empty output folder), and the controls' factory
// values for a format.
struct RealSetup
{
    // home is declared first, so the isolated home exists before store's path is built from
    // QDir::homePath().
    RealSetup()
        : store(QDir::homePath() + QStringLiteral("/.config/zorvi/test.conf"))
        , database(store)
    {
        model = std::make_unique<FileListModel>();
        queue = std::make_unique<ConversionQueue>(model.get());
        queue->setTranscoder(TestSupport::realFfmpeg());
        controls.outputFolder = QDir::homePath() + QStringLiteral("/MyVideo/");
        controls.audioBitRate = QStringLiteral("192");
        controls.sampleRate = QStringLiteral("44100");
        controls.videoBitRate = QStringLiteral("1500");
        controls.channelTitle = QStringLiteral("2(Stereo)");
        controls.frameRate = QStringLiteral("25");
        controls.frameSize = QStringLiteral("320*240");
        // Alerts are answered from the event loop, as the window does, so a pass never waits on
        // one.
        QObject::connect(queue.get(),
                         &ConversionQueue::alertRequested,
                         queue.get(),
                         &ConversionQueue::acknowledge,
                         Qt::QueuedConnection);
        // now, when set, fixes the stamp in every output name; otherwise each build takes the
        // current time, and the queue's predicate lets build avoid names already held.
        queue->setArgumentProvider([this](const MediumFile &entry) {
            return ArgumentList::build(entry,
                                       controls,
                                       database,
                                       now.isValid() ? now : QDateTime::currentDateTime(),
                                       queue->outputTakenPredicate())
                    .job;
        });
    }

    // Reading the input at its own pace keeps ffmpeg busy for the clip's length: ffmpeg is
    // started through a script that puts "-readrate 1" before the input.
    void readAtNativeRate()
    {
        const QString script = TestSupport::realFfmpegAtNativeRate(wrapperDir.path());
        // An empty path means the wrapper script could not be made.
        QVERIFY(!script.isEmpty());
        queue->setTranscoder(script);
    }

    void add(const QString &path, const QString &duration = QStringLiteral("00:00:02.00"))
    {
        MediumFile entry;
        entry.fillName(path);
        entry.fillTime(duration);
        entry.setStatus(MediumFile::Ready);
        model->append(entry);
    }

    QStringList statuses() const
    {
        QStringList words;
        for (const MediumFile &e : model->entries())
            words << e.status();
        return words;
    }

    IsolatedHome home;
    Preferences store;
    ConverterDatabase database;
    ControlValues controls;
    QDateTime now;
    QTemporaryDir wrapperDir;
    std::unique_ptr<FileListModel> model;
    std::unique_ptr<ConversionQueue> queue;
};

} // namespace

void TestConversionQueue::realFfmpegConvertsClips_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QStringList>("videoProbe"); // what ffprobe must show for the video input
    QTest::addColumn<QStringList>("toneProbe");

    QTest::newRow("MP4") << 6
                         << QStringList{QStringLiteral("codec_name=\"mpeg4\""),
                                        QStringLiteral("width=320"),
                                        QStringLiteral("height=240"),
                                        QStringLiteral("codec_name=\"aac\""),
                                        QStringLiteral("channels=2"),
                                        QStringLiteral("sample_rate=\"44100\"")}
                         << QStringList{QStringLiteral("codec_name=\"aac\""),
                                        QStringLiteral("sample_rate=\"44100\"")};
    QTest::newRow("MP3") << 8
                         << QStringList{QStringLiteral("codec_name=\"mp3\""),
                                        QStringLiteral("channels=2")}
                         << QStringList{QStringLiteral("codec_name=\"mp3\""),
                                        QStringLiteral("sample_rate=\"44100\"")};
}

void TestConversionQueue::realFfmpegConvertsClips()
{
    ZORVI_REQUIRE_FFMPEG();
    QFETCH(int, format);
    QFETCH(QStringList, videoProbe);
    QFETCH(QStringList, toneProbe);

    QTemporaryDir inputs;
    // An accented name with spaces, which the output names must carry through unchanged.
    const QString video = inputs.filePath(QStringLiteral("ma Vidéo été.avi"));
    const QString tone = inputs.filePath(QStringLiteral("tone.wav"));
    QVERIFY(TestSupport::makeClip(video, 2.0));
    QVERIFY(TestSupport::makeClip(tone, 2.0, false));

    RealSetup setup;
    setup.controls.formatTitle = ConverterDatabase::formatTitles().at(format);
    const QString suffix = ArgumentList::getSuffix(setup.controls.formatTitle);
    // One moment for every build: the second pass must find its names taken and pick others.
    setup.now = QDateTime::currentDateTime();
    setup.add(video);
    setup.add(tone);
    QSignalSpy alerts(setup.queue.get(), &ConversionQueue::alertRequested);
    QSignalSpy ended(setup.queue.get(), &ConversionQueue::passEnded);

    for (int pass = 1; pass <= 2; ++pass) {
        setup.queue->run();
        // The spy keeps counting across passes, so pass n waits for the n-th passEnded.
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), pass, 60000);
        QCOMPARE(alerts.count(), 0);
        QCOMPARE(setup.statuses(), QStringList({MediumFile::Finished, MediumFile::Finished}));
    }

    const QString folder = setup.controls.outputFolder;
    const QStringList outputs = filesIn(folder);
    QCOMPARE(outputs.size(), 4);
    const QString stamp = ArgumentList::FormatDateTime(setup.now);
    // Base name, the stamp, then the suffix, with _2 before the dot for the second pass; filesIn
    // sorts by name, so the video's names come first.
    const QStringList expected{QStringLiteral("ma Vidéo été") + stamp + QLatin1Char('.') + suffix,
                               QStringLiteral("ma Vidéo été") + stamp + QStringLiteral("_2.")
                                       + suffix,
                               QStringLiteral("tone") + stamp + QLatin1Char('.') + suffix,
                               QStringLiteral("tone") + stamp + QStringLiteral("_2.") + suffix};
    QCOMPARE(outputs, expected);
    for (const QString &name : outputs) {
        const QString seen = TestSupport::probe(folder + name);
        const QStringList &wanted = name.startsWith(QLatin1String("tone")) ? toneProbe : videoProbe;
        for (const QString &line : wanted)
            QVERIFY2(seen.contains(line),
                     qPrintable(name + QStringLiteral(" lacks ") + line + QStringLiteral(":\n")
                                + seen));
        // Of the two rows only MP3 has a format above 6; its outputs must hold no video stream.
        if (format > 6)
            QVERIFY2(!seen.contains(QLatin1String("codec_type=\"video\"")), qPrintable(seen));
    }
}

void TestConversionQueue::realFfmpegStopLeavesNoFile()
{
    ZORVI_REQUIRE_FFMPEG();
    QTemporaryDir inputs;
    const QString clip = inputs.filePath(QStringLiteral("long.avi"));
    QVERIFY(TestSupport::makeClip(clip, 20.0));

    RealSetup setup;
    setup.controls.formatTitle = ConverterDatabase::formatTitles().at(6);
    // With the input read at its own pace, the 20-second clip keeps ffmpeg busy long enough to
    // stop it part-way.
    setup.readAtNativeRate();
    setup.add(clip, QStringLiteral("00:00:20.00"));
    QSignalSpy progress(setup.queue.get(), &ConversionQueue::progressChanged);
    QSignalSpy alerts(setup.queue.get(), &ConversionQueue::alertRequested);
    QSignalSpy ended(setup.queue.get(), &ConversionQueue::passEnded);
    setup.queue->run();
    // Stop only after progress has been reported, so no alert is expected.
    QTRY_VERIFY_WITH_TIMEOUT(progress.count() > 0, 15000);
    // The pass must still be running when stop() is called.
    QCOMPARE(ended.count(), 0);
    setup.queue->stop();
    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 15000);

    QCOMPARE(setup.statuses(), QStringList{MediumFile::Stopped});
    QCOMPARE(alerts.count(), 0);
    // The partial file is removed and no output stays.
    QCOMPARE(filesIn(setup.controls.outputFolder), QStringList());
}

void TestConversionQueue::realFfmpegRefusedCombinationIsUnsupported()
{
    ZORVI_REQUIRE_FFMPEG();
    QTemporaryDir inputs;
    const QString clip = inputs.filePath(QStringLiteral("clip.avi"));
    QVERIFY(TestSupport::makeClip(clip, 2.0));

    RealSetup setup;
    setup.controls.formatTitle = ConverterDatabase::formatTitles().at(1); // MPEG: mp2 audio
    // Six channels with this format; the test expects ffmpeg to refuse, the entry to end
    // unsupported and one alert.
    setup.controls.channelTitle = QStringLiteral("5.1(Dolby)");
    setup.add(clip);
    QSignalSpy alerts(setup.queue.get(), &ConversionQueue::alertRequested);
    QSignalSpy ended(setup.queue.get(), &ConversionQueue::passEnded);
    setup.queue->run();
    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 30000);

    QCOMPARE(setup.statuses(), QStringList{MediumFile::Unsupported});
    QCOMPARE(alerts.count(), 1);
    QCOMPARE(alerts.first(), QVariantList({QStringLiteral("Note!"), cannotConvert(clip)}));
    // Nothing remains in the output folder after the refusal.
    QCOMPARE(filesIn(setup.controls.outputFolder), QStringList());
}

QTEST_GUILESS_MAIN(TestConversionQueue)
#include "tst_conversionqueue.moc"
