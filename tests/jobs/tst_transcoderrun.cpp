/*
 * Exercises TranscoderRun, which launches a program, forwards its output as chunk signals and
 * reports a single finished outcome. It is run against a scripted test program written through
 * TestSupport::writeScript, with commands such as write, sleep, exit, crash, term, ignoreterm and
 * hang. Each test starts a run on a fresh input file in a per-test temporary folder, records every
 * signal through Recorder, and waits with QTRY macros, since the signals arrive through the event
 * loop. The checks cover chunk boundaries and order, failed starts, crashes, and a stop that does
 * not block. They also cover handing still-running processes to ProcessReaper, down to the system
 * no longer knowing the process id.
 */
#include "ProcessReaper.h"
#include "TestSupport.h"
#include "TranscoderRun.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <memory>

#include <sys/types.h>

namespace {

// Everything a run reported, in the order it arrived.
struct Recorder
{
    // Both connections use the run as context object, so they end with the run. events keeps both
    // signal kinds in one list so their relative order can be checked.
    explicit Recorder(TranscoderRun &run)
    {
        QObject::connect(&run, &TranscoderRun::chunk, &run, [this](const QByteArray &bytes) {
            events.append(QStringLiteral("chunk"));
            chunks.append(bytes);
        });
        QObject::connect(&run,
                         &TranscoderRun::finished,
                         &run,
                         [this](const TranscoderRun::Outcome &outcome) {
                             events.append(QStringLiteral("finished"));
                             outcomes.append(outcome);
                         });
    }
    // The whole output, however it was split into chunks.
    QByteArray text() const { return chunks.join(); }

    QStringList events;
    QList<QByteArray> chunks;
    QList<TranscoderRun::Outcome> outcomes;
};

} // namespace

class TranscoderRunTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    // Deleting the temporary folder removes the scripts and outputs of the test that just ran.
    void cleanup() { m_dir.reset(); }

    void chunksArriveAsWritten();
    void lastOutputComesBeforeFinished_data();
    void lastOutputComesBeforeFinished();
    void failedStart_data();
    void failedStart();
    void crashIsOneOutcome();
    void stopEndsWithoutBlocking_data();
    void stopEndsWithoutBlocking();
    void stopAfterTheEndChangesNothing();
    void stopRightAfterStart();
    void destroyingRunningLeavesNoProcess_data();
    void destroyingRunningLeavesNoProcess();
    void reaperFinishLeavesNothingAtExit();

private:
    // Writes the conversion script for a fresh input and returns the stand-in's arguments.
    QStringList conversion(const QStringList &script);

    std::unique_ptr<QTemporaryDir> m_dir;
    // Gives each conversion its own input name (in1.avi, in2.avi, …). It is not reset between
    // tests, which is harmless because every test gets a new folder.
    int m_inputs = 0;
};

// A missing test program fails here, instead of showing up later as a start error inside a test.
void TranscoderRunTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QFile::exists(TestSupport::fakeTranscoder()));
}

QStringList TranscoderRunTest::conversion(const QStringList &script)
{
    // The counter is incremented before use, so the first input is in1.avi. The script is attached
    // to that input, and the arguments name it together with out.mp4 in the same folder.
    const QString input = m_dir->filePath(QStringLiteral("in%1.avi").arg(++m_inputs));
    TestSupport::writeScript(input, QStringLiteral("convert"), script);
    return {QStringLiteral("-i"),
            input,
            QStringLiteral("-y"),
            m_dir->filePath(QStringLiteral("out.mp4"))};
}

void TranscoderRunTest::chunksArriveAsWritten()
{
    const QList<QByteArray> writes{
            "Duration: 00:0", "3:25.40, start: 0.000000\n", "frame=  1 time=00:00:01.00 bitrate\r"};
    QStringList script;
    QByteArray whole;
    QList<qsizetype> writeEnds;
    for (const QByteArray &text : writes) {
        QByteArray escaped = text;
        // Each write must stay on one script line, so real line ends are passed as backslash
        // escapes.
        escaped.replace('\n', "\\n").replace('\r', "\\r");
        script << QStringLiteral("write ") + QString::fromLatin1(escaped)
               << QStringLiteral("sleep 150");
        whole += text;
        // Cumulative offset after each write; for example, 14 after "Duration: 00:0".
        writeEnds.append(whole.size());
    }
    script << QStringLiteral("exit 3");

    TranscoderRun run;
    Recorder recorder(run);
    run.start(TestSupport::fakeTranscoder(), conversion(script));
    // Up to 10 seconds for the single outcome to arrive.
    QTRY_COMPARE_WITH_TIMEOUT(recorder.outcomes.size(), 1, 10000);

    QCOMPARE(recorder.text(), whole);
    // A small write reaches the pipe whole, so every chunk ends where some write ended.
    qsizetype end = 0;
    for (const QByteArray &chunk : std::as_const(recorder.chunks)) {
        end += chunk.size();
        QVERIFY2(writeEnds.contains(end), chunk.constData());
    }
    // The 150 ms sleeps between writes are expected to keep them from arriving as a single chunk.
    QVERIFY(recorder.chunks.size() >= 2);

    const TranscoderRun::Outcome outcome = recorder.outcomes.constFirst();
    QVERIFY(outcome.started);
    QVERIFY(!outcome.crashed);
    QVERIFY(!outcome.stopRequested);
    // The program's exit code comes through unchanged, and the run reports itself ended and no
    // longer running.
    QCOMPARE(outcome.exitCode, 3);
    QVERIFY(run.hasEnded());
    QVERIFY(!run.isRunning());
}

void TranscoderRunTest::lastOutputComesBeforeFinished_data()
{
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("last words, then exit")
            << QStringList{QStringLiteral("write size= 1kB time=00:00:01.00 \\r"),
                           QStringLiteral("write summary\\n"),
                           QStringLiteral("exit 0")}
            << QByteArray("size= 1kB time=00:00:01.00 \rsummary\n");

    QStringList burst;
    QByteArray burstText;
    // 400 progress lines, each ended by \r. arg(i, 6) pads i with blanks to width 6 and the
    // seconds are two zero-padded digits, so i = 7 gives "size=     7kB time=00:00:07.00 …".
    for (int i = 0; i < 400; ++i) {
        const QString line
                = QStringLiteral("size=%1kB time=00:00:%2.00 bitrate=192.0kbits/s speed=99x    ")
                          .arg(i, 6)
                          .arg(i % 60, 2, 10, QLatin1Char('0'));
        burst.append(QStringLiteral("write ") + line + QStringLiteral("\\r"));
        burstText += line.toLatin1() + '\r';
    }
    burst.append(QStringLiteral("exit 1"));
    QTest::newRow("a burst larger than a pipe read") << burst << burstText;
}

void TranscoderRunTest::lastOutputComesBeforeFinished()
{
    QFETCH(QStringList, script);
    QFETCH(QByteArray, text);

    // Five rounds give an ordering race between the last output and the exit several chances to
    // show.
    for (int round = 0; round < 5; ++round) {
        TranscoderRun run;
        Recorder recorder(run);
        run.start(TestSupport::fakeTranscoder(), conversion(script));
        QTRY_COMPARE_WITH_TIMEOUT(recorder.outcomes.size(), 1, 10000);
        // finished must be the last event, after every chunk, and the joined text must be
        // complete.
        QCOMPARE(recorder.events.constLast(), QStringLiteral("finished"));
        QCOMPARE(recorder.text(), text);
    }
}

// Four programs that cannot be started: missing, empty, a folder, and a file without execute
// permission.
void TranscoderRunTest::failedStart_data()
{
    QTest::addColumn<QString>("program");

    QTest::newRow("nonexistent program") << QStringLiteral("/nonexistent/zorvi/ffmpeg");
    QTest::newRow("empty program") << QString();
    QTest::newRow("a folder") << QStringLiteral("/");
    QTest::newRow("not executable") << QStringLiteral("plain file");
}

void TranscoderRunTest::failedStart()
{
    QFETCH(QString, program);
    // The file holds a script but is opened write-only and never given execute permission here, so
    // it cannot be run.
    if (program == QLatin1String("plain file")) {
        program = m_dir->filePath(QStringLiteral("ffmpeg"));
        QFile file(program);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\nexit 0\n");
    }

    TranscoderRun run;
    Recorder recorder(run);
    run.start(program, conversion({QStringLiteral("exit 0")}));
    // Never from inside start(): the caller has not yet finished setting up its side.
    QCOMPARE(recorder.outcomes.size(), 0);
    // The failure is reported later, through the event loop, within 5 seconds.
    QTRY_COMPARE_WITH_TIMEOUT(recorder.outcomes.size(), 1, 5000);
    // Nothing further arrives later.
    QTest::qWait(200);
    QCOMPARE(recorder.outcomes.size(), 1);
    // A failed start yields no chunk at all, only the one finished.
    QCOMPARE(recorder.events, QStringList{QStringLiteral("finished")});

    const TranscoderRun::Outcome outcome = recorder.outcomes.constFirst();
    QVERIFY(!outcome.started);
    QVERIFY(!outcome.stopRequested);
    // The outcome says the program never started and carries a non-empty error text.
    QVERIFY(!outcome.errorString.isEmpty());
    QVERIFY(run.hasEnded());
    QVERIFY(!run.isRunning());

    // A stop after the failure is harmless and reports nothing.
    run.stop();
    QTest::qWait(50);
    // A stop after a failed start adds no second outcome.
    QCOMPARE(recorder.outcomes.size(), 1);
}

void TranscoderRunTest::crashIsOneOutcome()
{
    TranscoderRun run;
    Recorder recorder(run);
    run.start(TestSupport::fakeTranscoder(),
              conversion({QStringLiteral("write frame=  9 time=00:00:00.36 bitrate\\r"),
                          QStringLiteral("crash")}));
    // Output written before the crash must still be delivered, ahead of the one finished.
    QTRY_COMPARE_WITH_TIMEOUT(recorder.outcomes.size(), 1, 10000);
    // The extra 200 ms give a duplicate outcome time to show up.
    QTest::qWait(200);
    QCOMPARE(recorder.outcomes.size(), 1);
    QCOMPARE(recorder.events.constLast(), QStringLiteral("finished"));
    QCOMPARE(recorder.text(), QByteArray("frame=  9 time=00:00:00.36 bitrate\r"));

    const TranscoderRun::Outcome outcome = recorder.outcomes.constFirst();
    QVERIFY(outcome.started);
    QVERIFY(outcome.crashed);
    QVERIFY(!outcome.stopRequested);
}

// "term N" makes the script exit with N on SIGTERM. With plain "hang" the signal kills it, and
// that counts as a crash, so the -1 exit code of those rows is never compared.
void TranscoderRunTest::stopEndsWithoutBlocking_data()
{
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<bool>("crashed");
    QTest::addColumn<int>("exitCode");

    // ffmpeg ends with 255 on SIGTERM after finishing its file; a program without a handler dies.
    QTest::newRow("term 255") << QStringList{QStringLiteral("term 255"),
                                             QStringLiteral("write ready\\n"),
                                             QStringLiteral("hang")}
                              << false << 255;
    QTest::newRow("term 0") << QStringList{QStringLiteral("term 0"),
                                           QStringLiteral("write ready\\n"),
                                           QStringLiteral("hang")}
                            << false << 0;
    QTest::newRow("hang") << QStringList{QStringLiteral("write ready\\n"), QStringLiteral("hang")}
                          << true << -1;
    // Deaf to SIGTERM: killed once the grace period is over.
    QTest::newRow("ignores SIGTERM") << QStringList{QStringLiteral("ignoreterm"),
                                                    QStringLiteral("write ready\\n"),
                                                    QStringLiteral("hang")}
                                     << true << -1;
}

void TranscoderRunTest::stopEndsWithoutBlocking()
{
    QFETCH(QStringList, script);
    QFETCH(bool, crashed);
    QFETCH(int, exitCode);

    TranscoderRun run;
    Recorder recorder(run);
    run.start(TestSupport::fakeTranscoder(), conversion(script));
    // Waiting for "ready\n" ensures the script's term or ignoreterm setup, which comes before the
    // write, is in place before stop.
    QTRY_COMPARE_WITH_TIMEOUT(recorder.text(), QByteArray("ready\n"), 10000);
    QVERIFY(run.isRunning());
    QVERIFY(!run.stopRequested());

    QElapsedTimer timer;
    timer.start();
    run.stop();
    // stop must return within 200 ms and report nothing itself; the outcome comes later from the
    // event loop.
    QVERIFY2(timer.elapsed() < 200, "stop() waited for the process");
    QVERIFY(run.stopRequested());
    QCOMPARE(recorder.outcomes.size(), 0);

    QTRY_COMPARE_WITH_TIMEOUT(recorder.outcomes.size(), 1, 10000);
    // Waiting a little longer checks that no second outcome follows.
    QTest::qWait(100);
    QCOMPARE(recorder.outcomes.size(), 1);
    const TranscoderRun::Outcome outcome = recorder.outcomes.constFirst();
    QVERIFY(outcome.started);
    QVERIFY(outcome.stopRequested);
    QCOMPARE(outcome.crashed, crashed);
    // An exit code is only meaningful when the process was not killed by a signal.
    if (!crashed)
        QCOMPARE(outcome.exitCode, exitCode);
}

void TranscoderRunTest::stopAfterTheEndChangesNothing()
{
    TranscoderRun run;
    Recorder recorder(run);
    // A stop with nothing running must not leave a stop request behind.
    run.stop(); // before any start
    QVERIFY(!run.stopRequested());
    run.start(TestSupport::fakeTranscoder(), conversion({QStringLiteral("exit 0")}));
    QTRY_COMPARE_WITH_TIMEOUT(recorder.outcomes.size(), 1, 10000);
    // After the end, stop adds no outcome and the recorded outcome keeps stopRequested false.
    run.stop();
    QTest::qWait(100);
    QCOMPARE(recorder.outcomes.size(), 1);
    QVERIFY(!recorder.outcomes.constFirst().stopRequested);
    QCOMPARE(recorder.outcomes.constFirst().exitCode, 0);
}

void TranscoderRunTest::stopRightAfterStart()
{
    // The user may press Stop before the process is fully under way.
    for (int round = 0; round < 10; ++round) {
        TranscoderRun run;
        Recorder recorder(run);
        run.start(TestSupport::fakeTranscoder(),
                  conversion({QStringLiteral("write ready\\n"), QStringLiteral("hang")}));
        run.stop();
        QTRY_COMPARE_WITH_TIMEOUT(recorder.outcomes.size(), 1, 10000);
        QTest::qWait(50);
        QCOMPARE(recorder.outcomes.size(), 1);
        QVERIFY(recorder.outcomes.constFirst().stopRequested);
        QVERIFY(!run.isRunning());
    }
}

// The run is destroyed while the script runs, right after start, or while it ignores SIGTERM.
void TranscoderRunTest::destroyingRunningLeavesNoProcess_data()
{
    QTest::addColumn<bool>("waitUntilUnderWay");
    QTest::addColumn<QString>("onTerm");
    QTest::newRow("while it runs") << true << QStringLiteral("term 255");
    QTest::newRow("right after start") << false << QStringLiteral("term 255");
    QTest::newRow("ignoring SIGTERM") << true << QStringLiteral("ignoreterm");
}

void TranscoderRunTest::destroyingRunningLeavesNoProcess()
{
    QFETCH(bool, waitUntilUnderWay);
    QFETCH(QString, onTerm);
    qint64 pid = 0;
    int outcomes = 0;
    {
        auto run = std::make_unique<TranscoderRun>();
        Recorder recorder(*run);
        // Counted through the test object, so the tally outlives the Recorder of this block.
        connect(run.get(), &TranscoderRun::finished, this, [&outcomes] { ++outcomes; });
        run->start(TestSupport::fakeTranscoder(),
                   conversion({onTerm, QStringLiteral("write ready\\n"), QStringLiteral("hang")}));
        if (waitUntilUnderWay)
            QTRY_COMPARE_WITH_TIMEOUT(recorder.text(), QByteArray("ready\n"), 10000);
        pid = run->processId();
        QVERIFY(pid > 0);
        // Signal 0 sends nothing; kill returning 0 only proves the process exists.
        QCOMPARE(::kill(static_cast<pid_t>(pid), 0), 0);
        // Handed to the reaper: the owner does not wait for the end.
        run.reset();
        QCOMPARE(ProcessReaper::pending(), 1);
    }
    // Gone and reaped (a zombie would still answer), at the latest once the grace period is
    // over and the stubborn one was killed.
    QTRY_VERIFY_WITH_TIMEOUT(::kill(static_cast<pid_t>(pid), 0) == -1 && errno == ESRCH, 10000);
    // Once the process is gone, the reaper holds nothing.
    QCOMPARE(ProcessReaper::pending(), 0);
    // The owner being destroyed hears nothing of the end.
    QTest::qWait(100);
    QCOMPARE(outcomes, 0);
}

// What application exit does with processes still ending: one bounded wait for all of them,
// then the stubborn ones are killed; none is left, and each one's cleanup has run.
void TranscoderRunTest::reaperFinishLeavesNothingAtExit()
{
    // pids keeps the ids so the checks after finish can look for the processes once their runs are
    // gone.
    QList<qint64> pids;
    int cleanups = 0;
    for (int i = 0; i < 3; ++i) {
        TranscoderRun run;
        Recorder recorder(run);
        // Each script ignores SIGTERM, so only a kill can end it.
        run.start(TestSupport::fakeTranscoder(),
                  conversion({QStringLiteral("ignoreterm"),
                              QStringLiteral("write ready\\n"),
                              QStringLiteral("hang")}));
        QTRY_COMPARE_WITH_TIMEOUT(recorder.text(), QByteArray("ready\n"), 10000);
        pids << run.processId();
        // abandon hands the running process to the reaper along with a cleanup callback; the run
        // object itself is then destroyed at the end of the iteration.
        run.abandon([&cleanups] { ++cleanups; });
    }
    // All three still run, since they ignore SIGTERM.
    QCOMPARE(ProcessReaper::pending(), 3);
    // One wait of at most 300 ms for all of them, after which the survivors are killed.
    ProcessReaper::finish(std::chrono::milliseconds(300));
    QCOMPARE(ProcessReaper::pending(), 0);
    // Each abandoned process's cleanup ran exactly once.
    QCOMPARE(cleanups, 3);
    for (const qint64 pid : std::as_const(pids)) {
        // errno is cleared so the comparison reads what this kill set, not a value left from
        // earlier.
        errno = 0;
        QCOMPARE(::kill(static_cast<pid_t>(pid), 0), -1);
        QCOMPARE(errno, ESRCH);
    }
}

QTEST_GUILESS_MAIN(TranscoderRunTest)
#include "tst_transcoderrun.moc"
