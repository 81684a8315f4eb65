// The error lines kept from a run's standard error, and the plain reason picked from them:
// rows of real ffmpeg output (made here with the real ffmpeg) and of captured text, each fed
// whole, byte by byte and cut at odd places.

#include "ErrorLog.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Splits the bytes into consecutive pieces of size bytes, the last one shorter. For example, 10
// bytes at size 7 give pieces of 7 and 3. Empty input gives no pieces. Size must be above zero, or
// i never advances.
QList<QByteArray> cutEvery(const QByteArray &bytes, qsizetype size)
{
    QList<QByteArray> chunks;
    for (qsizetype i = 0; i < bytes.size(); i += size)
        chunks.append(bytes.mid(i, size));
    return chunks;
}

// Splits the bytes at pseudo-random places. The generator is seeded, so a failing row repeats the
// same cuts on every run. The cuts match neither line ends nor character boundaries.
QList<QByteArray> cutAtRandom(const QByteArray &bytes, quint32 seed)
{
    QRandomGenerator random(seed);
    QList<QByteArray> chunks;
    qsizetype i = 0;
    while (i < bytes.size()) {
        // bounded(300) yields 0 to 299, so pieces are 1 to 300 bytes long. A piece is never empty,
        // so the loop always moves forward, and mid() clips the last piece at the end of the
        // bytes.
        const qsizetype size = 1 + random.bounded(300);
        chunks.append(bytes.mid(i, size));
        i += size;
    }
    return chunks;
}

// Runs a fresh log over one set of pieces. The paths are given before any byte arrives. finish()
// ends the stream, and the "last line without its end" row needs it to deliver a final line that
// has no line break.
ErrorLog fed(const QList<QByteArray> &chunks, const QString &input, const QString &output)
{
    ErrorLog log;
    log.setPaths(input, output);
    for (const QByteArray &chunk : chunks)
        log.feed(chunk);
    log.finish();
    return log;
}

} // namespace

// The test slots run in declaration order, and each slot with a _data companion runs once per row
// that the companion adds.
class ErrorLogTest : public QObject
{
    Q_OBJECT

private slots:
    // Builds the clip that realFfmpeg rows with an empty input convert from, once for the whole
    // test.
    void initTestCase();
    void realFfmpeg_data();
    void realFfmpeg();
    void captured_data();
    void captured();
    void bounded();
    void isErrorLine_data();
    void isErrorLine();

private:
    // The assertions shared by realFfmpeg and captured: the same result however the bytes are cut,
    // the expected reason, the kept text, the line cap, and no noise lines.
    void check(const QByteArray &errors,
               const QString &input,
               const QString &output,
               const QString &reason,
               const QStringList &mustKeep);

    // Lives as long as the test object. It holds the clip, every relative output and notes.avi.
    QTemporaryDir m_dir;
    // Left empty when no real ffmpeg is found.
    QString m_clip;
};

void ErrorLogTest::initTestCase()
{
    // Without a real ffmpeg no clip is made and m_clip stays empty.
    if (TestSupport::realFfmpeg().isEmpty())
        return;
    // The space and the accented letter in the name make ffmpeg's messages carry such a path into
    // the log.
    m_clip = m_dir.filePath(QStringLiteral("clip é.avi"));
    QString errors;
    // Two lavfi sources, a half-second 440 Hz sine and a 160x120 test pattern at 25 fps, become a
    // stereo PCM and mpeg4 AVI. On failure the message shows ffmpeg's own error text.
    QVERIFY2(TestSupport::runFfmpeg({QStringLiteral("-f"),
                                     QStringLiteral("lavfi"),
                                     QStringLiteral("-i"),
                                     QStringLiteral("sine=frequency=440:duration=0.5"),
                                     QStringLiteral("-f"),
                                     QStringLiteral("lavfi"),
                                     QStringLiteral("-i"),
                                     QStringLiteral("testsrc=size=160x120:rate=25:duration=0.5"),
                                     QStringLiteral("-ac"),
                                     QStringLiteral("2"),
                                     QStringLiteral("-pix_fmt"),
                                     QStringLiteral("yuv420p"),
                                     QStringLiteral("-c:v"),
                                     QStringLiteral("mpeg4"),
                                     QStringLiteral("-c:a"),
                                     QStringLiteral("pcm_s16le"),
                                     QStringLiteral("-y"),
                                     m_clip},
                                    &errors),
             qPrintable(errors));
}

// The same lines whatever the chunks, and the reason expected.
void ErrorLogTest::check(const QByteArray &errors,
                         const QString &input,
                         const QString &output,
                         const QString &reason,
                         const QStringList &mustKeep)
{
    // The log fed in one piece is the reference that every other way of cutting must match.
    const ErrorLog whole = fed({errors}, input, output);
    // One byte at a time cuts every line and every multi-byte UTF-8 character apart.
    QCOMPARE(fed(cutEvery(errors, 1), input, output).lines(), whole.lines());
    // Seven-byte pieces put the cuts at places unrelated to line ends.
    QCOMPARE(fed(cutEvery(errors, 7), input, output).lines(), whole.lines());
    // Seeds 1 to 5 are fixed, so these five cuttings are the same on every run.
    for (quint32 seed = 1; seed <= 5; ++seed)
        QCOMPARE(fed(cutAtRandom(errors, seed), input, output).lines(), whole.lines());
    // The reason also reads the input's streams, which come in cut lines too.
    QCOMPARE(fed(cutEvery(errors, 1), input, output).reason(), whole.reason());
    // inputStreams() must not depend on the cutting either, since the reason is built from it.
    QCOMPARE(fed(cutAtRandom(errors, 3), input, output).inputStreams(), whole.inputStreams());

    // An empty expected reason means the log must offer none. On a mismatch, the message prints
    // the kept text the reason came from.
    QVERIFY2(whole.reason() == reason,
             qPrintable(
                     QStringLiteral("reason \"%1\" from:\n%2").arg(whole.reason(), whole.text())));
    // Each entry only has to occur somewhere in the text, so a part of a line is enough.
    for (const QString &line : mustKeep)
        QVERIFY2(whole.text().contains(line), qPrintable(whole.text()));
    // The line cap holds for every row, real or captured.
    QVERIFY(whole.lines().size() <= ErrorLog::MaxLines);
    // No kept line may be progress, the banner, an input or output header, or an indented dump.
    // These are the same kinds the isErrorLine rows reject.
    for (const QString &line : whole.lines()) {
        QVERIFY2(!line.startsWith(QLatin1String("frame="))
                         && !line.startsWith(QLatin1String("size="))
                         && !line.startsWith(QLatin1String("ffmpeg version"))
                         && !line.startsWith(QLatin1String("Input #"))
                         && !line.startsWith(QLatin1String("Output #"))
                         && !line.startsWith(QLatin1Char(' ')),
                 qPrintable(line));
    }
}

void ErrorLogTest::realFfmpeg_data()
{
    // Options go after the input, so ffmpeg applies them to the output.
    QTest::addColumn<QStringList>("options"); // between the input and the output
    QTest::addColumn<QString>("output");      // relative to the test folder, or absolute
    QTest::addColumn<QString>("input");       // empty: the clip
    // Empty: the log must offer no reason.
    QTest::addColumn<QString>("reason");
    // A single substring the kept text must hold. Empty means nothing is required.
    QTest::addColumn<QString>("kept");

    // Turns C strings into a QStringList, reading each as UTF-8.
    const auto o = [](std::initializer_list<const char *> texts) {
        QStringList list;
        for (const char *text : texts)
            list.append(QString::fromUtf8(text));
        return list;
    };
    // Six channels are asked of the mp3 encoder, which refuses the 5.1 layout.
    QTest::newRow("mp3 with 5.1") << o({"-acodec", "mp3", "-ac", "6", "-vn", "-f", "mp3"})
                                  << QStringLiteral("a.mp3") << QString()
                                  << QStringLiteral("MP3 cannot carry 5.1 channels")
                                  << QStringLiteral(
                                             "Specified channel layout '5.1' is not supported");
    // mp2 at 192 kb/s with a 22050 Hz sample rate. The reason leaves out the rate itself.
    QTest::newRow("mp2 192 at 22050")
            << o({"-acodec",
                  "mp2",
                  "-b:a",
                  "192k",
                  "-ar",
                  "22050",
                  "-vcodec",
                  "mpeg4",
                  "-f",
                  "avi"})
            << QStringLiteral("b.avi") << QString()
            << QStringLiteral("MP2 sound does not allow 192 kb/s at this sample rate")
            << QStringLiteral("bitrate 192 is not allowed in mp2");
    // An odd frame size for h264. The reason writes the size as 321*241, while ffmpeg writes
    // 321x241.
    QTest::newRow("3gp odd size")
            << o({"-acodec", "aac", "-vcodec", "h264", "-s", "321x241", "-f", "3gp"})
            << QStringLiteral("c.3gp") << QString()
            << QStringLiteral("H.264 video needs an even width and height, not 321*241")
            << QStringLiteral("width not divisible by 2 (321x241)");
    // mpeg1video at 15 fps, a rate the mpeg muxer path rejects.
    QTest::newRow("mpeg at 15 fps")
            << o({"-acodec", "mp2", "-vcodec", "mpeg1video", "-r", "15", "-f", "mpeg"})
            << QStringLiteral("d.mpeg") << QString()
            << QStringLiteral("MPEG video cannot run at 15 frames per second")
            << QStringLiteral("MPEG-1/2 does not support 15/1 fps");
    // 300 letters plus ".mp4" make a 304-character name, past the 255-byte name limit of common
    // Linux file systems.
    QTest::newRow("file name too long")
            << o({"-f", "mp4"}) << QString(300, QLatin1Char('n')) + QStringLiteral(".mp4")
            << QString() << QStringLiteral("File name too long")
            << QStringLiteral("File name too long");
    // /dev/full fails every write with "No space left on device". The absolute path is used as is
    // and not put in the test folder.
    QTest::newRow("disk full") << o({"-f", "mp4"}) << QStringLiteral("/dev/full") << QString()
                               << QStringLiteral("No space left on device")
                               << QStringLiteral("No space left on device");
    // notes.avi holds plain text, so using it as the input makes ffmpeg fail to read it. The kept
    // line starts with the input's name.
    QTest::newRow("text posing as a video")
            << o({"-f", "mp4"}) << QStringLiteral("e.mp4") << QStringLiteral("notes.avi")
            << QStringLiteral("Invalid data found when processing input")
            << QStringLiteral("notes.avi: Invalid data found when processing input");
    // gone.avi is never created in the test folder.
    QTest::newRow("input deleted")
            << o({"-f", "mp4"}) << QStringLiteral("f.mp4") << QStringLiteral("gone.avi")
            << QStringLiteral("The input file is gone (No such file or directory)")
            << QStringLiteral("gone.avi: No such file or directory");
    // The subfolder is never made. Only the tail of the kept line is required, since its start is
    // the full path.
    QTest::newRow("output folder missing")
            << o({"-f", "mp4"}) << QStringLiteral("no folder/g.mp4") << QString()
            << QStringLiteral("The output folder is missing (No such file or directory)")
            << QStringLiteral("g.mp4: No such file or directory");
    // Creating a file under /sys is refused, which gives "Permission denied" on opening the
    // output.
    QTest::newRow("output folder not writable")
            << o({"-f", "mp4"}) << QStringLiteral("/sys/zorvi-test.mp4") << QString()
            << QStringLiteral("The output folder cannot be written (Permission denied)")
            << QStringLiteral("Permission denied");
    // notes.avi is a plain file, so a path that goes through it fails with "Not a directory".
    QTest::newRow("output folder is a file")
            << o({"-f", "mp4"}) << QStringLiteral("notes.avi/h.mp4") << QString()
            << QStringLiteral("A part of the output folder's path is a file (Not a directory)")
            << QStringLiteral("Not a directory");
    // No options and no output: ffmpeg only reads the clip, and a log that says nothing wrong must
    // give no reason.
    QTest::newRow("a probe of a good file says nothing")
            << QStringList() << QString() << QString() << QString() << QString();
    // The aac encoder lowers the requested 320k and says so. The line is kept, but a run that
    // converted gives no reason.
    QTest::newRow("aac clamped, converted: nothing") << o(
            {"-acodec", "aac", "-b:a", "320k", "-ac", "1", "-ar", "22050", "-vn", "-f", "adts"})
                                                     << QStringLiteral("i.aac") << QString()
                                                     << QString()
                                                     << QStringLiteral("clamping to max");
    // A conversion that succeeds: nothing is required in the text and no reason is given.
    QTest::newRow("h264 converted: nothing")
            << o({"-acodec", "aac", "-vcodec", "h264", "-f", "3gp"}) << QStringLiteral("j.3gp")
            << QString() << QString() << QString();
}

void ErrorLogTest::realFfmpeg()
{
    ZORVI_REQUIRE_FFMPEG();
    QFETCH(QStringList, options);
    QFETCH(QString, output);
    QFETCH(QString, input);
    QFETCH(QString, reason);
    QFETCH(QString, kept);

    {
        // notes.avi is rewritten before every row, because rows 187 and 203 rely on it. The scope
        // closes the file before ffmpeg starts.
        QFile notes(m_dir.filePath(QStringLiteral("notes.avi")));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("not a video at all\n");
    }
    // An empty input means the clip made in initTestCase. A name is taken from the test folder.
    const QString inputPath = input.isEmpty() ? m_clip : m_dir.filePath(input);
    // Empty stays empty for the probe row, and an absolute path stays as given. Anything else goes
    // into the test folder.
    const QString outputPath = output.isEmpty() || output.startsWith(QLatin1Char('/'))
                                       ? output
                                       : m_dir.filePath(output);
    // -nostdin keeps ffmpeg from reading the terminal, which could stall a run.
    QStringList arguments{QStringLiteral("-nostdin"), QStringLiteral("-i"), inputPath};
    arguments << options;
    // -y lets an existing output be overwritten. A row with no output gets neither flag nor path.
    if (!outputPath.isEmpty())
        arguments << QStringLiteral("-y") << outputPath;
    QProcess ffmpeg;
    ffmpeg.start(TestSupport::realFfmpeg(), arguments);
    // Thirty seconds at most. The exit code is not checked, since only standard error is under
    // test.
    QVERIFY(ffmpeg.waitForFinished(30000));
    const QByteArray errors = ffmpeg.readAllStandardError();
    check(errors,
          inputPath,
          outputPath,
          reason,
          kept.isEmpty() ? QStringList() : QStringList{kept});
}

// Text that the rows above cannot make on every machine, and the awkward splits.
void ErrorLogTest::captured_data()
{
    // Each row holds bytes as ffmpeg writes them, so line ends, UTF-8 and cuts all pass through
    // the log.
    QTest::addColumn<QByteArray>("errors");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QStringList>("kept");

    // Banner, headers and indented dumps come before the error lines of several rows. None of them
    // may be kept.
    const QByteArray banner
            = "ffmpeg version 5.1.6-0+deb12u1 Copyright (c) 2000-2024 the FFmpeg developers\n"
              "  built with gcc 12 (Debian 12.2.0-14)\n"
              "  libavutil      57. 28.100 / 57. 28.100\n"
              "Input #0, avi, from '/in/clip.avi':\n"
              "  Duration: 00:00:10.01, start: 0.000000, bitrate: 872 kb/s\n"
              "  Stream #0:0: Video: mpeg4, yuv420p, 320x240, 25 fps\n"
              "Stream mapping:\n"
              "  Stream #0:0 -> #0:0 (mpeg4 (native) -> mpeg4 (native))\n"
              "Press [q] to stop, [?] for help\n"
              "Output #0, mp4, to '/out/clip.mp4.part':\n";
    // The progress lines end in a carriage return only. The error line after them must come out as
    // a line of its own, and "Read-only file system" gives the reason.
    QTest::newRow("read-only folder, mid-run")
            << banner
                       + "frame=   10 fps=0.0 q=2.0 size=       0kB time=00:00:00.36 bitrate=   "
                         "1.1kbits/s speed=N/A    \r"
                         "frame=   20 fps=0.0 q=2.0 size=     256kB time=00:00:00.76 bitrate=   "
                         "1.1kbits/s speed=1.5x    \r"
                         "[mp4 @ 0x5566] Error writing: Read-only file system\n"
                         "video:1kB audio:2kB subtitle:0kB other streams:0kB global headers:0kB "
                         "muxing overhead: 1%\n"
                         "Conversion failed!\n"
            << QStringLiteral("/in/clip.avi") << QStringLiteral("/out/clip.mp4.part")
            << QStringLiteral("The output folder is on a read-only disk")
            << QStringList{QStringLiteral("[mp4 @ 0x5566] Error writing: Read-only file system"),
                           QStringLiteral("Conversion failed!")};
    // A path with accented letters, given as UTF-8 bytes. Since it equals the input path, the
    // reason blames the input file.
    QTest::newRow("input unreadable")
            << QByteArray("/in/Vidéo d'été.avi: Permission denied\n")
            << QStringLiteral("/in/Vidéo d'été.avi") << QStringLiteral("/out/x.mp4")
            << QStringLiteral("The input file cannot be read (Permission denied)")
            << QStringList{QStringLiteral("/in/Vidéo d'été.avi: Permission denied")};
    // With no paths known, the reason is the bare system error.
    QTest::newRow("disk full while writing")
            << banner
                       + "frame=  179 fps=176 q=13.0 size=     768kB time=00:00:07.17 bitrate= "
                         "876.9kbits/s speed=7.04x    \r"
                         "av_interleaved_write_frame(): No space left on device\n"
                         "Error writing trailer of /out/clip.mp4.part: No space left on device\n"
                         "Conversion failed!\n"
            << QString() << QString() << QStringLiteral("No space left on device")
            << QStringList{QStringLiteral("av_interleaved_write_frame(): No space left on device")};
    // Option errors in an older wording. The value 5.1 that was refused appears in the reason.
    QTest::newRow("legacy forms") << QByteArray(
            "Expected int64 for ac but found 5.1\n"
            "Error parsing options for output file /out/x.mp3.\n"
            "Error opening output files: Invalid argument\n")
                                  << QString() << QString()
                                  << QStringLiteral("Channel count 5.1 not understood")
                                  << QStringList();
    // The encoder's name is taken from between the quotes.
    QTest::newRow("unknown encoder")
            << QByteArray("Unknown encoder 'libfdk_aac'\n") << QString() << QString()
            << QStringLiteral("This ffmpeg has no encoder libfdk_aac") << QStringList();
    // A line the log has no phrasing for gives its text without the bracketed prefix. For example,
    // "[matroska,webm @ 0x1] Something odd..." gives "Something odd: Error number -5 occurred".
    QTest::newRow("a generic error line is said as it is")
            << QByteArray("[matroska,webm @ 0x1] Something odd: Error number -5 occurred\n")
            << QString() << QString() << QStringLiteral("Something odd: Error number -5 occurred")
            << QStringList();
    // The line is kept, but it gives no reason.
    QTest::newRow("probe of a file without duration")
            << banner + "At least one output file must be specified\n"
            << QString() << QString() << QString()
            << QStringList{QStringLiteral("At least one output file must be specified")};
    // The path line has no line end, so only finish() delivers it. Its reason is the one expected,
    // not "Conversion failed!".
    QTest::newRow("last line without its end")
            << QByteArray("Conversion failed!\n/in/a.avi: No such file or directory")
            << QStringLiteral("/in/a.avi") << QString()
            << QStringLiteral("The input file is gone (No such file or directory)")
            << QStringList{QStringLiteral("/in/a.avi: No such file or directory")};
    // The carriage return before each line feed must leave neither an empty line nor a trailing
    // return, so the result equals the mp3 row's.
    QTest::newRow("windows line ends")
            << QByteArray("[libmp3lame @ 0x1] Specified channel layout '5.1' is not "
                          "supported\r\nConversion failed!\r\n")
            << QString() << QString() << QStringLiteral("MP3 cannot carry 5.1 channels")
            << QStringList();
    // Real ffmpeg 5.1 output, the banner left out.
    const QByteArray unknownAudio
            = "[wav @ 0x55a0] Estimating duration from bitrate, this may be inaccurate\n"
              "[wav @ 0x55a0] Could not find codec parameters for stream 0 (Audio: none "
              "(zz[0][0] / 0x7A7A), 8000 Hz, 1 channels, 128 kb/s): unknown codec\n"
              "Consider increasing the value for the 'analyzeduration' (0) and 'probesize' "
              "(5000000) options\n"
              "Guessed Channel Layout for Input Stream #0.0 : mono\n"
              "Input #0, wav, from '/in/unknown.wav':\n"
              "  Duration: 00:00:00.64, bitrate: 128 kb/s\n"
              "  Stream #0:0: Audio: none (zz[0][0] / 0x7A7A), 8000 Hz, mono, 128 kb/s\n"
              "Stream mapping:\n"
              "  Stream #0:0 -> #0:0 (? (?) -> mp3 (libmp3lame))\n"
              "Decoder (codec none) not found for input stream #0:0\n";
    // The decoder line names stream #0:0. The input's dump shows that stream as Audio, which picks
    // "audio" in the reason.
    QTest::newRow("unknown audio codec")
            << unknownAudio << QStringLiteral("/in/unknown.wav") << QString()
            << QStringLiteral("This ffmpeg cannot decode the input's audio (unknown codec)")
            << QStringList{QStringLiteral("Decoder (codec none) not found for input stream #0:0")};
    // The stream labels carry "(eng)" and "[0x1e0]" after the number, yet #0:1 must still be found
    // as the video stream.
    QTest::newRow("unknown video codec, second of two streams")
            << QByteArray("Input #0, avi, from '/in/v.avi':\n"
                          "  Stream #0:0(eng): Audio: pcm_s16le ([1][0][0][0] / 0x0001), 44100 "
                          "Hz, mono, s16, 705 kb/s\n"
                          "  Stream #0:1[0x1e0]: Video: none (ZZZZ / 0x5A5A5A5A), none, 160x120\n"
                          "Stream mapping:\n"
                          "Decoder (codec none) not found for input stream #0:1\r\n")
            << QString() << QString()
            << QStringLiteral("This ffmpeg cannot decode the input's video (unknown codec)")
            << QStringList();
    // With no dump, the stream's kind is unknown, so the reason says "a stream" and names the
    // codec from the decoder line.
    QTest::newRow("a codec known without its decoder, no stream dump")
            << QByteArray("Decoder (codec dnxuhd) not found for input stream #0:0\n") << QString()
            << QString()
            << QStringLiteral("This ffmpeg cannot decode a stream of the input (dnxuhd)")
            << QStringList();
    // The input lists only a video stream. The reason says there is no audio.
    const QByteArray videoOnly = "Input #0, avi, from '/in/video only.avi':\n"
                                 "  Duration: 00:00:01.00, start: 0.000000, bitrate: 281 kb/s\n"
                                 "  Stream #0:0: Video: mpeg4 (Simple Profile) (FMP4 / "
                                 "0x34504D46), yuv420p, 160x120 [SAR 1:1 DAR 4:3], 25 fps\n"
                                 "Output #0, wav, to '/out/video only.wav.part':\n"
                                 "Output file #0 does not contain any stream\n";
    QTest::newRow("video only into an audio format")
            << videoOnly << QString() << QString()
            << QStringLiteral("The input has no audio to convert")
            << QStringList{QStringLiteral("Output file #0 does not contain any stream")};
    // The output's own stream list is not the input's.
    QTest::newRow("only data in the input")
            << QByteArray("Input #0, mov,mp4,m4a,3gp,3g2,mj2, from '/in/t.mov':\n"
                          "  Stream #0:0[0x1](eng): Data: none (tmcd / 0x64636D74)\n"
                          "Output #0, mp4, to '/out/t.mp4.part':\n"
                          "  Stream #0:0: Video: mpeg4, yuv420p, 320x240\n"
                          "Output file #0 does not contain any stream\n")
            << QString() << QString() << QStringLiteral("The input holds no audio or video")
            << QStringList();
    // A stream marked "attached pic" does not count as video, so the flac with a cover holds
    // nothing to convert.
    QTest::newRow("a cover is no video")
            << QByteArray("Input #0, flac, from '/in/cover.flac':\n"
                          "  Stream #0:0: Video: mjpeg (Baseline), yuvj420p(pc), 600x600, 90k tbr, "
                          "90k tbn (attached pic)\n"
                          "Output file #0 does not contain any stream\n")
            << QString() << QString() << QStringLiteral("The input holds no audio or video")
            << QStringList();
    // ffmpeg's note that nothing was encoded gives its own reason. The summary line before it is
    // not kept.
    QTest::newRow("output file is empty")
            << QByteArray("video:0kB audio:0kB subtitle:0kB other streams:0kB global headers:0kB "
                          "muxing overhead: unknown\n"
                          "Output file is empty, nothing was encoded (check -ss / -t / -frames "
                          "parameters if used)\n")
            << QString() << QString()
            << QStringLiteral("The input holds no audio or video that could be converted")
            << QStringList();
    // Empty input: the cutting helpers give no pieces, so the log only finishes, with no lines and
    // no reason.
    QTest::newRow("nothing at all")
            << QByteArray() << QString() << QString() << QString() << QStringList();
}

void ErrorLogTest::captured()
{
    QFETCH(QByteArray, errors);
    QFETCH(QString, input);
    QFETCH(QString, output);
    QFETCH(QString, reason);
    QFETCH(QStringList, kept);
    // captured rows go through the same checks as real ones.
    check(errors, input, output, reason, kept);
}

// The last 20 lines, the last 8 KB: a flood keeps its end, a line that never ends cannot
// grow without bound.
void ErrorLogTest::bounded()
{
    // Fifty lines, each of a kind the log keeps.
    QByteArray flood;
    for (int i = 1; i <= 50; ++i)
        flood += "[h264 @ 0x1] error line " + QByteArray::number(i) + "\n";
    ErrorLog log;
    log.feed(flood);
    log.finish();
    QCOMPARE(log.lines().size(), ErrorLog::MaxLines);
    QCOMPARE(log.lines().first(), QStringLiteral("[h264 @ 0x1] error line 31"));
    QCOMPARE(log.lines().last(), QStringLiteral("[h264 @ 0x1] error line 50"));

    // Twenty lines of 1000 bytes are about 20 KB, far over MaxBytes, so the oldest lines are
    // dropped until the text fits.
    ErrorLog wide;
    const QByteArray line(1000, 'w');
    for (int i = 0; i < 20; ++i)
        wide.feed(line + "\n");
    wide.finish();
    // The byte cap counts the UTF-8 size of text().
    QVERIFY(wide.text().toUtf8().size() <= ErrorLog::MaxBytes);
    // Seven 1000-byte lines with their breaks come to about 7 KB, which fits within the 8 KB cap.
    QVERIFY(wide.lines().size() >= 7);

    // 32 pieces of 64 KiB make 2 MiB with no line end before the message.
    ErrorLog endless;
    const QByteArray chunk(64 * 1024, 'x');
    for (int i = 0; i < 32; ++i)
        endless.feed(chunk);
    endless.feed("/in/a.avi: Invalid data found when processing input");
    endless.finish();
    // All of it is one line, and only its end survives the cap. The end still holds the message
    // that gives the reason.
    QCOMPARE(endless.lines().size(), 1);
    QVERIFY(endless.text().toUtf8().size() <= ErrorLog::MaxBytes);
    QCOMPARE(endless.reason(), QStringLiteral("Invalid data found when processing input"));

    // A progress line far longer than the log is still known as one, however it arrives.
    const QByteArray progress
            = "frame=  179 fps=176 time=00:00:07.17 " + QByteArray(20000, ' ') + "speed=7x\n";
    // About 20 KB in a single piece, the line starting with "frame=".
    QVERIFY(fed({progress}, {}, {}).lines().isEmpty());
    // 1000-byte pieces of the 20046-byte line give 21 pieces. Which kind of line it is must be
    // decided from its start, however much of the middle the cap trims.
    QVERIFY(fed(cutEvery(progress, 1000), {}, {}).lines().isEmpty());

    // A character cut between two chunks comes out whole.
    ErrorLog accents;
    // In UTF-8, é is the two bytes 0xC3 0xA9, so cutting before the 0xA9 splits the letter between
    // the two pieces.
    const QByteArray name = QStringLiteral("/in/é.avi: No such file or directory\n").toUtf8();
    const qsizetype middle = name.indexOf('\xa9');
    accents.feed(name.left(middle));
    accents.feed(name.mid(middle));
    // The line ends in a line feed, so it is kept without finish().
    QCOMPARE(accents.lines(), QStringList{QStringLiteral("/in/é.avi: No such file or directory")});

    // clear() drops both the kept lines and the reason.
    accents.clear();
    QVERIFY(accents.lines().isEmpty());
    QCOMPARE(accents.reason(), QString());
}

// Each line is judged alone, with no log and no paths.
void ErrorLogTest::isErrorLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("kept");
    QTest::newRow("video progress")
            << QStringLiteral("frame=  179 fps=176 q=13.0 size=     768kB time=00:00:07.17 "
                              "bitrate= 876.9kbits/s speed=7.04x    ")
            << false;
    QTest::newRow("audio progress") << QStringLiteral(
            "size=     236kB time=00:00:10.00 bitrate= 193.0kbits/s speed=71.5x    ")
                                    << false;
    QTest::newRow("banner") << QStringLiteral("ffmpeg version 5.1.6 Copyright") << false;
    QTest::newRow("indented dump") << QStringLiteral("  Stream #0:0: Video: mpeg4") << false;
    // Only spaces: nothing to keep.
    QTest::newRow("blank") << QStringLiteral("   ") << false;
    // The closing totals after a run are not errors.
    QTest::newRow("summary") << QStringLiteral("video:17kB audio:3kB subtitle:0kB") << false;
    // A bracketed complaint from a codec.
    QTest::newRow("codec complaint")
            << QStringLiteral("[mp2 @ 0x5] bitrate 192 is not allowed in mp2") << true;
    // A path followed by a system error.
    QTest::newRow("path") << QStringLiteral("/x/a.avi: No such file or directory") << true;
    QTest::newRow("failure") << QStringLiteral("Conversion failed!") << true;
}

void ErrorLogTest::isErrorLine()
{
    QFETCH(QString, line);
    QFETCH(bool, kept);
    // isErrorLine is called on the class, with no log object.
    QCOMPARE(ErrorLog::isErrorLine(line), kept);
}

// The test runs under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(ErrorLogTest)
#include "tst_errorlog.moc"
