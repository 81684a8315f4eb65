/*
 * Test helpers that give each test a throwaway home and a choice of transcoders. IsolatedHome
 * saves HOME and XDG_CONFIG_HOME, points both into its own temporary folder, and restores the
 * saved values when it is destroyed. The TestSupport functions return the path of a transcoder:
 * the built fake, a shell script that only sleeps, or a wrapper around the real ffmpeg. They also
 * lay out inputs with the ".probe" and ".convert" scripts the fake reads, and read back the
 * ".calls" record it appends. Clips are made and inspected by running the real ffmpeg and ffprobe
 * and waiting for them to finish.
 */
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

// Members are built in declaration order, so m_dir exists before the old values are saved and
// before home() is read in the body.
IsolatedHome::IsolatedHome()
    : m_oldHome(qgetenv("HOME"))
    , m_oldConfig(qgetenv("XDG_CONFIG_HOME"))
{
    // The .config folder is made before XDG_CONFIG_HOME points at it, so the settings layer always
    // finds an existing config folder.
    QDir(m_dir.path()).mkpath(QStringLiteral(".config"));
    qputenv("HOME", QFile::encodeName(home()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome()));
}

// Only the environment is restored here; the temporary folder itself goes when m_dir is destroyed
// after this body runs.
IsolatedHome::~IsolatedHome()
{
    qputenv("HOME", m_oldHome);
    qputenv("XDG_CONFIG_HOME", m_oldConfig);
}

QString IsolatedHome::preferencesFile() const
{
    return configHome() + QStringLiteral("/zorvi/zorvi-video-converter.conf");
}

namespace TestSupport {

QString fakeTranscoder()
{
    // The path comes from a compile-time definition.
    return QStringLiteral(ZORVI_FAKE_FFMPEG);
}

QString hangingTranscoder()
{
    // The static folder lasts until the test program exits, so the script is written on the first
    // call and reused by every later one.
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hanging-ffmpeg"));
    if (!QFileInfo::exists(path)) {
        QFile script(path);
        if (script.open(QIODevice::WriteOnly)) {
            // exec replaces the shell with sleep, so a SIGTERM sent to the started pid reaches
            // sleep itself and ends the pass.
            script.write("#!/bin/sh\nexec sleep 600\n");
            script.close();
            script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                  | QFileDevice::ExeOwner);
        }
    }
    return path;
}

void writeScript(const QString &input, const QString &kind, const QStringList &lines)
{
    QFile file(input + QLatin1Char('.') + kind);
    // Truncate lets a test rewrite a script between passes; qFatal stops the whole test program,
    // not just the test.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write a stand-in script");
    // The stream is declared after the file, so it is destroyed first and flushes its text before
    // the file closes.
    QTextStream out(&file);
    for (const QString &line : lines)
        out << line << '\n';
}

QString scriptedInput(const QString &path, const QStringList &probe, const QStringList &convert)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Opening for writing creates the input empty; a kind whose script list is empty gets no file,
    // so the fake exits 1 for that kind of call.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot make an input file");
    if (!probe.isEmpty())
        writeScript(path, QStringLiteral("probe"), probe);
    if (!convert.isEmpty())
        writeScript(path, QStringLiteral("convert"), convert);
    return path;
}

QList<QStringList> recordedCalls(const QString &input)
{
    QList<QStringList> calls;
    QFile file(input + QStringLiteral(".calls"));
    if (!file.open(QIODevice::ReadOnly))
        return calls;
    QStringList current;
    // Each "--" line closes one call and blank pieces are skipped. For example, "-i\na\n--\n-y\n"
    // gives one call ["-i", "a"], and the unfinished "-y" is dropped.
    for (const QByteArray &raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        if (line == QLatin1String("--")) {
            calls.append(current);
            current.clear();
        } else if (!raw.isEmpty()) {
            current.append(line);
        }
    }
    return calls;
}

QString realFfmpeg()
{
    return QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
}

QString realFfmpegAtNativeRate(const QString &folder)
{
    const QString script = folder + QStringLiteral("/ffmpeg-readrate");
    QFile file(script);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    // The ffmpeg path is single-quoted for the shell, and -readrate goes ahead of the caller's
    // arguments, so it applies to the first input they give.
    file.write("#!/bin/sh\nexec '" + realFfmpeg().toUtf8() + "' -readrate 1 \"$@\"\n");
    file.close();
    if (!file.setPermissions(file.permissions() | QFile::ExeOwner))
        return {};
    return script;
}

QString realFfprobe()
{
    return QStandardPaths::findExecutable(QStringLiteral("ffprobe"));
}

bool mustHaveFfmpeg()
{
    // Any non-empty CI variable counts.
    return !qEnvironmentVariableIsEmpty("CI");
}

bool runFfmpeg(const QStringList &arguments, QString *errors)
{
    QProcess process;
    // A null stdin plus -nostdin keeps ffmpeg from waiting on the terminal, and "-v error" leaves
    // only real errors in standard error.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(
            realFfmpeg(),
            QStringList{QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error")}
                    + arguments);
    process.waitForFinished(120000);
    if (errors)
        *errors = QString::fromLocal8Bit(process.readAllStandardError());
    // A crash or a nonzero exit both count as failure.
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool makeClip(const QString &path, double seconds, bool video, const QString &frameSize)
{
    // QString::number drops trailing zeros, so 2.0 becomes "2" and 0.5 stays "0.5".
    const QString duration = QString::number(seconds);
    QStringList args{QStringLiteral("-y"),
                     QStringLiteral("-f"),
                     QStringLiteral("lavfi"),
                     QStringLiteral("-i"),
                     QStringLiteral("sine=frequency=440:sample_rate=44100:duration=") + duration};
    if (video) {
        args << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
             << QStringLiteral("testsrc=size=") + frameSize + QStringLiteral(":rate=25:duration=")
                        + duration;
        // Input 0 is the sine tone and input 1 the test pattern; the maps put the video stream
        // first and the audio second.
        args << QStringLiteral("-map") << QStringLiteral("1:v") << QStringLiteral("-map")
             << QStringLiteral("0:a");
        args << QStringLiteral("-pix_fmt") << QStringLiteral("yuv420p");
    }
    // -ac 2 makes the mono sine stereo; ffmpeg picks the container from the suffix of path.
    args << QStringLiteral("-ac") << QStringLiteral("2") << path;
    return runFfmpeg(args);
}

bool makeRawH264(const QString &path, double seconds)
{
    return runFfmpeg(
            {QStringLiteral("-y"),
             QStringLiteral("-f"),
             QStringLiteral("lavfi"),
             QStringLiteral("-i"),
             QStringLiteral("testsrc=size=160x120:rate=25:duration=") + QString::number(seconds),
             QStringLiteral("-c:v"),
             QStringLiteral("libx264"),
             QStringLiteral("-f"),
             QStringLiteral("h264"),
             path});
}

QString probe(const QString &path)
{
    QProcess process;
    process.start(realFfprobe(),
                  {QStringLiteral("-v"),
                   QStringLiteral("error"),
                   QStringLiteral("-show_entries"),
                   QStringLiteral("format=format_name,bit_rate,duration:stream=codec_type,codec_"
                                  "name,channels,sample_rate,bit_rate,width,height,r_frame_rate"),
                   QStringLiteral("-of"),
                   QStringLiteral("flat"),
                   path});
    // Only standard output is returned, so a failed or timed-out probe yields an empty or partial
    // string.
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace TestSupport
