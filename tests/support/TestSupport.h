#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Points HOME and XDG_CONFIG_HOME at a fresh temporary folder for as long as it lives, so a
// test never reads or writes the real user's preferences or home folder.
class IsolatedHome
{
public:
    IsolatedHome();
    ~IsolatedHome();
    IsolatedHome(const IsolatedHome &) = delete;
    IsolatedHome &operator=(const IsolatedHome &) = delete;

    QString home() const { return m_dir.path(); }
    QString configHome() const { return m_dir.path() + QStringLiteral("/.config"); }
    QString preferencesFile() const;

private:
    QTemporaryDir m_dir;
    QByteArray m_oldHome;
    QByteArray m_oldConfig;
};

namespace TestSupport {

// The scripted stand-in for ffmpeg built beside the tests.
QString fakeTranscoder();
// A transcoder that starts and then never ends by itself (until SIGTERM), whatever its
// arguments: a pass that keeps running.
QString hangingTranscoder();
// Writes the stand-in's script for a probe (".probe") or a conversion (".convert") of input.
void writeScript(const QString &input, const QString &kind, const QStringList &lines);
// An empty input file at path (its folder made when missing) with the stand-in's scripts for
// its probe and its conversion; an empty script is left out. Returns path.
QString
scriptedInput(const QString &path, const QStringList &probe, const QStringList &convert = {});
// The argument lists the stand-in was called with for input, oldest first.
QList<QStringList> recordedCalls(const QString &input);

// The real ffmpeg and ffprobe; empty when missing.
QString realFfmpeg();
// A script in folder that runs the real ffmpeg reading its input at the input's own pace
// ("-readrate 1"), so that a conversion stays busy for the clip's length however fast the
// machine is. Empty when it could not be written.
QString realFfmpegAtNativeRate(const QString &folder);
QString realFfprobe();
// True when tests that need the real ffmpeg must fail rather than skip (in CI).
bool mustHaveFfmpeg();

// Runs ffmpeg synchronously (test set-up only); true on exit code 0.
bool runFfmpeg(const QStringList &arguments, QString *errors = nullptr);
// A short test clip made from ffmpeg's lavfi sources: a video with sound (avi, mp4, mkv...
// by the suffix of path) or, with video false, a tone.
bool makeClip(const QString &path,
              double seconds = 2.0,
              bool video = true,
              const QString &frameSize = QStringLiteral("160x120"));
// A raw H.264 stream (no container): readable, but with no duration for ffmpeg to report.
bool makeRawH264(const QString &path, double seconds);
// ffprobe's view of a file: "stream.codec_type=..." style lines (flat format).
QString probe(const QString &path);

} // namespace TestSupport

// In a test function: skip when ffmpeg is missing on a developer's machine, fail in CI.
#define ZORVI_REQUIRE_FFMPEG()                                                                     \
    do {                                                                                           \
        if (TestSupport::realFfmpeg().isEmpty()) {                                                 \
            if (TestSupport::mustHaveFfmpeg())                                                     \
                QFAIL("ffmpeg is required in CI but was not found");                               \
            QSKIP("ffmpeg not installed");                                                         \
        }                                                                                          \
    } while (false)
