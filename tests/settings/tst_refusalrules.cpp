// The refusal rules: what they say for given controls, and that they predict exactly what
// the real ffmpeg refuses or changes, over every axis of the controls.

#include "ArgumentList.h"
#include "ConverterDatabase.h"
#include "FormatTable.h"
#include "MediumFile.h"
#include "Preferences.h"
#include "RefusalRules.h"
#include "TestSupport.h"
#include "Transcoder.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QThread>
#include <QtTest>

#include <functional>
#include <memory>

// Lets ControlValues be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(ControlValues)

using RefusalRules::Finding;
using RefusalRules::Severity;

namespace {

// Builds the window's controls for a format's factory preset. The audio fields are always filled
// from the preset row; the three video fields are filled only for video formats and otherwise keep
// their defaults.
ControlValues factoryControls(const FormatTable::Format &format)
{
    const QStringList preset = format.factoryPreset();
    ControlValues controls;
    controls.formatTitle = format.title;
    controls.audioBitRate = preset.at(FormatTable::AudioBitRate);
    controls.channelTitle = preset.at(FormatTable::ChannelTitle);
    controls.sampleRate = preset.at(FormatTable::SampleRate);
    if (format.isVideo()) {
        controls.videoBitRate = preset.at(FormatTable::VideoBitRate);
        controls.frameRate = preset.at(FormatTable::FrameRate);
        controls.frameSize = preset.at(FormatTable::FrameSize);
    }
    return controls;
}

// The suffix must name a format in the table, because the returned pointer is dereferenced as it
// is.
const FormatTable::Format &format(const char *suffix)
{
    return *FormatTable::bySuffix(QString::fromLatin1(suffix));
}

// One conversion of the clip, as the window would start it.
struct Case
{
    QString label;
    QStringList arguments; // translated for launch
    QList<Finding> predicted;
    QString askedRate;  // the "-r" value given to ffmpeg, for video formats
    bool isMp3 = false; // its bit rate is read back with ffprobe
    // The asked audio bit rate as an integer, compared with probedKbps for MP3 runs.
    int askedKbps = 0;
    // The path the job writes to, which ffprobe later reads.
    QString output;

    // Stays at -1 until the run ends; runAll passes -1 for a crash and -2 for a failed start, and
    // every nonzero value counts as a failure.
    int exitCode = -1;
    // ffmpeg's whole standard error, searched for the clamp notice and the output frame rate.
    QString errors;
    // ffprobe's answer in kb/s; it stays 0 for runs that were not probed.
    int probedKbps = 0;
};

struct Job
{
    // done receives the exit code and the whole standard output and standard error once the
    // process ends.
    QString program;
    QStringList arguments;
    std::function<void(int exitCode, const QString &out, const QString &err)> done;
};

// Runs the jobs with up to `parallel` processes at a time; returns when all have ended.
void runAll(const QList<Job> &jobs, int parallel)
{
    // Every process is a child of the loop, and each is deleted later once it ends.
    QEventLoop loop;
    // next is the index of the first job not yet started, and active counts the running processes.
    qsizetype next = 0;
    int active = 0;
    // A std::function so that the finish handler can call it again by reference and fill the slot
    // it frees.
    std::function<void()> startMore = [&] {
        while (active < parallel && next < jobs.size()) {
            const Job &job = jobs.at(next++);
            ++active;
            auto *process = new QProcess(&loop);
            // Captures the process by value and the locals of runAll by reference; those locals
            // live until every job ends, because runAll returns only after the loop quits.
            const auto end = [&, process](int code) {
                job.done(code,
                         QString::fromUtf8(process->readAllStandardOutput()),
                         QString::fromUtf8(process->readAllStandardError()));
                process->deleteLater();
                --active;
                // The loop quits only when no process runs and no job is left. For 3 jobs at 2 at
                // a time, jobs 0 and 1 start; when 0 ends, 2 starts; when 1 ends, active is 1;
                // when 2 ends, active is 0 and next is 3, so the loop quits.
                if (active == 0 && next == jobs.size())
                    loop.quit();
                else
                    startMore();
            };
            QObject::connect(process,
                             &QProcess::finished,
                             &loop,
                             [end](int code, QProcess::ExitStatus status) {
                                 // A crash is reported as -1, so it counts as a failure, not as
                                 // the code of a clean exit.
                                 end(status == QProcess::NormalExit ? code : -1);
                             });
            QObject::connect(
                    process, &QProcess::errorOccurred, &loop, [end](QProcess::ProcessError error) {
                        // Only a start failure ends the job here, because a process that never
                        // started emits no finished; other errors are left to the finished
                        // handler.
                        if (error == QProcess::FailedToStart)
                            end(-2);
                    });
            process->start(job.program, job.arguments);
        }
    };
    startMore();
    // When nothing started, because there are no jobs or parallel is not above zero, no process
    // would ever quit the loop, so it is not entered.
    if (active > 0)
        loop.exec();
}

// The frame rate ffmpeg prints for the output stream when it keeps the asked one.
QString printedRate(const QString &asked)
{
    // Maps the one fractional rate that the window passes as a ratio to the text compared against;
    // any other asked value is compared as it is.
    if (asked == QLatin1String("24000/1001"))
        return QStringLiteral("23.98");
    return asked;
}

QString outputVideoRate(const QString &errors)
{
    // The search starts at the output section, so the input stream's fps is never taken. A run
    // without an output section gives an empty string.
    const qsizetype output = errors.indexOf(QLatin1String("Output #0"));
    if (output < 0)
        return {};
    // The match stays on one line and captures the last number before " fps", so "…, 640x480,
    // 23.98 fps" gives "23.98".
    static const QRegularExpression rate(QStringLiteral("Video: [^\\n]* ([0-9.]+) fps"));
    return rate.match(errors, output).captured(1);
}

QString describe(const QList<Finding> &findings)
{
    QStringList words;
    for (const Finding &finding : findings)
        words.append((finding.severity == Severity::Refused ? QStringLiteral("refused: ")
                                                            : QStringLiteral("changed: "))
                     + finding.message);
    // An empty list reads as "nothing" in mismatch messages.
    return words.isEmpty() ? QStringLiteral("nothing") : words.join(QStringLiteral("; "));
}

} // namespace

class RefusalRulesTest : public QObject
{
    Q_OBJECT

private slots:
    // Each test gets its own home, so the Preferences it builds read only that test's file.
    void init() { m_home = std::make_unique<IsolatedHome>(); }
    void cleanup() { m_home.reset(); }

    void findings_data();
    void findings();
    void codecsOfTheStoredPreset();
    void aacCeiling();
    void matchesRealFfmpeg();
    void sizeLimitsMatchRealFfmpeg_data();
    void sizeLimitsMatchRealFfmpeg();

private:
    std::unique_ptr<IsolatedHome> m_home;
};

void RefusalRulesTest::findings_data()
{
    // The two lists hold the expected messages in the order check must return them, split by
    // severity.
    QTest::addColumn<ControlValues>("controls");
    QTest::addColumn<QStringList>("refused");
    QTest::addColumn<QStringList>("changed");

    // Starts from the factory controls of the given format and applies only the change the row
    // describes.
    const auto with = [](const char *suffix, const std::function<void(ControlValues &)> &edit) {
        ControlValues controls = factoryControls(format(suffix));
        edit(controls);
        return controls;
    };
    // The messages contain an em dash, so the texts are decoded as UTF-8.
    const auto list = [](std::initializer_list<const char *> texts) {
        QStringList result;
        for (const char *text : texts)
            result.append(QString::fromUtf8(text));
        return result;
    };

    // No factory preset may produce a finding of any kind.
    for (const FormatTable::Format &each : FormatTable::formats()) {
        QTest::newRow(qPrintable(each.suffix + QStringLiteral(" factory preset")))
                << factoryControls(each) << QStringList() << QStringList();
    }
    QTest::newRow("mp3 5.1") << with(
            "mp3", [](ControlValues &c) { c.channelTitle = QStringLiteral("5.1(Dolby)"); })
                             << list({"MP3 cannot carry 5.1 channels — choose 1 or 2 channels"})
                             << QStringList();
    // Lowering only the sample rate keeps the factory 192 kb/s, which is above the 160 kb/s limit
    // at 22050 Hz, so the row expects a change, not a refusal.
    QTest::newRow("mp3 22050 Hz 192 kb/s")
            << with("mp3", [](ControlValues &c) { c.sampleRate = QStringLiteral("22050"); })
            << QStringList()
            << list({"MP3 at 22050 Hz carries at most 160 kb/s: 192 kb/s becomes 160 kb/s"});
    // 128 kb/s at 24000 Hz is within the limit, so nothing is said.
    QTest::newRow("mp3 24000 Hz 128 kb/s") << with("mp3", [](ControlValues &c) {
        c.sampleRate = QStringLiteral("24000");
        c.audioBitRate = QStringLiteral("128");
    }) << QStringList() << QStringList();
    // Two refusals for one set of controls, in the order given here: channels first, then bit
    // rate.
    QTest::newRow("avi 5.1 at 22050 Hz 256 kb/s")
            << with("avi",
                    [](ControlValues &c) {
                        c.channelTitle = QStringLiteral("5.1(Dolby)");
                        c.sampleRate = QStringLiteral("22050");
                        c.audioBitRate = QStringLiteral("256");
                    })
            << list({"AVI sound (MP2) cannot carry 5.1 channels — choose 1 or 2 channels",
                     "AVI sound (MP2) at 22050 Hz allows at most 160 kb/s, not 256 kb/s — choose "
                     "128 "
                     "kb/s or less, or 44100 Hz or more"})
            << QStringList();
    // Each odd dimension is raised by one in the suggestion: 641*361 becomes 642*362.
    QTest::newRow("3gp typed odd size")
            << with("3gp", [](ControlValues &c) { c.frameSize = QStringLiteral("641*361"); })
            << list({"3GP video (H.264) needs an even width and height, not 641*361 — choose a "
                     "size "
                     "like 642*362"})
            << QStringList();
    // Text after the size is dropped before checking, so "640*361abc" is judged as 640*361 and
    // only the height is raised, to 362.
    QTest::newRow("3gp typed size with text behind")
            << with("3gp", [](ControlValues &c) { c.frameSize = QStringLiteral("640*361abc"); })
            << list({"3GP video (H.264) needs an even width and height, not 640*361 — choose a "
                     "size "
                     "like 640*362"})
            << QStringList();
    // Only the H.264 formats need even sizes; mp4 takes 641*361.
    QTest::newRow("mp4 odd size is fine")
            << with("mp4", [](ControlValues &c) { c.frameSize = QStringLiteral("641*361"); })
            << QStringList() << QStringList();
    // For MPEG-1, 15 fps is refused while 20 fps is changed to 23.976, so the same control gets
    // both severities depending on the value.
    QTest::newRow("mpeg 15 fps") << with(
            "mpeg", [](ControlValues &c) { c.frameRate = QStringLiteral("15"); })
                                 << list({"MPEG video (MPEG-1) cannot run at 15 frames per second "
                                          "— choose 23.97, 25 or 30"})
                                 << QStringList();
    QTest::newRow("mpeg 20 fps") << with(
            "mpeg", [](ControlValues &c) { c.frameRate = QStringLiteral("20"); })
                                 << QStringList()
                                 << list({"MPEG video (MPEG-1) cannot run at 20 frames per second: "
                                          "it becomes 23.976"});
    QTest::newRow("vob 15 fps is fine")
            << with("vob", [](ControlValues &c) { c.frameRate = QStringLiteral("15"); })
            << QStringList() << QStringList();
    // The limit 132 is aacCeilingKbps(1, 22050), which is 132.3, with the fraction dropped.
    QTest::newRow("aac mono 22050 Hz 192 kb/s")
            << with("aac",
                    [](ControlValues &c) {
                        c.channelTitle = QStringLiteral("1(Mono)");
                        c.sampleRate = QStringLiteral("22050");
                    })
            << QStringList()
            << list({"AAC in mono at 22050 Hz carries at most 132 kb/s: 192 kb/s becomes 132 "
                     "kb/s"});
    QTest::newRow("mp4 stereo 24000 Hz 320 kb/s")
            << with("mp4",
                    [](ControlValues &c) {
                        c.sampleRate = QStringLiteral("24000");
                        c.audioBitRate = QStringLiteral("320");
                    })
            << QStringList()
            << list({"AAC in stereo at 24000 Hz carries at most 288 kb/s: 320 kb/s becomes 288 "
                     "kb/s"});
    // One pixel past the 8191 limit in width alone is enough to refuse.
    QTest::newRow("avi 8192*16") << with(
            "avi", [](ControlValues &c) { c.frameSize = QStringLiteral("8192*16"); })
                                 << list({"AVI video (MPEG-4 Part 2) allows at most 8191 pixels "
                                          "across and down, not 8192*16 — choose a smaller size"})
                                 << QStringList();
    QTest::newRow("mpeg 16*4096") << with(
            "mpeg", [](ControlValues &c) { c.frameSize = QStringLiteral("16*4096"); })
                                  << list({"MPEG video (MPEG-1) allows at most 4095 pixels across "
                                           "and down, not 16*4096 — choose a smaller size"})
                                  << QStringList();
    // Both refusals come out for one size, the evenness one first.
    QTest::newRow("3gp 16385*16: odd and too wide")
            << with("3gp", [](ControlValues &c) { c.frameSize = QStringLiteral("16385*16"); })
            << list({"3GP video (H.264) needs an even width and height, not 16385*16 — choose a "
                     "size like 16386*16",
                     "3GP video (H.264) allows at most 16384 pixels across and down, not "
                     "16385*16 — choose a smaller size"})
            << QStringList();
    // A title outside the table matches no rule, so even 5.1 channels raise nothing.
    QTest::newRow("unknown format") << with("mp3", [](ControlValues &c) {
        c.formatTitle = QStringLiteral("DivX(*.divx)");
        c.channelTitle = QStringLiteral("5.1(Dolby)");
    }) << QStringList() << QStringList();
}

void RefusalRulesTest::findings()
{
    QFETCH(ControlValues, controls);
    QFETCH(QStringList, refused);
    QFETCH(QStringList, changed);

    const QList<Finding> found = RefusalRules::check(controls);
    QStringList foundRefused;
    QStringList foundChanged;
    // Splits what check found by severity while keeping its order, so the comparisons below check
    // order as well as content.
    for (const Finding &finding : found)
        (finding.severity == Severity::Refused ? foundRefused : foundChanged)
                .append(finding.message);
    QCOMPARE(foundRefused, refused);
    QCOMPARE(foundChanged, changed);
    // anyRefused must agree with the list, and messages must join the refused texts with newlines
    // in the same order.
    QCOMPARE(RefusalRules::anyRefused(found), !refused.isEmpty());
    QCOMPARE(RefusalRules::messages(found, Severity::Refused), refused.join(QLatin1Char('\n')));
    // Refusals come first.
    if (!refused.isEmpty())
        QCOMPARE(found.first().severity, Severity::Refused);
}

// A preset that names other codecs is judged by them.
void RefusalRulesTest::codecsOfTheStoredPreset()
{
    // The factory avi preset with 5.1 channels gives exactly one finding, the MP2 refusal.
    ControlValues controls = factoryControls(format("avi"));
    controls.channelTitle = QStringLiteral("5.1(Dolby)");
    // check takes the stored preset as a second argument; changing only its audio codec switches
    // which rules apply.
    QStringList preset = format("avi").factoryPreset();
    QCOMPARE(RefusalRules::check(controls, preset).size(), 1);
    preset[FormatTable::AudioCodec] = QStringLiteral("mp3");
    QCOMPARE(RefusalRules::check(controls, preset).first().message,
             QStringLiteral("MP3 cannot carry 5.1 channels — choose 1 or 2 channels"));
    preset[FormatTable::AudioCodec] = QStringLiteral("aac");
    // With AAC as the codec, 5.1 at the factory rates raises nothing.
    QVERIFY(RefusalRules::check(controls, preset).isEmpty());
}

void RefusalRulesTest::aacCeiling()
{
    // Both values fit channels × 6144 bits × sample rate ÷ 1024 samples ÷ 1000: 1 × 6144 × 22050 ÷
    // 1024 is 132300, and 2 × 6144 × 48000 ÷ 1024 is 576000.
    QCOMPARE(RefusalRules::aacCeilingKbps(1, 22050), 132.3);
    QCOMPARE(RefusalRules::aacCeilingKbps(2, 48000), 576.0);
    // What ffmpeg prints: "Too many bits 8916.462585 > 6144 per frame requested".
    QVERIFY(192000.0 * 1024 / 22050 > 6144);
}

// Every audio codec over channels x audio bit rate x sample rate, and every video codec over
// frame rate x size (320*240, 640*480 and an odd typed size), each run by the real ffmpeg on
// a 0.2-s clip with the arguments the window launches. The rules must predict exactly which
// runs fail, and which succeed with a value changed.
void RefusalRulesTest::matchesRealFfmpeg()
{
    ZORVI_REQUIRE_FFMPEG();
    // The clip and every output go here and are removed when the directory object is destroyed.
    QTemporaryDir work;
    // A 4:2:0 clip, as nearly every camera and download is: libx264 keeps 4:2:0, where odd
    // sizes are impossible.
    const QString clip = work.filePath(QStringLiteral("clip.avi"));
    QString errors;
    // Makes a 0.2-s clip with a 440-Hz stereo tone as PCM audio and a 160x120 test pattern at 25
    // fps as 4:2:0 MPEG-4 video.
    QVERIFY2(TestSupport::runFfmpeg({QStringLiteral("-f"),
                                     QStringLiteral("lavfi"),
                                     QStringLiteral("-i"),
                                     QStringLiteral("sine=frequency=440:duration=0.2"),
                                     QStringLiteral("-f"),
                                     QStringLiteral("lavfi"),
                                     QStringLiteral("-i"),
                                     QStringLiteral("testsrc=size=160x120:rate=25:duration=0.2"),
                                     QStringLiteral("-ac"),
                                     QStringLiteral("2"),
                                     QStringLiteral("-pix_fmt"),
                                     QStringLiteral("yuv420p"),
                                     QStringLiteral("-c:v"),
                                     QStringLiteral("mpeg4"),
                                     QStringLiteral("-c:a"),
                                     QStringLiteral("pcm_s16le"),
                                     QStringLiteral("-y"),
                                     clip},
                                    &errors),
             qPrintable(errors));

    // The database takes the stored presets and the option lists (channels, abr, asr, fps) from
    // the store in the isolated home.
    Preferences store;
    const ConverterDatabase database(store);
    MediumFile entry;
    entry.fillName(clip);
    // One timestamp serves every build, so only the controls differ between cases.
    const QDateTime now = QDateTime::currentDateTime();
    QSet<QString> claimed;
    // ArgumentList::build asks it whether a path is in use; claimed holds the output path of every
    // case built so far.
    const ArgumentList::PathTaken taken = [&claimed](const QString &path) {
        return claimed.contains(path);
    };
    // Two common sizes and one odd typed size, which reaches the evenness rule.
    const QStringList sizes{
            QStringLiteral("320*240"), QStringLiteral("640*480"), QStringLiteral("321*241")};

    QList<Case> cases;
    // Builds one case the way the window would: launch arguments from the built job, and the
    // prediction from check with the format's stored preset.
    const auto add = [&](const QString &label, const ControlValues &controls) {
        ControlValues values = controls;
        values.outputFolder = work.path() + QLatin1Char('/');
        const ArgumentList::Build build = ArgumentList::build(entry, values, database, now, taken);
        claimed.insert(build.job.outputPath);
        Case run;
        run.label = label;
        run.arguments = Transcoder::launchArguments(build.job);
        run.predicted = RefusalRules::check(values, database.key(values.formatTitle));
        run.output = build.job.outputPath;
        // Only video jobs carry "-r"; without it askedRate stays empty, and the frame-rate
        // comparison is skipped.
        const qsizetype rate = run.arguments.indexOf(QStringLiteral("-r"));
        if (rate >= 0)
            run.askedRate = run.arguments.at(rate + 1);
        // MP3 is recognised by the stored preset's audio codec, the same preset the prediction
        // used.
        run.isMp3 = database.key(values.formatTitle).value(FormatTable::AudioCodec)
                    == QLatin1String("mp3");
        run.askedKbps = values.audioBitRate.toInt();
        cases.append(run);
    };

    // Each audio codec's axes run once, in an audio-only format where there is one (the
    // container does not change what the encoder accepts; a video encoder only costs time).
    QList<FormatTable::Format> order = FormatTable::formats();
    // Moves the audio-only formats to the front and keeps table order within each group, so each
    // audio codec is first met in an audio-only format when there is one.
    std::stable_partition(order.begin(), order.end(), [](const FormatTable::Format &each) {
        return !each.isVideo();
    });
    QSet<QString> audioCodecsDone;
    for (const FormatTable::Format &each : order) {
        // The full audio grid runs once per codec; later formats with the same codec run only
        // their video grid.
        if (!audioCodecsDone.contains(each.audioCodec)) {
            audioCodecsDone.insert(each.audioCodec);
            // Every combination of channels, bit rate and sample rate in the database's lists
            // becomes one case.
            for (const QString &channels : database.channels()) {
                for (const QString &abr : database.abr()) {
                    for (const QString &asr : database.asr()) {
                        ControlValues controls = factoryControls(each);
                        controls.channelTitle = channels;
                        controls.audioBitRate = abr;
                        controls.sampleRate = asr;
                        add(QStringLiteral("%1 %2 %3 kb/s %4 Hz")
                                    .arg(each.suffix, channels, abr, asr),
                            controls);
                    }
                }
            }
        }
        // Each video format runs every frame rate with each of the three sizes, keeping its
        // factory audio.
        if (each.isVideo()) {
            for (const QString &fps : database.fps()) {
                for (const QString &size : sizes) {
                    ControlValues controls = factoryControls(each);
                    controls.frameRate = fps;
                    controls.frameSize = size;
                    add(QStringLiteral("%1 %2 fps %3").arg(each.suffix, fps, size), controls);
                }
            }
        }
    }

    QElapsedTimer timer;
    timer.start();
    QList<Job> jobs;
    // done writes through a reference into cases, which is not resized after this point, so the
    // references hold during runAll.
    for (Case &run : cases) {
        jobs.append({TestSupport::realFfmpeg(),
                     run.arguments,
                     [&run](int code, const QString &, const QString &err) {
                         run.exitCode = code;
                         run.errors = err;
                     }});
    }
    // At least 4 at a time, otherwise twice the ideal thread count: 8 threads give 16 processes.
    const int parallel = qMax(4, QThread::idealThreadCount() * 2);
    runAll(jobs, parallel);

    // MP3's clamp is said nowhere in ffmpeg's output: read the bit rate back.
    jobs.clear();
    for (Case &run : cases) {
        // Only MP3 runs that succeeded are probed; every other case keeps probedKbps at 0.
        if (!run.isMp3 || run.exitCode != 0)
            continue;
        jobs.append({TestSupport::realFfprobe(),
                     {QStringLiteral("-v"),
                      QStringLiteral("error"),
                      QStringLiteral("-show_entries"),
                      QStringLiteral("stream=bit_rate"),
                      QStringLiteral("-of"),
                      QStringLiteral("csv=p=0"),
                      run.output},
                     [&run](int, const QString &out, const QString &) {
                         // The csv form prints the bare value, so "160000" gives 160; a
                         // non-numeric answer gives 0, which then differs from askedKbps.
                         run.probedKbps = out.trimmed().toInt() / 1000;
                     }});
    }
    runAll(jobs, parallel);

    QStringList mismatches;
    int refused = 0;
    int changed = 0;
    for (const Case &run : cases) {
        // Any nonzero exit counts, including -1 for a crash and -2 for a failed start.
        const bool failed = run.exitCode != 0;
        QStringList observedChanges;
        if (!failed) {
            // The three kinds of change are each found in their own way: the AAC clamp from
            // ffmpeg's text, a frame rate from the printed output stream, and the MP3 bit rate
            // from ffprobe.
            if (run.errors.contains(QLatin1String("clamping to max")))
                observedChanges.append(QStringLiteral("AAC bit rate clamped"));
            if (!run.askedRate.isEmpty()
                && outputVideoRate(run.errors) != printedRate(run.askedRate))
                observedChanges.append(QStringLiteral("frame rate %1 became %2")
                                               .arg(run.askedRate, outputVideoRate(run.errors)));
            if (run.isMp3 && run.probedKbps != run.askedKbps)
                observedChanges.append(QStringLiteral("MP3 bit rate %1 became %2")
                                               .arg(run.askedKbps)
                                               .arg(run.probedKbps));
        }
        // The prediction is reduced to two facts, any refusal and any change, and the wording of
        // the messages is not compared here.
        const bool predictedRefused = RefusalRules::anyRefused(run.predicted);
        const bool predictedChanged = std::any_of(
                run.predicted.cbegin(), run.predicted.cend(), [](const Finding &finding) {
                    return finding.severity == Severity::Changed;
                });
        // Counts what ffmpeg did, not what the rules said, for the summary and for the final
        // coverage check.
        refused += failed;
        changed += !observedChanges.isEmpty();
        // A case mismatches when failure and predicted refusal disagree, or when a run that
        // succeeded disagrees with the rules about whether anything changed.
        if (failed != predictedRefused
            || (!failed && predictedChanged != !observedChanges.isEmpty())) {
            const QStringList errorLines = run.errors.split(QLatin1Char('\n'));
            QString said;
            for (const QString &line : errorLines) {
                // "rror" matches both "Error" and "error"; only the first such line is kept as
                // ffmpeg's reason.
                if (line.contains(QLatin1String("rror")) || line.contains(QLatin1String("not ")))
                    said = said.isEmpty() ? line.trimmed() : said;
            }
            // Each mismatch becomes one line: the label, what ffmpeg did with its reason or
            // changes, and the rules' findings from describe.
            mismatches.append(
                    QStringLiteral("%1: ffmpeg %2%3%4; rules say %5")
                            .arg(run.label,
                                 failed ? QStringLiteral("failed (exit %1").arg(run.exitCode)
                                        : QStringLiteral("succeeded"),
                                 failed ? QStringLiteral(", \"%1\")").arg(said) : QString(),
                                 observedChanges.isEmpty()
                                         ? QString()
                                         : QStringLiteral(" with ")
                                                   + observedChanges.join(QStringLiteral(", ")),
                                 describe(run.predicted)));
        }
    }
    // Prints the number of runs, failures, changed runs, elapsed time and parallelism.
    qInfo("%lld runs (%d refused, %d changed) in %lld ms, %d at a time",
          static_cast<long long>(cases.size()),
          refused,
          changed,
          static_cast<long long>(timer.elapsed()),
          parallel);
    QVERIFY2(mismatches.isEmpty(), qPrintable(mismatches.join(QLatin1Char('\n'))));
    // The axes did reach every rule.
    QVERIFY(refused > 0 && changed > 0);
}

void RefusalRulesTest::sizeLimitsMatchRealFfmpeg_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    // What the encoder prints when it refuses the size; empty where it takes it.
    QTest::addColumn<QString>("ffmpegSays");

    // Text searched for in ffmpeg's standard error when it refuses a size.
    const QString mpeg1 = QStringLiteral("MPEG-1 video does not support resolutions above");
    const QString mpeg2 = QStringLiteral("MPEG-2 video does not support resolutions above");
    const QString mpeg4 = QStringLiteral("dimensions too large for MPEG-4");
    const QString x264 = QStringLiteral("invalid width x height");
    // For each suffix, the largest dimension the encoder takes and what it prints past it.
    const struct
    {
        const char *suffix;
        int largest;
        QString says;
    } limits[]{{"mpeg", 4095, mpeg1},
               {"vob", 16383, mpeg2},
               {"avi", 8191, mpeg4},
               {"mp4", 8191, mpeg4},
               {"3gp", 16384, x264}};
    for (const auto &limit : limits) {
        // H.264 takes even sizes only, so its rows step by two.
        const int past = limit.largest + (limit.says == x264 ? 2 : 1);
        const auto row = [&](int width, int height, const QString &says) {
            QTest::addRow("%s %d*%d", limit.suffix, width, height)
                    << QString::fromLatin1(limit.suffix) << width << height << says;
        };
        // Four rows per format: the limit and one past it, first across and then down, with the
        // other side at 16.
        row(limit.largest, 16, QString());
        row(past, 16, limit.says);
        row(16, limit.largest, QString());
        row(16, past, limit.says);
    }
    // MPEG-4 Part 2 as ASF writes it has no limit of its own this side of 65536.
    QTest::addRow("asf 65536*16") << QStringLiteral("asf") << 65536 << 16 << QString();
}

// One frame at exactly the asked size (so the scaler changes nothing but the pixel format)
// through the arguments the window launches: the rules must refuse exactly what the encoder
// refuses.
void RefusalRulesTest::sizeLimitsMatchRealFfmpeg()
{
    QFETCH(QString, suffix);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QString, ffmpegSays);
    ZORVI_REQUIRE_FFMPEG();

    QTemporaryDir work;
    // A single raw RGB frame at exactly the asked size, kept in a NUT file.
    const QString clip = work.filePath(QStringLiteral("clip.nut"));
    QString errors;
    QVERIFY2(TestSupport::runFfmpeg({QStringLiteral("-f"),
                                     QStringLiteral("lavfi"),
                                     QStringLiteral("-i"),
                                     QStringLiteral("color=c=red:s=%1x%2").arg(width).arg(height),
                                     QStringLiteral("-frames:v"),
                                     QStringLiteral("1"),
                                     QStringLiteral("-pix_fmt"),
                                     QStringLiteral("rgb24"),
                                     QStringLiteral("-c:v"),
                                     QStringLiteral("rawvideo"),
                                     QStringLiteral("-y"),
                                     clip},
                                    &errors),
             qPrintable(errors));

    Preferences store;
    const ConverterDatabase database(store);
    MediumFile entry;
    entry.fillName(clip);
    // Only the size changes from the factory controls.
    ControlValues controls = factoryControls(format(qPrintable(suffix)));
    controls.frameSize = QStringLiteral("%1*%2").arg(width).arg(height);
    controls.outputFolder = work.path() + QLatin1Char('/');
    // The path check always answers false, since each row builds a single output.
    const ArgumentList::Build build = ArgumentList::build(
            entry, controls, database, QDateTime::currentDateTime(), [](const QString &) {
                return false;
            });
    const QList<Finding> predicted
            = RefusalRules::check(controls, database.key(controls.formatTitle));

    QProcess ffmpeg;
    ffmpeg.start(TestSupport::realFfmpeg(), Transcoder::launchArguments(build.job));
    // The test fails if ffmpeg does not end within 120 s.
    QVERIFY(ffmpeg.waitForFinished(120000));
    const QString said = QString::fromUtf8(ffmpeg.readAllStandardError());
    // A crash counts as a refusal, just as a nonzero exit does.
    const bool refused = ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0;
    // On disagreement, the message adds the last 600 characters of ffmpeg's output.
    QVERIFY2(
            refused == RefusalRules::anyRefused(predicted),
            qPrintable(QStringLiteral("ffmpeg %1; rules say %2\n%3")
                               .arg(refused ? QStringLiteral("refused") : QStringLiteral("took it"),
                                    describe(predicted),
                                    said.right(600))));
    // A refusal must also show the encoder text expected for that row.
    if (refused)
        QVERIFY2(said.contains(ffmpegSays), qPrintable(said.right(600)));
}

// Runs the tests with a core application and no GUI.
QTEST_GUILESS_MAIN(RefusalRulesTest)
#include "tst_refusalrules.moc"
