// zorvi-convert run as a user runs it, with the real ffmpeg: its lines and JSON events, exit
// statuses, N files at a time, signals, and a preferences file it only reads.
#include "ChildProcesses.h"
#include "ConverterDatabase.h"
#include "FormatTable.h"
#include "Preferences.h"
#include "RefusalRules.h"
#include "StoredControls.h"
#include "TestSupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

Run runConvert(const QStringList &arguments,
               const QString &workingDir = QString(),
               const QByteArray &input = QByteArray())
{
    QProcess process;
    if (input.isNull())
        process.setStandardInputFile(QProcess::nullDevice());
    if (!workingDir.isEmpty())
        process.setWorkingDirectory(workingDir);
    process.start(QStringLiteral(ZORVI_CONVERT_PROGRAM), arguments);
    if (!input.isNull()) {
        process.write(input);
        process.closeWriteChannel();
    }
    Run run;
    if (!process.waitForFinished(180000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

QList<QJsonObject> events(const QString &out)
{
    QList<QJsonObject> list;
    for (const QString &line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(line.toUtf8(), &error);
        if (error.error != QJsonParseError::NoError || !document.isObject()) {
            qWarning("not a JSON object: %s", qPrintable(line));
            return {};
        }
        list.append(document.object());
    }
    return list;
}

QList<QJsonObject> eventsOf(const QList<QJsonObject> &list, const QString &kind)
{
    QList<QJsonObject> found;
    for (const QJsonObject &event : list) {
        if (event.value(QStringLiteral("event")).toString() == kind)
            found.append(event);
    }
    return found;
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Whether a process is converting, not probing: it writes a temporary ".part" file.
bool isConversion(qint64 pid)
{
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
    return cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(".part");
}

bool processExists(qint64 pid)
{
    return ::kill(static_cast<pid_t>(pid), 0) == 0;
}

QStringList partialsIn(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.part")}, QDir::Files, QDir::Name);
}

QStringList convertArguments(const QString &out, const QString &format)
{
    return {QStringLiteral("--json"),
            QStringLiteral("--format"),
            format,
            QStringLiteral("-o"),
            out};
}

} // namespace

class tst_ZorviConvert : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void linksOnlyTheCore();
    void usageErrors_data();
    void usageErrors();
    void listLineWithNulIsRefused();
    void refusedCombination();
    void mixedList_data();
    void mixedList();
    void refusedAnywayWithForce();
    void nameThatIsNotUtf8();
    void withoutDurationIsSkipped();
    void inputThatNeverAnswersIsSkipped();
    void twoAtATimeGiveDistinctOutputs();
    void signalEndsEverything_data();
    void signalEndsEverything();
    void preferencesAreReadNotWritten();
    void noPreferencesFileStaysNone();
    void killedBatchLeavesNoTranscoder();
    void ctrlZPausesAndFgGoesOn();
    void twoProcessesNeverShareAName();

private:
    std::unique_ptr<IsolatedHome> m_home;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_ZorviConvert::init()
{
    // The previous home goes first: it puts back the variables it found.
    m_home.reset();
    m_home = std::make_unique<IsolatedHome>();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void tst_ZorviConvert::linksOnlyTheCore()
{
    // No widgets and no display: the program must start on a machine without either.
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {QStringLiteral(ZORVI_CONVERT_PROGRAM)});
    QVERIFY(ldd.waitForFinished(30000));
    const QString libraries = QString::fromLocal8Bit(ldd.readAllStandardOutput());
    QVERIFY2(libraries.contains(QLatin1String("libQt6Core")), qPrintable(libraries));
    QVERIFY2(!libraries.contains(QLatin1String("libQt6Gui")), qPrintable(libraries));
    QVERIFY2(!libraries.contains(QLatin1String("libQt6Widgets")), qPrintable(libraries));
}

void tst_ZorviConvert::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("words");
    const QString clip = QStringLiteral("clip.avi");
    QTest::newRow("unknown option") << QStringList{QStringLiteral("--bogus"), clip}
                                    << QStringLiteral("Unknown option 'bogus'");
    QTest::newRow("unknown format") << QStringList{QStringLiteral("--format=mkv"), clip}
                                    << QStringLiteral("unknown format \"mkv\"");
    QTest::newRow("bit rate outside the table")
            << QStringList{QStringLiteral("--audio-bitrate"), QStringLiteral("100"), clip}
            << QStringLiteral("100 is not a value of --audio-bitrate");
    QTest::newRow("channels") << QStringList{QStringLiteral("--channels"),
                                             QStringLiteral("4"),
                                             clip}
                              << QStringLiteral("choose one of: 1, 2, 5.1");
    QTest::newRow("video value for audio") << QStringList{QStringLiteral("--format"),
                                                          QStringLiteral("mp3"),
                                                          QStringLiteral("--frame-rate"),
                                                          QStringLiteral("25"),
                                                          clip}
                                           << QStringLiteral("--frame-rate does not apply to mp3");
    QTest::newRow("size not W*H") << QStringList{QStringLiteral("--size"),
                                                 QStringLiteral("640x360"),
                                                 clip}
                                  << QStringLiteral("640x360 is not a frame size");
    QTest::newRow("negative jobs") << QStringList{QStringLiteral("-j"), QStringLiteral("-1"), clip}
                                   << QStringLiteral("-j wants");
    QTest::newRow("option twice") << QStringList{QStringLiteral("--format"),
                                                 QStringLiteral("mp3"),
                                                 QStringLiteral("--format"),
                                                 QStringLiteral("aac"),
                                                 clip}
                                  << QStringLiteral("--format given more than once");
    QTest::newRow("no files") << QStringList{} << QStringLiteral("no input files");
    QTest::newRow("missing list") << QStringList{QStringLiteral("--from-file"),
                                                 QStringLiteral("/nonexistent/list")}
                                  << QStringLiteral("cannot read the list /nonexistent/list");
}

void tst_ZorviConvert::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, words);
    const QString out = m_dir->filePath(QStringLiteral("out"));
    const Run run = runConvert(arguments + QStringList{QStringLiteral("-o"), out}, m_dir->path());
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(words), qPrintable(run.err));
    QVERIFY(run.out.isEmpty());
    // Nothing started, nothing made.
    QVERIFY(!QFileInfo::exists(out));
    QVERIFY(!QFileInfo::exists(m_home->home() + QStringLiteral("/MyVideo")));
    QVERIFY(!QFileInfo::exists(m_home->configHome() + QStringLiteral("/zorvi")));
}

void tst_ZorviConvert::listLineWithNulIsRefused()
{
    // Both names exist: taken as C strings, the line would convert b.wav and report it as c.
    const QDir dir(m_dir->path());
    for (const char *name : {"b.wav", "c.wav"}) {
        QFile file(dir.filePath(QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const QByteArray lines("b.wav\nb.wav\0c.wav\n", 18);
    QFile list(dir.filePath(QStringLiteral("list.txt")));
    QVERIFY(list.open(QIODevice::WriteOnly));
    QCOMPARE(list.write(lines), lines.size());
    list.close();

    for (const QString &from : {list.fileName(), QStringLiteral("-")}) {
        const QString out = dir.filePath(QStringLiteral("out"));
        const Run run = runConvert({QStringLiteral("--from-file"), from, QStringLiteral("-o"), out},
                                   dir.path(),
                                   from == QLatin1String("-") ? lines : QByteArray());
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.startsWith(QStringLiteral("zorvi-convert: line 2 of the list ") + from
                                    + QStringLiteral(" holds a NUL byte")),
                 qPrintable(run.err));
        QVERIFY(run.out.isEmpty());
        QVERIFY(!QFileInfo::exists(out));
    }
}

void tst_ZorviConvert::refusedCombination()
{
    ZORVI_REQUIRE_FFMPEG();
    const QString clip = m_dir->filePath(QStringLiteral("clip.avi"));
    QVERIFY(TestSupport::makeClip(clip, 0.5));
    const QString out = m_dir->filePath(QStringLiteral("out"));
    const Run run = runConvert({QStringLiteral("--size"),
                                QStringLiteral("641*361"),
                                QStringLiteral("--format"),
                                QStringLiteral("3gp"),
                                QStringLiteral("-o"),
                                out,
                                clip});
    QCOMPARE(run.exitCode, 2);
    // The window's rule, in the window's words.
    const ConverterDatabase database;
    const QString title = FormatTable::bySuffix(QStringLiteral("3gp"))->title;
    ControlValues values = StoredControls::forFormat(database, title, out + QLatin1Char('/'));
    values.frameSize = QStringLiteral("641*361");
    const auto findings = RefusalRules::check(values, database.key(title));
    QVERIFY(RefusalRules::anyRefused(findings));
    const QString words = RefusalRules::messages(findings, RefusalRules::Severity::Refused);
    QVERIFY2(run.err.contains(words), qPrintable(run.err));
    QVERIFY2(run.err.contains(QLatin1String("--force")), qPrintable(run.err));
    QVERIFY(run.out.isEmpty());
    QVERIFY(!QFileInfo::exists(out));

    // Forced: ffmpeg refuses it as the rule said, and nothing is left.
    const Run forced = runConvert({QStringLiteral("--size"),
                                   QStringLiteral("641*361"),
                                   QStringLiteral("--format"),
                                   QStringLiteral("3gp"),
                                   QStringLiteral("--force"),
                                   QStringLiteral("-o"),
                                   out,
                                   clip});
    QCOMPARE(forced.exitCode, 1);
    QVERIFY2(forced.out.startsWith(QStringLiteral("unsupported  ") + clip), qPrintable(forced.out));
    QVERIFY2(forced.err.contains(words), qPrintable(forced.err));
    QCOMPARE(filesIn(out), QStringList());
}

void tst_ZorviConvert::mixedList_data()
{
    QTest::addColumn<bool>("json");
    QTest::newRow("lines") << false;
    QTest::newRow("json") << true;
}

void tst_ZorviConvert::mixedList()
{
    ZORVI_REQUIRE_FFMPEG();
    QFETCH(bool, json);
    const QDir dir(m_dir->path());
    QVERIFY(TestSupport::makeClip(dir.filePath(QStringLiteral("good.avi")), 1.0));
    QFile text(dir.filePath(QStringLiteral("notes.avi")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("This is text, not a video.\n");
    text.close();
    QVERIFY(TestSupport::makeClip(dir.filePath(QStringLiteral("good2.mkv")), 1.0));
    // The list comes from a file or from standard input, blank lines and all; relative paths
    // are the user's own.
    const QByteArray paths("good.avi\n\nnotes.avi\ngood2.mkv\n");
    QFile list(dir.filePath(QStringLiteral("list.txt")));
    QVERIFY(list.open(QIODevice::WriteOnly));
    list.write(paths);
    list.close();

    QStringList arguments{QStringLiteral("--format"),
                          QStringLiteral("mp4"),
                          QStringLiteral("-o"),
                          QStringLiteral("out"),
                          QStringLiteral("--from-file"),
                          json ? QStringLiteral("-") : QStringLiteral("list.txt")};
    if (json)
        arguments.append(QStringLiteral("--json"));
    const Run run = runConvert(arguments, dir.path(), json ? paths : QByteArray());
    QCOMPARE(run.exitCode, 1);

    const QString out = dir.filePath(QStringLiteral("out"));
    const QStringList outputs = filesIn(out);
    QCOMPARE(outputs.size(), 2);
    for (const QString &name : outputs) {
        QVERIFY2(QRegularExpression(
                         QStringLiteral("^good2?@\\d{4}-\\d\\d-\\d\\d-\\d\\d-\\d\\d-\\d\\d\\.mp4$"))
                         .match(name)
                         .hasMatch(),
                 qPrintable(name));
        const QString streams = TestSupport::probe(QDir(out).filePath(name));
        QVERIFY2(streams.contains(QLatin1String("codec_name=\"mpeg4\"")), qPrintable(streams));
        QVERIFY2(streams.contains(QLatin1String("codec_name=\"aac\"")), qPrintable(streams));
    }

    if (!json) {
        const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines.contains(
                QStringLiteral("skipped  notes.avi: Invalid data found when processing input")));
        for (const QString &input : {QStringLiteral("good.avi"), QStringLiteral("good2.mkv")}) {
            const QString prefix = QStringLiteral("finished  ") + input + QStringLiteral(" -> ");
            const auto line = std::find_if(lines.cbegin(), lines.cend(), [&](const QString &l) {
                return l.startsWith(prefix);
            });
            QVERIFY2(line != lines.cend(), qPrintable(run.out));
            QVERIFY(QFileInfo::exists(line->mid(prefix.size())));
            QVERIFY(line->mid(prefix.size()).startsWith(out + QLatin1Char('/')));
        }
        QVERIFY2(run.err.contains(QLatin1String("3 files: 2 finished, 1 skipped")),
                 qPrintable(run.err));
        return;
    }

    const QList<QJsonObject> all = events(run.out);
    QVERIFY2(!all.isEmpty(), qPrintable(run.out));
    const auto finished = eventsOf(all, QStringLiteral("finished"));
    QCOMPARE(finished.size(), 2);
    for (const QJsonObject &event : finished)
        QVERIFY(QFileInfo::exists(event.value(QStringLiteral("output")).toString()));
    const auto failed = eventsOf(all, QStringLiteral("failed"));
    QCOMPARE(failed.size(), 1);
    QCOMPARE(failed.first().value(QStringLiteral("file")).toString(), QStringLiteral("notes.avi"));
    QCOMPARE(failed.first().value(QStringLiteral("status")).toString(), QStringLiteral("skipped"));
    QCOMPARE(failed.first().value(QStringLiteral("reason")).toString(),
             QStringLiteral("Invalid data found when processing input"));
    // The percentages come from each file's duration, which its conversion read itself.
    const auto progress = eventsOf(all, QStringLiteral("progress"));
    QVERIFY(!progress.isEmpty());
    QHash<QString, int> furthest;
    for (const QJsonObject &event : progress) {
        const int percent = event.value(QStringLiteral("percent")).toInt(-1);
        QVERIFY(percent >= 0 && percent <= 100);
        int &most = furthest[event.value(QStringLiteral("file")).toString()];
        most = qMax(most, percent);
    }
    QVERIFY2(furthest.value(QStringLiteral("good.avi")) >= 90, qPrintable(run.out));
    QVERIFY2(furthest.value(QStringLiteral("good2.mkv")) >= 90, qPrintable(run.out));
    const auto summary = eventsOf(all, QStringLiteral("summary"));
    QCOMPARE(summary.size(), 1);
    QCOMPARE(all.last(), summary.first());
    QCOMPARE(summary.first().value(QStringLiteral("files")).toInt(), 3);
    QCOMPARE(summary.first().value(QStringLiteral("finished")).toInt(), 2);
    QCOMPARE(summary.first().value(QStringLiteral("skipped")).toInt(), 1);
    QCOMPARE(summary.first().value(QStringLiteral("exit")).toInt(), 1);
}

void tst_ZorviConvert::refusedAnywayWithForce()
{
    ZORVI_REQUIRE_FFMPEG();
    // MP3 cannot carry 5.1 channels: forced, ffmpeg refuses each file and nothing is left.
    const QDir dir(m_dir->path());
    QVERIFY(TestSupport::makeClip(dir.filePath(QStringLiteral("good.avi")), 1.0));
    const Run run = runConvert({QStringLiteral("--format"),
                                QStringLiteral("mp3"),
                                QStringLiteral("--channels"),
                                QStringLiteral("5.1"),
                                QStringLiteral("--force"),
                                QStringLiteral("-o"),
                                QStringLiteral("out"),
                                QStringLiteral("good.avi")},
                               dir.path());
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.out.startsWith(QLatin1String("unsupported  good.avi")), qPrintable(run.out));
    QCOMPARE(filesIn(dir.filePath(QStringLiteral("out"))), QStringList());
}

void tst_ZorviConvert::nameThatIsNotUtf8()
{
    ZORVI_REQUIRE_FFMPEG();
    // "caf\xe9.wav" as an old Latin-1 disk holds it: QString cannot name it, so the file is
    // renamed by its bytes and the program is started by a shell that passes them on.
    const QDir dir(m_dir->path());
    const QByteArray raw = QFile::encodeName(dir.path()) + QByteArrayLiteral("/caf\xe9.wav");
    QVERIFY(TestSupport::runFfmpeg({QStringLiteral("-f"),
                                    QStringLiteral("lavfi"),
                                    QStringLiteral("-i"),
                                    QStringLiteral("sine=duration=1"),
                                    QStringLiteral("-y"),
                                    dir.filePath(QStringLiteral("clean.wav"))}));
    QCOMPARE(::rename(QFile::encodeName(dir.filePath(QStringLiteral("clean.wav"))).constData(),
                      raw.constData()),
             0);
    const auto removeRaw = qScopeGuard([&raw] { ::unlink(raw.constData()); });

    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.setWorkingDirectory(dir.path());
    process.start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"),
                   QStringLiteral("exec \"$0\" --format mp3 -o out \"$(printf 'caf\\351.wav')\""),
                   QStringLiteral(ZORVI_CONVERT_PROGRAM)});
    QVERIFY(process.waitForFinished(180000));
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    const QString err = QString::fromUtf8(process.readAllStandardError());
    QVERIFY2(process.exitCode() == 0, qPrintable(out + err));
    // Shown with the byte replaced, and the output named so too.
    QVERIFY2(out.contains(QStringLiteral("caf\uFFFD.wav")), qPrintable(out));
    // QDir lists only names that are valid UTF-8: the output's is.
    const QStringList written = filesIn(dir.filePath(QStringLiteral("out")));
    QCOMPARE(written.size(), 1);
    QVERIFY2(written.first().startsWith(QStringLiteral("caf\uFFFD"))
                     && written.first().endsWith(QLatin1String(".mp3")),
             qPrintable(written.first()));
    const QString output = dir.filePath(QStringLiteral("out/") + written.first());

    QProcess probe;
    probe.start(TestSupport::realFfprobe(),
                {QStringLiteral("-v"),
                 QStringLiteral("error"),
                 QStringLiteral("-show_entries"),
                 QStringLiteral("stream=codec_name:format=duration"),
                 QStringLiteral("-of"),
                 QStringLiteral("default=nw=1"),
                 output});
    QVERIFY(probe.waitForFinished(30000));
    const QString probed = QString::fromUtf8(probe.readAllStandardOutput());
    QVERIFY2(probed.contains(QStringLiteral("codec_name=mp3")), qPrintable(probed));
    const double duration = probed.section(QStringLiteral("duration="), 1).trimmed().toDouble();
    QVERIFY2(qAbs(duration - 1.0) < 0.1, qPrintable(probed));
}

void tst_ZorviConvert::withoutDurationIsSkipped()
{
    ZORVI_REQUIRE_FFMPEG();
    // A raw H.264 stream has no duration: the window refuses to list it, this skips it.
    const QDir dir(m_dir->path());
    QVERIFY(TestSupport::makeRawH264(dir.filePath(QStringLiteral("raw.h264")), 1));
    const Run run = runConvert(
            {QStringLiteral("-o"), QStringLiteral("out"), QStringLiteral("raw.h264")}, dir.path());
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QStringLiteral("skipped  raw.h264: no duration information\n"));
    QCOMPARE(filesIn(dir.filePath(QStringLiteral("out"))), QStringList());
}

void tst_ZorviConvert::inputThatNeverAnswersIsSkipped()
{
    ZORVI_REQUIRE_FFMPEG();
    // A FIFO nobody writes to: ffmpeg waits in open() for ever. The file is given up after the
    // probe's time limit, and the file beside it converts meanwhile.
    const QDir dir(m_dir->path());
    QVERIFY(TestSupport::makeClip(dir.filePath(QStringLiteral("good.avi")), 1.0));
    QVERIFY(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("pipe.avi"))).constData(), 0600)
            == 0);
    const Run run = runConvert({QStringLiteral("-j"),
                                QStringLiteral("2"),
                                QStringLiteral("-o"),
                                QStringLiteral("out"),
                                QStringLiteral("pipe.avi"),
                                QStringLiteral("good.avi")},
                               dir.path());
    QCOMPARE(run.exitCode, 1);
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines.first().startsWith(QLatin1String("finished  good.avi -> ")),
             qPrintable(run.out));
    QCOMPARE(lines.last(), QStringLiteral("skipped  pipe.avi: no answer from ffmpeg within 10 s"));
    QCOMPARE(filesIn(dir.filePath(QStringLiteral("out"))).size(), 1);
}

void tst_ZorviConvert::twoAtATimeGiveDistinctOutputs()
{
    ZORVI_REQUIRE_FFMPEG();
    // Six inputs of one name: started in the same second, their outputs would share a name
    // unless the runs claim them from one another.
    QStringList inputs;
    for (int i = 0; i < 6; ++i) {
        const QString folder = m_dir->filePath(QStringLiteral("in%1").arg(i));
        QVERIFY(QDir().mkpath(folder));
        inputs.append(folder + QStringLiteral("/clip.avi"));
        QVERIFY(TestSupport::makeClip(inputs.last(), 1.0 + i * 0.2));
    }
    const QString out = m_dir->filePath(QStringLiteral("out"));
    const Run run = runConvert(QStringList{QStringLiteral("-j"),
                                           QStringLiteral("2"),
                                           QStringLiteral("--json"),
                                           QStringLiteral("--format"),
                                           QStringLiteral("mp4"),
                                           QStringLiteral("-o"),
                                           out}
                               + inputs);
    QCOMPARE(run.exitCode, 0);

    const QList<QJsonObject> all = events(run.out);
    QSet<QString> outputs;
    for (const QJsonObject &event : eventsOf(all, QStringLiteral("finished")))
        outputs.insert(event.value(QStringLiteral("output")).toString());
    QCOMPARE(outputs.size(), 6);
    QCOMPARE(filesIn(out).size(), 6);
    for (const QString &output : std::as_const(outputs)) {
        QVERIFY(QFileInfo(output).path() == out);
        const QString streams = TestSupport::probe(output);
        QVERIFY2(streams.contains(QLatin1String("codec_name=\"mpeg4\"")), qPrintable(streams));
        QVERIFY2(streams.contains(QLatin1String("width=320")), qPrintable(streams));
    }
    // Two ran at once: the second file started before the first one ended.
    int running = 0;
    int most = 0;
    for (const QJsonObject &event : all) {
        const QString kind = event.value(QStringLiteral("event")).toString();
        if (kind == QLatin1String("started"))
            most = qMax(most, ++running);
        else if (kind == QLatin1String("finished") || kind == QLatin1String("failed"))
            --running;
    }
    QCOMPARE(most, 2);
}

void tst_ZorviConvert::signalEndsEverything_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
}

void tst_ZorviConvert::signalEndsEverything()
{
    ZORVI_REQUIRE_FFMPEG();
    QFETCH(int, signalNumber);
    QStringList inputs;
    for (int i = 0; i < 4; ++i) {
        inputs.append(m_dir->filePath(QStringLiteral("long%1.avi").arg(i)));
        QVERIFY(TestSupport::makeClip(inputs.last(), 20.0, true, QStringLiteral("640x480")));
    }
    const QString out = m_dir->filePath(QStringLiteral("out"));
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(QStringLiteral(ZORVI_CONVERT_PROGRAM),
                  QStringList{QStringLiteral("-j"),
                              QStringLiteral("2"),
                              QStringLiteral("--json"),
                              QStringLiteral("--format"),
                              QStringLiteral("avi"),
                              QStringLiteral("-o"),
                              out}
                          + inputs);
    QVERIFY(process.waitForStarted());

    // Wait until two conversions are writing, noting every process started on the way.
    QByteArray seen;
    QSet<qint64> transcoders;
    const auto twoConverting = [&] {
        seen += process.readAllStandardOutput();
        int converting = 0;
        for (const qint64 pid : childrenOf(process.processId())) {
            transcoders.insert(pid);
            converting += isConversion(pid);
        }
        return seen.contains("\"event\":\"progress\"") && converting == 2;
    };
    QTRY_VERIFY_WITH_TIMEOUT(twoConverting(), 60000);
    QVERIFY(process.state() == QProcess::Running);
    ::kill(static_cast<pid_t>(process.processId()), signalNumber);
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 130);

    for (const qint64 pid : std::as_const(transcoders))
        QVERIFY2(!processExists(pid), qPrintable(QStringLiteral("process %1 remains").arg(pid)));
    const QStringList left = filesIn(out);
    for (const QString &name : left)
        QVERIFY2(!name.endsWith(QLatin1String(".part")), qPrintable(name));
    seen += process.readAllStandardOutput();
    const QList<QJsonObject> all = events(QString::fromUtf8(seen));
    // Only finished files remain, and the batch says how it ended.
    QCOMPARE(left.size(), eventsOf(all, QStringLiteral("finished")).size());
    QVERIFY(!eventsOf(all, QStringLiteral("failed")).isEmpty());
    // Every file is accounted for once, begun or not.
    QStringList accounted;
    for (const QJsonObject &event : all) {
        const QString kind = event.value(QStringLiteral("event")).toString();
        if (kind == QLatin1String("finished") || kind == QLatin1String("failed"))
            accounted.append(event.value(QStringLiteral("file")).toString());
    }
    accounted.sort();
    QCOMPARE(accounted, inputs);
    const auto summary = eventsOf(all, QStringLiteral("summary"));
    QCOMPARE(summary.size(), 1);
    QCOMPARE(summary.first().value(QStringLiteral("exit")).toInt(), 130);
}

void tst_ZorviConvert::preferencesAreReadNotWritten()
{
    ZORVI_REQUIRE_FFMPEG();
    // What the window stored after an MP3 conversion: the format, its preset, the folder.
    const QString folder = m_dir->filePath(QStringLiteral("stored-folder")) + QLatin1Char('/');
    QVERIFY(QDir().mkpath(folder));
    const QString mp3Title = ConverterDatabase::formatTitles().at(8);
    {
        QSettings settings(m_home->preferencesFile(), QSettings::IniFormat);
        settings.setValue(Preferences::SettingKey, mp3Title);
        settings.setValue(QStringLiteral("mp3"),
                          QStringList{QStringLiteral("mp3"),
                                      QStringLiteral("128"),
                                      QStringLiteral("1(Mono)"),
                                      QStringLiteral("22050")});
        settings.setValue(Preferences::PathKey, folder);
        settings.sync();
        QCOMPARE(settings.status(), QSettings::NoError);
    }
    QFile file(m_home->preferencesFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    const QDateTime modified = QFileInfo(file).lastModified();

    const QString clip = m_dir->filePath(QStringLiteral("tone.wav"));
    QVERIFY(TestSupport::makeClip(clip, 1.0, false));
    const Run run = runConvert({clip});
    QCOMPARE(run.exitCode, 0);
    const QStringList outputs = filesIn(folder);
    QCOMPARE(outputs.size(), 1);
    QVERIFY(outputs.first().endsWith(QLatin1String(".mp3")));
    const QString streams = TestSupport::probe(folder + outputs.first());
    QVERIFY2(streams.contains(QLatin1String("channels=1")), qPrintable(streams));
    QVERIFY2(streams.contains(QLatin1String("sample_rate=\"22050\"")), qPrintable(streams));

    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
    QCOMPARE(QFileInfo(file).lastModified(), modified);
    QVERIFY(!QFileInfo::exists(m_home->home() + QStringLiteral("/MyVideo")));
}

void tst_ZorviConvert::noPreferencesFileStaysNone()
{
    ZORVI_REQUIRE_FFMPEG();
    const QString clip = m_dir->filePath(QStringLiteral("tone.wav"));
    QVERIFY(TestSupport::makeClip(clip, 0.5, false));
    const QString out = m_dir->filePath(QStringLiteral("out"));
    const Run run = runConvert({QStringLiteral("-o"), out, clip});
    QCOMPARE(run.exitCode, 0);
    // The factory format (MP4) with no file to read, and none made.
    QCOMPARE(filesIn(out).size(), 1);
    QVERIFY(filesIn(out).first().endsWith(QLatin1String(".mp4")));
    QVERIFY(!QFileInfo::exists(m_home->preferencesFile()));
    QVERIFY(!QFileInfo::exists(QFileInfo(m_home->preferencesFile()).path()));
    QVERIFY(!QFileInfo::exists(m_home->home() + QStringLiteral("/MyVideo")));
}

// However the program dies, its transcoders end with it; what they wrote is removed by the next
// batch into the folder, and what a living one writes is left alone.
// Ctrl+Z / fg as a shell sends them: SIGTSTP freezes both transcoders and then the batch
// itself; SIGCONT lets everything go on to a normal end.
void tst_ZorviConvert::ctrlZPausesAndFgGoesOn()
{
    ZORVI_REQUIRE_FFMPEG();
    QStringList inputs;
    for (int i = 0; i < 2; ++i) {
        inputs.append(m_dir->filePath(QStringLiteral("long%1.avi").arg(i)));
        QVERIFY(TestSupport::makeClip(inputs.last(), 20.0, true, QStringLiteral("640x480")));
    }
    const QString out = m_dir->filePath(QStringLiteral("out"));
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(QStringLiteral(ZORVI_CONVERT_PROGRAM),
                  QStringList{QStringLiteral("-j"), QStringLiteral("2")}
                          + convertArguments(out, QStringLiteral("avi")) + inputs);
    QVERIFY(process.waitForStarted());
    QList<qint64> transcoders;
    const auto twoConverting = [&] {
        transcoders.clear();
        for (const qint64 pid : childrenOf(process.processId())) {
            if (isConversion(pid))
                transcoders.append(pid);
        }
        return transcoders.size() == 2 && partialsIn(out).size() == 2;
    };
    QTRY_VERIFY_WITH_TIMEOUT(twoConverting(), 60000);
    const auto batch = process.processId();
    ::kill(static_cast<pid_t>(batch), SIGTSTP);
    QTRY_COMPARE_WITH_TIMEOUT(processState(batch), 'T', 10000);
    // Every thread of a transcoder stops; its main thread may take a moment to show it.
    for (const qint64 pid : std::as_const(transcoders))
        QTRY_COMPARE(processState(pid), 'T');
    // Frozen: what they have written stays as it is.
    const auto sizes = [&] {
        QList<qint64> list;
        for (const QString &name : partialsIn(out))
            list.append(QFileInfo(out + QLatin1Char('/') + name).size());
        return list;
    };
    const QList<qint64> before = sizes();
    QTest::qWait(1500);
    QCOMPARE(sizes(), before);
    for (const qint64 pid : std::as_const(transcoders))
        QCOMPARE(processState(pid), 'T');

    ::kill(static_cast<pid_t>(batch), SIGCONT);
    QTRY_VERIFY_WITH_TIMEOUT(processState(batch) != 'T', 10000);
    QTRY_VERIFY_WITH_TIMEOUT(std::all_of(transcoders.cbegin(),
                                         transcoders.cend(),
                                         [](qint64 pid) { return processState(pid) != 'T'; }),
                             10000);
    QVERIFY(process.waitForFinished(180000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(filesIn(out).size(), 2);
    QCOMPARE(partialsIn(out), QStringList());
}

void tst_ZorviConvert::killedBatchLeavesNoTranscoder()
{
    ZORVI_REQUIRE_FFMPEG();
    QStringList inputs;
    for (int i = 0; i < 3; ++i) {
        inputs.append(m_dir->filePath(QStringLiteral("long%1.avi").arg(i)));
        QVERIFY(TestSupport::makeClip(inputs.last(), 20.0, true, QStringLiteral("640x480")));
    }
    const QString out = m_dir->filePath(QStringLiteral("out"));
    QProcess killed;
    killed.setStandardInputFile(QProcess::nullDevice());
    killed.start(QStringLiteral(ZORVI_CONVERT_PROGRAM),
                 QStringList{QStringLiteral("-j"), QStringLiteral("2")}
                         + convertArguments(out, QStringLiteral("avi")) + inputs);
    QVERIFY(killed.waitForStarted());
    QList<qint64> transcoders;
    const auto twoConverting = [&] {
        transcoders.clear();
        for (const qint64 pid : childrenOf(killed.processId())) {
            if (isConversion(pid))
                transcoders.append(pid);
        }
        return transcoders.size() == 2 && partialsIn(out).size() == 2;
    };
    QTRY_VERIFY_WITH_TIMEOUT(twoConverting(), 60000);
    ::kill(static_cast<pid_t>(killed.processId()), SIGKILL);
    QVERIFY(killed.waitForFinished(10000));
    QCOMPARE(killed.exitStatus(), QProcess::CrashExit);

    QDeadlineTimer deadline(5000);
    for (const qint64 pid : std::as_const(transcoders)) {
        while (processRuns(pid) && !deadline.hasExpired())
            QTest::qWait(50);
        QVERIFY2(!processRuns(pid), qPrintable(QStringLiteral("ffmpeg %1 remains").arg(pid)));
    }
    const QStringList abandoned = partialsIn(out);
    QCOMPARE(abandoned.size(), 2);

    // The next batch into the folder (a long one, so it is still writing later) removes what
    // the dead one left as it starts its own.
    QProcess living;
    living.setStandardInputFile(QProcess::nullDevice());
    living.start(QStringLiteral(ZORVI_CONVERT_PROGRAM),
                 convertArguments(out, QStringLiteral("avi")) << inputs.at(2));
    QVERIFY(living.waitForStarted());
    const auto onlyItsOwn = [&] {
        const QStringList partials = partialsIn(out);
        return partials.size() == 1 && !abandoned.contains(partials.first());
    };
    QTRY_VERIFY_WITH_TIMEOUT(onlyItsOwn(), 30000);
    const QStringList livingPartial = partialsIn(out);

    // A batch while it writes leaves its file alone.
    const QString clip = m_dir->filePath(QStringLiteral("short.avi"));
    QVERIFY(TestSupport::makeClip(clip, 1.0));
    const Run next = runConvert(convertArguments(out, QStringLiteral("mp4")) << clip);
    QCOMPARE(next.exitCode, 0);
    if (living.state() == QProcess::Running)
        QCOMPARE(partialsIn(out), livingPartial);
    QVERIFY(living.waitForFinished(180000));
    QCOMPARE(living.exitCode(), 0);
    QCOMPARE(partialsIn(out), QStringList());
    const QStringList outputs = filesIn(out);
    QCOMPARE(outputs.size(), 2);
    for (const QString &output : outputs) {
        const QString streams = TestSupport::probe(out + QLatin1Char('/') + output);
        QVERIFY2(streams.contains(QLatin1String("codec_type=\"video\"")), qPrintable(streams));
    }
}

// Processes that know nothing of each other pick the same name in the same second; neither
// may replace what the other wrote.
void tst_ZorviConvert::twoProcessesNeverShareAName()
{
    ZORVI_REQUIRE_FFMPEG();
    const QString clip = m_dir->filePath(QStringLiteral("clip.wav"));
    QVERIFY(TestSupport::makeClip(clip, 0.3, false));
    const QString out = m_dir->filePath(QStringLiteral("out"));
    QSet<QString> reported;
    for (int round = 0; round < 20; ++round) {
        QProcess first;
        QProcess second;
        for (QProcess *process : {&first, &second}) {
            process->setStandardInputFile(QProcess::nullDevice());
            process->start(QStringLiteral(ZORVI_CONVERT_PROGRAM),
                           convertArguments(out, QStringLiteral("mp3")) << clip);
        }
        for (QProcess *process : {&first, &second}) {
            QVERIFY(process->waitForFinished(60000));
            QCOMPARE(process->exitCode(), 0);
            const auto finished
                    = eventsOf(events(QString::fromUtf8(process->readAllStandardOutput())),
                               QStringLiteral("finished"));
            QCOMPARE(finished.size(), 1);
            reported.insert(finished.first().value(QStringLiteral("output")).toString());
        }
    }
    // Forty outputs said, forty there: none replaced another.
    QCOMPARE(reported.size(), 40);
    const QStringList outputs = filesIn(out);
    QCOMPARE(outputs.size(), 40);
    for (const QString &output : outputs) {
        QVERIFY(reported.contains(out + QLatin1Char('/') + output));
        const QString streams = TestSupport::probe(out + QLatin1Char('/') + output);
        QVERIFY2(streams.contains(QLatin1String("codec_name=\"mp3\"")), qPrintable(streams));
    }
}

QTEST_GUILESS_MAIN(tst_ZorviConvert)
#include "tst_zorviconvert.moc"
