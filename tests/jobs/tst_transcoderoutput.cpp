/*
 * Checks the text readers that turn a transcoder's standard error into a duration, progress
 * figures, a percentage and final size statistics, and the byte-to-text decoding they run on. Each
 * reader is driven through a Qt data-driven table: the _data slot adds rows of input text and
 * expected values, and the matching slot fetches each row and compares. readDuration is fed a
 * growing concatenation of chunks, which pins down the exact chunk at which a duration first
 * becomes readable; the other readers take one whole text per row. The decodeChunk rows feed the
 * decoded text back into readDuration and readProgress, so those readers are also checked on
 * decoded output.
 */
#include "TranscoderOutput.h"

#include <QtTest>

#include <cmath>

using namespace TranscoderOutput;

// QtTest runs each _data slot first, then runs its plain slot once per row that slot added.
class TranscoderOutputTest : public QObject
{
    Q_OBJECT

private slots:
    void readDuration_data();
    void readDuration();
    void parseDuration_data();
    void parseDuration();
    void readProgress_data();
    void readProgress();
    void progressPercent_data();
    void progressPercent();
    void decodeChunk_data();
    void decodeChunk();
    void readFinalStatistics_data();
    void readFinalStatistics();
};

// A real probe's standard error up to its duration line (ffmpeg 5.1, an avi).
static const char ProbeHead[]
        = "ffmpeg version 5.1.6-0+deb12u1 Copyright (c) 2000-2024 the FFmpeg developers\n"
          "  built with gcc 12 (Debian 12.2.0-14)\n"
          "Input #0, avi, from '/in/clip.avi':\n"
          "  Metadata:\n"
          "    software        : Lavf59.27.100\n";

// The rows pin down when a duration counts as readable. It needs 22 characters, counted from the D
// of a case-sensitive "Duration:". The figure is the text up to the first comma, or up to the end
// of what is there.
void TranscoderOutputTest::readDuration_data()
{
    QTest::addColumn<QStringList>("chunks");
    QTest::addColumn<int>("completeAfter"); // index of the chunk that completes it; -1: never
    QTest::addColumn<QString>("duration");

    // Latin-1 conversion of a plain ASCII header, so the marker is preceded by real probe lines
    // that contain no duration.
    const QString head = QString::fromLatin1(ProbeHead);
    QTest::newRow("avi in one chunk")
            << QStringList{head
                           + QStringLiteral(
                                   "  Duration: 00:00:10.01, start: 0.000000, bitrate: 872 kb/s\n")}
            << 0 << QStringLiteral("00:00:10.01");
    QTest::newRow("wav, no start")
            << QStringList{QStringLiteral("  Duration: 00:00:10.00, bitrate: 1536 kb/s\n")} << 0
            << QStringLiteral("00:00:10.00");
    QTest::newRow("no duration known")
            << QStringList{QStringLiteral("  Duration: N/A, bitrate: N/A\n")} << 0
            << QStringLiteral("N/A");
    // After the first chunk only 14 characters follow the marker's start, so nothing may be
    // reported until the rest of the figure arrives.
    QTest::newRow("split inside the figure")
            << QStringList{QStringLiteral("Duration: 00:0"),
                           QStringLiteral("3:25.40, start: 0.000000")}
            << 1 << QStringLiteral("00:03:25.40");
    // The marker itself is split: "  Dura" alone must not match, and the joined text must.
    QTest::newRow("split inside the marker")
            << QStringList{head + QStringLiteral("  Dura"),
                           QStringLiteral("tion: 00:01:00.00, start: 0.0")}
            << 1 << QStringLiteral("00:01:00.00");
    // "Duration: 00:03:25.40" is 21 characters, so the lone comma, as the 22nd, is what completes
    // it. The later " start" must leave the answer unchanged.
    QTest::newRow("comma arrives alone") << QStringList{QStringLiteral("Duration: 00:03:25.40"),
                                                        QStringLiteral(","),
                                                        QStringLiteral(" start")}
                                         << 1 << QStringLiteral("00:03:25.40");
    // Exactly 21 characters and no more input, so the expected chunk is -1: it is never complete.
    QTest::newRow("21 characters are not enough")
            << QStringList{QStringLiteral("Duration: 00:03:25.40")} << -1 << QString();
    // A comma has already closed "N/A", yet "Duration: N/A, start:" is only 21 characters long
    // from the marker, so the length rule still holds it back.
    QTest::newRow("N/A with 21 characters")
            << QStringList{QStringLiteral("  Duration: N/A, start:")} << -1 << QString();
    QTest::newRow("N/A completed by the 22nd character")
            << QStringList{QStringLiteral("  Duration: N/A, start:"), QStringLiteral(" ")} << 1
            << QStringLiteral("N/A");
    // An immediately called lambda splits the line into one-character chunks. Index 21 brings the
    // 22nd character, which is the comma after 00:00:02.00.
    QTest::newRow("byte by byte") << [] {
        QStringList bytes;
        for (const QChar c : QStringLiteral("Duration: 00:00:02.00, start: 0"))
            bytes.append(QString(c));
        return bytes;
    }() << 21 << QStringLiteral("00:00:02.00");
    // Input the transcoder rejects has no marker, so no duration ever appears.
    QTest::newRow("unreadable input")
            << QStringList{head,
                           QStringLiteral(
                                   "/in/clip.avi: Invalid data found when processing input\n")}
            << -1 << QString();
    // When the marker occurs twice, the first occurrence wins.
    QTest::newRow("first of two") << QStringList{QStringLiteral(
            "  Duration: 00:00:01.00, start: 0.0\n"
            "  Duration: 00:00:02.00, start: 0.0\n")}
                                  << 0 << QStringLiteral("00:00:01.00");
    QTest::newRow("lower case is not the marker")
            << QStringList{QStringLiteral("duration: 00:00:01.00, start: 0.000000")} << -1
            << QString();
    // "Duration: 100:00:00.00" reaches 22 characters without a comma, so it completes and the
    // figure runs to the end of the text.
    QTest::newRow("three-digit hours, no comma")
            << QStringList{QStringLiteral("Duration: 100:00:00.00")} << 0
            << QStringLiteral("100:00:00.00");
}

// Rebuilds the stream the way the reader sees it, one chunk appended at a time, and checks after
// every chunk. The duration must be absent before completeAfter, and always absent when
// completeAfter is -1. From that chunk on it must be present and equal, so a later chunk may
// neither change nor lose it.
void TranscoderOutputTest::readDuration()
{
    QFETCH(QStringList, chunks);
    QFETCH(int, completeAfter);
    QFETCH(QString, duration);

    QString accumulated;
    for (int i = 0; i < chunks.size(); ++i) {
        accumulated += chunks.at(i);
        const std::optional<QString> found = TranscoderOutput::readDuration(accumulated);
        if (completeAfter < 0 || i < completeAfter) {
            QVERIFY2(!found, qPrintable(QStringLiteral("complete after chunk %1").arg(i)));
        } else {
            QVERIFY2(found, qPrintable(QStringLiteral("incomplete after chunk %1").arg(i)));
            QCOMPARE(*found, duration);
        }
    }
}

// The input starts at the marker. Blanks after the colon are skipped, the figure ends at the first
// comma or at the end, and an empty figure gives an empty string.
void TranscoderOutputTest::parseDuration_data()
{
    QTest::addColumn<QString>("rest");
    QTest::addColumn<QString>("duration");

    QTest::newRow("full entry") << QStringLiteral(
            "Duration: 00:03:25.40, start: 0.000000, bitrate: 128 kb/s")
                                << QStringLiteral("00:03:25.40");
    QTest::newRow("N/A") << QStringLiteral("Duration: N/A, start: 0.000000, bitrate: N/A")
                         << QStringLiteral("N/A");
    QTest::newRow("no comma: the whole rest")
            << QStringLiteral("Duration: 100:00:00.00") << QStringLiteral("100:00:00.00");
    QTest::newRow("two blanks") << QStringLiteral("Duration:  00:00:01.00, start")
                                << QStringLiteral("00:00:01.00");
    QTest::newRow("empty figure") << QStringLiteral("Duration: , start") << QString();
}

void TranscoderOutputTest::parseDuration()
{
    QFETCH(QString, rest);
    QFETCH(QString, duration);
    QCOMPARE(TranscoderOutput::parseDuration(rest), duration);
}

// The reader uses the first "time=" in a chunk and needs at least six characters after it. The
// figure is read up to the next blank, line end or chunk end; seconds keeps the fraction and
// wholeSeconds drops it. N/A, a negative time or a blank right after the marker still count as
// found, with both values 0.
void TranscoderOutputTest::readProgress_data()
{
    QTest::addColumn<QString>("chunk");
    QTest::addColumn<bool>("found");
    QTest::addColumn<int>("wholeSeconds");
    QTest::addColumn<double>("seconds");

    QTest::newRow("video progress line") << QStringLiteral(
            "frame=  179 fps=176 q=13.0 size=     768kB time=00:00:07.17 bitrate= 876.9kbits/s "
            "speed=7.04x    \r") << true << 7
                                         << 7.17;
    QTest::newRow("audio-only progress line") << QStringLiteral(
            "size=     236kB time=00:00:10.00 bitrate= 193.0kbits/s speed=71.5x    \n")
                                              << true << 10 << 10.0;
    // 00:01:42.50 is 1×60 + 42.5 = 102.5 seconds, so 102 whole seconds.
    QTest::newRow("clock figure") << QStringLiteral("time=00:01:42.50 ") << true << 102 << 102.5;
    QTest::newRow("hours") << QStringLiteral("time=01:00:01.00 bitrate") << true << 3601 << 3601.0;
    QTest::newRow("plain seconds") << QStringLiteral("time=102.50 ") << true << 102 << 102.5;
    QTest::newRow("negative") << QStringLiteral("time=-00:00:00.07 bitrate=N/A") << true << 0
                              << 0.0;
    QTest::newRow("N/A") << QStringLiteral("size=       0kB time=N/A bitrate=N/A speed=N/A    \r")
                         << true << 0 << 0.0;
    QTest::newRow("blank right behind") << QStringLiteral("time= 00:00:05.00 ") << true << 0 << 0.0;
    // "time=5.00 " leaves five characters after the marker, one too few. The eleven-character row
    // adds one blank and is read as 5.
    QTest::newRow("ten characters") << QStringLiteral("size= 1kB time=5.00 ") << false << 0 << 0.0;
    QTest::newRow("nothing behind") << QStringLiteral("size= 1kB time=5.00") << false << 0 << 0.0;
    QTest::newRow("eleven characters") << QStringLiteral("time=5.00  ") << true << 5 << 5.0;
    QTest::newRow("no progress") << QStringLiteral(
            "Stream mapping:\n  Stream #0:0 -> #0:0 (mpeg4 (native))\n")
                                 << false << 0 << 0.0;
    // Later lines in the same chunk are newer, but the expected answer is the first line's 1
    // second.
    QTest::newRow("several lines: the first") << QStringLiteral(
            "size=  1kB time=00:00:01.00 bitrate=1.0kbits/s\rsize=  2kB time=00:00:02.00 "
            "bitrate=1.0kbits/s\rsize=  3kB time=00:00:03.00 bitrate=1.0kbits/s\r")
                                              << true << 1 << 1.0;
    QTest::newRow("figure cut by the end of the chunk")
            << QStringLiteral("frame=   50 fps=0.0 q=2.0 size=  256kB time=00:00:02.0") << true << 2
            << 2.0;
    // A figure cut inside the seconds is read as it stands: "00:01:4" is one minute and four
    // seconds, so 64.
    QTest::newRow("cut inside the seconds")
            << QStringLiteral("size= 9kB time=00:01:4") << true << 64 << 64.0;
    // A warning joined in front by \r does not hide the progress line that follows it.
    QTest::newRow("warning glued in front")
            << QStringLiteral("[mp2 @ 0x5581] Queue input is backward in time\rsize=  64kB "
                              "time=00:00:03.50 bitrate\r")
            << true << 3 << 3.5;
    QTest::newRow("figure ends at the line end")
            << QStringLiteral("size= 1kB time=00:00:04.00\rsize=") << true << 4 << 4.0;
}

// Values are compared only when a progress is expected. QCOMPARE on doubles is Qt's fuzzy
// comparison.
void TranscoderOutputTest::readProgress()
{
    QFETCH(QString, chunk);
    QFETCH(bool, found);
    QFETCH(int, wholeSeconds);
    QFETCH(double, seconds);

    const std::optional<Progress> progress = TranscoderOutput::readProgress(chunk);
    QCOMPARE(progress.has_value(), found);
    if (!found)
        return;
    QCOMPARE(progress->wholeSeconds, wholeSeconds);
    QCOMPARE(progress->seconds, seconds);
}

// The percentage is wholeSeconds over timeValue, times 100; for example 102/205 gives 49.756…, and
// 30.4 seconds still gives 25. When timeValue is 0, it falls back to seconds over the parsed
// duration text, so 0.2 of 00:00:00.40 gives 50. Results are capped at 100. A zero, N/A or empty
// duration gives 0.
void TranscoderOutputTest::progressPercent_data()
{
    QTest::addColumn<int>("wholeSeconds");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<int>("timeValue");
    QTest::addColumn<QString>("duration");
    QTest::addColumn<double>("percent");

    QTest::newRow("30 of 120") << 30 << 30.4 << 120 << QStringLiteral("00:02:00.00") << 25.0;
    QTest::newRow("102 of 205") << 102 << 102.5 << 205 << QStringLiteral("00:03:25.40")
                                << 49.75609756097561;
    QTest::newRow("start") << 0 << 0.0 << 205 << QStringLiteral("00:03:25.40") << 0.0;
    QTest::newRow("past the end") << 130 << 130.0 << 120 << QStringLiteral("00:02:00.00") << 100.0;
    QTest::newRow("under a second") << 0 << 0.2 << 0 << QStringLiteral("00:00:00.40") << 50.0;
    QTest::newRow("under a second, past it")
            << 0 << 0.6 << 0 << QStringLiteral("00:00:00.40") << 100.0;
    QTest::newRow("zero length") << 0 << 0.0 << 0 << QStringLiteral("00:00:00.00") << 0.0;
    QTest::newRow("zero length, progress seen")
            << 3 << 3.0 << 0 << QStringLiteral("00:00:00.00") << 0.0;
    QTest::newRow("unknown length") << 3 << 3.0 << 0 << QStringLiteral("N/A") << 0.0;
    QTest::newRow("no duration text") << 3 << 3.0 << 0 << QString() << 0.0;
}

// Finiteness is checked first, so a division by zero fails on its own instead of showing up as a
// mismatched number.
void TranscoderOutputTest::progressPercent()
{
    QFETCH(int, wholeSeconds);
    QFETCH(double, seconds);
    QFETCH(int, timeValue);
    QFETCH(QString, duration);
    QFETCH(double, percent);

    Progress progress;
    progress.wholeSeconds = wholeSeconds;
    progress.seconds = seconds;
    const double result = TranscoderOutput::progressPercent(progress, timeValue, duration);
    QVERIFY(std::isfinite(result));
    QCOMPARE(result, percent);
}

// Each row gives raw bytes and the ASCII text that must come through decoding. A split multi-byte
// sequence, stray bytes and a NUL only need to leave that ASCII intact.
void TranscoderOutputTest::decodeChunk_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("ascii"); // the ASCII part that must come through intact

    QTest::newRow("ASCII") << QByteArray("  Duration: 00:00:10.01, start: 0.000000\n")
                           << QStringLiteral("  Duration: 00:00:10.01, start: 0.000000\n");
    QTest::newRow("UTF-8 name") << QByteArray(
            "Input #0, avi, from '/in/caf\xC3\xA9.avi':\n  Duration: 00:00:01.00, ")
                                << QStringLiteral("  Duration: 00:00:01.00, ");
    QTest::newRow("sequence cut by the chunk")
            << QByteArray("time=00:00:01.00 x\xC3") << QStringLiteral("time=00:00:01.00 x");
    QTest::newRow("its second half")
            << QByteArray("\xA9 time=00:00:02.00 ") << QStringLiteral(" time=00:00:02.00 ");
    QTest::newRow("stray bytes") << QByteArray("\xFF\xFE\x80 Duration: N/A, bitrate: N/A")
                                 << QStringLiteral(" Duration: N/A, bitrate: N/A");
    // The explicit length 21 keeps the NUL and everything after it; the C-string constructor would
    // stop at the NUL.
    QTest::newRow("NUL inside") << QByteArray("a\0b time=00:00:03.00 ", 21)
                                << QStringLiteral("b time=00:00:03.00 ");
}

// Besides length and content, the decoded text must still feed the readers: a row carrying a
// marker must make readDuration or readProgress succeed on it.
void TranscoderOutputTest::decodeChunk()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, ascii);

    const QString text = TranscoderOutput::decodeChunk(bytes);
    // Never rejected: one character per byte, so a chunk's length is never 0 by decoding.
    QCOMPARE(text.size(), bytes.size());
    QVERIFY(text.contains(ascii));
    if (ascii.contains(QStringLiteral("Duration:")))
        QVERIFY(TranscoderOutput::readDuration(text).has_value());
    if (ascii.contains(QStringLiteral("time=")))
        QVERIFY(TranscoderOutput::readProgress(text).has_value());
}

// The end of real runs of ffmpeg 5.1 with the options conversions are launched with.
static const char OneFrameEnd[]
        = "frame=    1 fps=0.0 q=0.0 size=       0kB time=00:00:00.00 bitrate=N/A speed=   0x    \r"
          "frame=    1 fps=0.0 q=4.4 Lsize=      10kB time=00:00:00.00 bitrate=7447272.7kbits/s "
          "speed=3.09e-05x    \n"
          "video:8kB audio:0kB subtitle:0kB other streams:0kB global headers:0kB muxing "
          "overhead: 20.032822%\n";
// Ending of a run that wrote only a few audio samples: every size shows as 0kB, while the overhead
// is still a figure.
static const char NineSamplesEnd[]
        = "size=       0kB time=00:00:00.00 bitrate=N/A speed=N/A    \r"
          "size=       0kB time=00:00:00.00 bitrate=N/A speed=   0x    \n"
          "video:0kB audio:0kB subtitle:0kB other streams:0kB global headers:0kB muxing "
          "overhead: 216.666672%\n";
// Ending of a run that encoded nothing: zero sizes, an unknown overhead and the notice that the
// output is empty.
static const char NothingEnd[]
        = "size=       6kB time=00:00:00.00 bitrate=N/A speed=   0x    \n"
          "video:0kB audio:0kB subtitle:0kB other streams:0kB global headers:0kB muxing "
          "overhead: unknown\n"
          "Output file is empty, nothing was encoded (check -ss / -t / -frames parameters if "
          "used)\n";

// Only the last complete statistics line counts: it starts with "video:" and ends in \n or \r\n.
// It gives the video and audio sizes in kB, and whether the overhead is a figure rather than
// "unknown". wroteMedia is checked per row against these.
void TranscoderOutputTest::readFinalStatistics_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("found");
    QTest::addColumn<double>("videoKiloBytes");
    QTest::addColumn<double>("audioKiloBytes");
    QTest::addColumn<bool>("overheadKnown");
    QTest::addColumn<bool>("wroteMedia");

    const QString oneFrame = QString::fromLatin1(OneFrameEnd);
    const QString nineSamples = QString::fromLatin1(NineSamplesEnd);
    const QString nothing = QString::fromLatin1(NothingEnd);
    // Even with all sizes at 0kB, a known overhead with no subtitle data is expected to mean media
    // was written.
    QTest::newRow("one frame at 0 s") << oneFrame << true << 8.0 << 0.0 << true << true;
    QTest::newRow("nine samples, under a kB") << nineSamples << true << 0.0 << 0.0 << true << true;
    QTest::newRow("nothing encoded") << nothing << true << 0.0 << 0.0 << false << false;
    // AAC's two bytes of global headers keep ffmpeg from saying the output is empty.
    QTest::newRow("nothing, aac headers only")
            << QStringLiteral("video:0kB audio:0kB subtitle:0kB other streams:0kB global "
                              "headers:0kB muxing overhead: unknown\n[aac @ 0x5] Qavg: nan\n")
            << true << 0.0 << 0.0 << false << false;
    // Encoded and never muxed (a DV muxer waiting for sound): the sizes still count; whether
    // the file holds it is the file's size to tell.
    QTest::newRow("encoded, overhead unknown")
            << QStringLiteral("video:141kB audio:0kB subtitle:0kB other streams:0kB global "
                              "headers:0kB muxing overhead: unknown\n")
            << true << 141.0 << 0.0 << false << true;
    // Subtitle data alone is expected not to count as media, even though the overhead is known.
    QTest::newRow("subtitles only")
            << QStringLiteral("video:0kB audio:0kB subtitle:1kB other streams:0kB global "
                              "headers:0kB muxing overhead: 3.5%\n")
            << true << 0.0 << 0.0 << true << false;
    // replace modifies its object, so the const oneFrame is copied first.
    QTest::newRow("windows line end")
            << QString(oneFrame).replace(QStringLiteral("\n"), QStringLiteral("\r\n")) << true
            << 8.0 << 0.0 << true << true;
    // An earlier statistics line with an unknown overhead is overridden by the later one.
    QTest::newRow("the last of two")
            << QStringLiteral("video:0kB audio:0kB subtitle:0kB other streams:0kB global "
                              "headers:0kB muxing overhead: unknown\n")
                       + oneFrame
            << true << 8.0 << 0.0 << true << true;
    // Cut before its line ends: the figure may still be growing.
    QTest::newRow("cut inside the overhead")
            << oneFrame.left(oneFrame.indexOf(QStringLiteral("20.03")) + 3) << false << 0.0 << 0.0
            << false << false;
    // chopped(1) drops only the final \n, which leaves the statistics line with no line end.
    QTest::newRow("cut before the line end")
            << oneFrame.chopped(1) << false << 0.0 << 0.0 << false << false;
    // Cut right after "aud", so even the sizes are incomplete.
    QTest::newRow("cut inside the sizes")
            << oneFrame.left(oneFrame.indexOf(QStringLiteral("audio:")) + 3) << false << 0.0 << 0.0
            << false << false;
    // "unkn" is not yet "unknown", so the line is not read at all.
    QTest::newRow("unknown cut to unkn")
            << nothing.left(nothing.indexOf(QStringLiteral("unknown")) + 4) << false << 0.0 << 0.0
            << false << false;
    // Its start cut off (the kept end of a long output) is no statistics line.
    QTest::newRow("start cut off") << oneFrame.mid(oneFrame.indexOf(QStringLiteral("ideo:")))
                                   << false << 0.0 << 0.0 << false << false;
    // Only the progress lines in front of "video:", so there is no statistics line to find.
    QTest::newRow("progress only")
            << QString::fromLatin1(OneFrameEnd)
                       .left(QString::fromLatin1(OneFrameEnd).indexOf(QStringLiteral("video:")))
            << false << 0.0 << 0.0 << false << false;
}

// wroteMedia is a method of the result, judged from the fields compared just before it.
void TranscoderOutputTest::readFinalStatistics()
{
    QFETCH(QString, text);
    QFETCH(bool, found);
    QFETCH(double, videoKiloBytes);
    QFETCH(double, audioKiloBytes);
    QFETCH(bool, overheadKnown);
    QFETCH(bool, wroteMedia);

    const auto statistics = TranscoderOutput::readFinalStatistics(text);
    QCOMPARE(statistics.has_value(), found);
    if (!found)
        return;
    QCOMPARE(statistics->videoKiloBytes, videoKiloBytes);
    QCOMPARE(statistics->audioKiloBytes, audioKiloBytes);
    QCOMPARE(statistics->overheadKnown, overheadKnown);
    QCOMPARE(statistics->wroteMedia(), wroteMedia);
}

// Runs the slots under a QCoreApplication. The .moc include that follows supplies the meta-object
// code for the Q_OBJECT class defined in this .cpp.
QTEST_GUILESS_MAIN(TranscoderOutputTest)
#include "tst_transcoderoutput.moc"
