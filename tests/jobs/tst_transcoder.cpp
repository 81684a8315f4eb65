/*
 * Checks Transcoder's argument work without running anything. launchArguments turns a
 * ConversionJob into ffmpeg's command line, probeArguments builds the probe command, and locate
 * finds the ffmpeg executable. Jobs come from factory, which fills them from a format's factory
 * preset, and changed alters one copy per row. Expected lists are built by translatedVideo or
 * translatedAudio, then adjusted with withValue, replaced or hand-edited for each variant. The
 * locate tests rewrite PATH and may place a file at the bundled path, and cleanup restores both
 * after every test function.
 */
#include "ArgumentList.h"
#include "ConverterDatabase.h"
#include "Preset.h"
#include "TestSupport.h"
#include "Transcoder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The expected-list builders write "/in/clip.avi" themselves, so this default input and those
// literals must stay equal.
const QString In = QStringLiteral("/in/clip.avi");

QStringList strings(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *text : texts)
        list.append(QString::fromUtf8(text));
    return list;
}

// A conversion with a format's factory values, as the argument assembly builds it: the
// channel title cut to its count.
ConversionJob factory(const QString &suffix, const QString &output, const QString &input = In)
{
    // The preset is looked up by suffix. audioStream is left at its default; rows that need
    // another value set it through changed.
    const Preset preset = Preset::fromStored(ConverterDatabase::factoryPreset(suffix));
    ConversionJob job;
    job.inputPath = input;
    job.outputPath = output;
    job.suffix = suffix;
    job.audio = preset.audio();
    job.audio.channels = ArgumentList::getTrueChannelInfo(job.audio.channels);
    job.video = preset.video();
    return job;
}

// Takes the job by value, so one base job such as mp4 can feed several rows while staying
// unchanged itself.
ConversionJob changed(ConversionJob job, const std::function<void(ConversionJob &)> &change)
{
    change(job);
    return job;
}

// Replaces the element after the first occurrence of the option and asserts that the option is
// present. In video lists "-map" appears twice, so only the first one, the video map, is reached.
QStringList withValue(QStringList list, const char *option, const char *value)
{
    const qsizetype at = list.indexOf(QString::fromLatin1(option));
    Q_ASSERT(at >= 0);
    list[at + 1] = QString::fromLatin1(value);
    return list;
}

// The picture's filters the launch adds for a codec, frame rate and size ("320x240").
QString pictureFilters(const char *videoCodec, const char *rate, const char *size)
{
    const QString codec = QString::fromLatin1(videoCodec);
    const QStringList wh = QString::fromLatin1(size).split(QLatin1Char('x'));
    // Every picture chain starts by setting a missing or zero sample aspect ratio to 1, then
    // forces the frame rate.
    const QString head = QStringLiteral("setsar=sar='if(gt(sar,0),sar,1)':max=1000,fps=")
                         + QString::fromLatin1(rate);
    // MPEG-1 and MPEG-2 get an aspect-keeping fit: square pixels, then scale to fit inside the
    // size with even dimensions, then pad to the exact size. For "320x240" the chain ends with
    // scale=320:240:… and pad=320:240:-1:-1.
    if (codec == QLatin1String("mpeg1video") || codec == QLatin1String("mpeg2video"))
        return head
               + QStringLiteral(
                         ",scale='trunc(iw*sar/2)*2':ih,setsar=1,scale=%1:%2:force_original_"
                         "aspect_ratio=decrease:force_divisible_by=2,pad=%1:%2:-1:-1,setsar=1")
                         .arg(wh.at(0), wh.at(1));
    // Every other codec is stretched to the exact size, then its aspect ratio is set with a limit
    // of 255.
    return head + QStringLiteral(",scale=%1:%2,setsar=sar='sar':max=255").arg(wh.at(0), wh.at(1));
}

// Only these muxer names get "-map_chapters -1". Any other name, such as mp3 or 3gp, gets nothing
// and keeps the chapters.
QStringList chaptersDropped(const char *muxer)
{
    const QString name = QString::fromLatin1(muxer);
    if (QStringList{QStringLiteral("wav"),
                    QStringLiteral("avi"),
                    QStringLiteral("mpeg"),
                    QStringLiteral("vob"),
                    QStringLiteral("asf"),
                    QStringLiteral("mov"),
                    QStringLiteral("mp4"),
                    QStringLiteral("adts")}
                .contains(name))
        return strings({"-map_chapters", "-1"});
    return {};
}

QStringList translatedVideo(const char *audioCodec,
                            const char *videoCodec,
                            const char *muxer,
                            const QString &output,
                            const char *rate = "25",
                            const char *size = "320x240")
{
    // The capital V maps the first video stream but not attached pictures, and the trailing "?"
    // lets a source with no such stream still convert.
    QStringList list = strings({"-nostdin",
                                "-i",
                                "/in/clip.avi",
                                "-map",
                                "0:V:0?",
                                "-map",
                                "0:a:0?",
                                "-map_metadata:g",
                                "0:g"});
    list << chaptersDropped(muxer);
    // The defaults 25 and "320x240", and the fixed 192k, 1500k, 2 channels and 44100 Hz, match the
    // factory presets. Rows that differ pass their own rate and size or patch the list afterwards.
    list << strings({"-acodec",
                     audioCodec,
                     "-b:a",
                     "192k",
                     "-ac",
                     "2",
                     "-ar",
                     "44100",
                     "-vcodec",
                     videoCodec,
                     "-b:v",
                     "1500k",
                     "-r",
                     rate,
                     "-s",
                     size,
                     "-vf"});
    list << pictureFilters(videoCodec, rate, size);
    list << strings({"-y", "-f", muxer});
    list.append(output);
    return list;
}

QStringList translatedAudio(const char *audioCodec, const char *muxer, const QString &output)
{
    const bool mp3 = qstrcmp(muxer, "mp3") == 0;
    QStringList list = strings({"-nostdin", "-i", "/in/clip.avi", "-map", "0:a:0?"});
    // An MP3 keeps the cover pictures, and only those.
    if (mp3)
        list << strings({"-map", "0:v?", "-map", "-0:V?", "-c:v", "copy", "-id3v2_version", "3"});
    // Audio targets always copy the audio stream's tags to global metadata after the global ones.
    // Video targets do this only when the job names an audio stream.
    list << strings({"-map_metadata:g", "0:g", "-map_metadata:g", "0:s:a"});
    list << chaptersDropped(muxer);
    list << strings({"-acodec", audioCodec, "-b:a", "192k", "-ac", "2", "-ar", "44100"});
    // Every non-MP3 audio target drops video entirely, cover pictures included.
    if (!mp3)
        list << QStringLiteral("-vn");
    list << strings({"-y", "-f", muxer});
    list.append(output);
    return list;
}

// Replaces the first element equal to from as a whole, and asserts that it is there.
QStringList replaced(QStringList list, const char *from, const char *to)
{
    const qsizetype at = list.indexOf(QString::fromLatin1(from));
    Q_ASSERT(at >= 0);
    list[at] = QString::fromLatin1(to);
    return list;
}

} // namespace

class TranscoderTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void launchArguments_data();
    void launchArguments();
    void probeArguments_data();
    void probeArguments();
    void locateFallsBackToPath();
    void locateAnswersEmpty();
    void locatePrefersBundled();

private:
    QString bundledPath() const;
    // PATH as found at start, put back by cleanup after every test function.
    QByteArray m_path;
};

void TranscoderTest::initTestCase()
{
    m_path = qgetenv("PATH");
    // A file already at the bundled path would be returned by locate ahead of any PATH entry, so
    // the PATH tests would prove nothing.
    QVERIFY2(!QFileInfo::exists(bundledPath()),
             "a transcoder beside the test program would hide the PATH lookup");
}

void TranscoderTest::cleanup()
{
    qputenv("PATH", m_path);
    QFile::remove(bundledPath());
    // rmdir removes the resources folder only when it is empty, so anything else placed there is
    // left alone.
    QDir().rmdir(QFileInfo(bundledPath()).path());
}

QString TranscoderTest::bundledPath() const
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/resources/ffmpeg");
}

void TranscoderTest::launchArguments_data()
{
    QTest::addColumn<ConversionJob>("job");
    QTest::addColumn<QStringList>("expected");

    // Output base name; to appends a suffix, so to("avi") gives this base followed by ".avi".
    const QString out = QStringLiteral("/out/clip@2026-12-05-14-05-09");
    const auto to = [&](const char *suffix) -> QString {
        return out + QLatin1Char('.') + QString::fromLatin1(suffix);
    };

    // One row per factory format. Two rows show that the muxer is not always the suffix: vob goes
    // to the "vob" muxer and aac to "adts".
    QTest::newRow("avi") << factory(QStringLiteral("avi"), to("avi"))
                         << translatedVideo("mp2", "mpeg4", "avi", to("avi"));
    QTest::newRow("mpeg") << factory(QStringLiteral("mpeg"), to("mpeg"))
                          << translatedVideo("mp2", "mpeg1video", "mpeg", to("mpeg"));
    QTest::newRow("asf") << factory(QStringLiteral("asf"), to("asf"))
                         << translatedVideo("mp2", "msmpeg4v2", "asf", to("asf"));
    QTest::newRow("3gp") << factory(QStringLiteral("3gp"), to("3gp"))
                         << translatedVideo("aac", "h264", "3gp", to("3gp"));
    QTest::newRow("vob picks the DVD muxer")
            << factory(QStringLiteral("vob"), to("vob"))
            << translatedVideo("mp2", "mpeg2video", "vob", to("vob"));
    QTest::newRow("mov") << factory(QStringLiteral("mov"), to("mov"))
                         << translatedVideo("aac", "mpeg4", "mov", to("mov"));
    QTest::newRow("mp4") << factory(QStringLiteral("mp4"), to("mp4"))
                         << translatedVideo("aac", "mpeg4", "mp4", to("mp4"));
    QTest::newRow("wav") << factory(QStringLiteral("wav"), to("wav"))
                         << translatedAudio("pcm_s16le", "wav", to("wav"));
    QTest::newRow("mp3") << factory(QStringLiteral("mp3"), to("mp3"))
                         << translatedAudio("mp3", "mp3", to("mp3"));
    QTest::newRow("aac is an ADTS stream") << factory(QStringLiteral("aac"), to("aac"))
                                           << translatedAudio("aac", "adts", to("aac"));

    const ConversionJob mp4 = factory(QStringLiteral("mp4"), to("mp4"));
    const QStringList mp4Out = translatedVideo("aac", "mpeg4", "mp4", to("mp4"));
    // Bare numbers gain a "k": "48" becomes 48k and "512" becomes 512k. The next row shows that
    // "128k" is left as it is.
    QTest::newRow("other bit rates") << changed(mp4, [](ConversionJob &job) {
        job.audio.bitRate = QStringLiteral("48");
        job.video->bitRate = QStringLiteral("512");
    }) << withValue(withValue(mp4Out, "-b:a", "48k"), "-b:v", "512k");
    QTest::newRow("bit rate already with unit")
            << changed(mp4, [](ConversionJob &job) { job.audio.bitRate = QStringLiteral("128k"); })
            << withValue(mp4Out, "-b:a", "128k");
    // Channel titles become counts: "5.1" gives -ac 6.
    QTest::newRow("5.1 channels") << changed(mp4, [](ConversionJob &job) {
        job.audio.channels = QStringLiteral("5.1");
    }) << withValue(mp4Out, "-ac", "6");
    QTest::newRow("mono") << changed(mp4, [](ConversionJob &job) {
        job.audio.channels = QStringLiteral("1");
    }) << withValue(mp4Out, "-ac", "1");
    // "23.97" becomes the exact fraction 24000/1001, both after -r and inside the fps filter.
    QTest::newRow("23.97 fps") << changed(mp4, [](ConversionJob &job) {
        job.video->frameRate = QStringLiteral("23.97");
    }) << translatedVideo("aac", "mpeg4", "mp4", to("mp4"), "24000/1001");
    QTest::newRow("15 fps") << changed(mp4, [](ConversionJob &job) {
        job.video->frameRate = QStringLiteral("15");
    }) << translatedVideo("aac", "mpeg4", "mp4", to("mp4"), "15");
    // A size written with "*" goes out with "x", both after -s and inside the scale filters.
    QTest::newRow("table size") << changed(mp4, [](ConversionJob &job) {
        job.video->frameSize = QStringLiteral("640*480");
    }) << translatedVideo("aac", "mpeg4", "mp4", to("mp4"), "25", "640x480");
    QTest::newRow("custom size") << changed(mp4, [](ConversionJob &job) {
        job.video->frameSize = QStringLiteral("720*576");
    }) << translatedVideo("aac", "mpeg4", "mp4", to("mp4"), "25", "720x576");
    // A size that is no size goes to ffmpeg as it is, to be refused there: no filters for it.
    QStringList unsized = withValue(mp4Out, "-s", "-320x240");
    // Removes "-vf" together with the filter chain that follows it, two elements in all.
    unsized.remove(unsized.indexOf(QStringLiteral("-vf")), 2);
    QTest::newRow("no size, no picture filters") << changed(mp4, [](ConversionJob &job) {
        job.video->frameSize = QStringLiteral("-320*240");
    }) << unsized;
    // A probe that found the default audio track: that one is converted, and its stream tags
    // are safe to ask for in a video target too.
    QStringList second = withValue(mp4Out, "-map", "0:V:0?");
    second[second.indexOf(QStringLiteral("0:a:0?"))] = QStringLiteral("0:a:1?");
    second.insert(second.indexOf(QStringLiteral("0:g")) + 1, QStringLiteral("-map_metadata:g"));
    second.insert(second.indexOf(QStringLiteral("0:g")) + 2, QStringLiteral("0:s:a"));
    QTest::newRow("default audio track known")
            << changed(mp4, [](ConversionJob &job) { job.audioStream = 1; }) << second;
    // The audio target already copies the audio stream's tags, so only the audio map changes.
    QStringList secondAudio = translatedAudio("pcm_s16le", "wav", to("wav"));
    secondAudio[secondAudio.indexOf(QStringLiteral("0:a:0?"))] = QStringLiteral("0:a:1?");
    QTest::newRow("default audio track known, audio target")
            << changed(factory(QStringLiteral("wav"), to("wav")),
                       [](ConversionJob &job) { job.audioStream = 1; })
            << secondAudio;

    const QString spaced = QStringLiteral("/my videos/a clip@2026-12-05-14-05-09.mp4");
    // Paths with blanks stay single arguments, with no quoting added.
    QTest::newRow("blanks in paths")
            << factory(QStringLiteral("mp4"), spaced, QStringLiteral("/in/my clip.avi"))
            << replaced(translatedVideo("aac", "mpeg4", "mp4", spaced),
                        "/in/clip.avi",
                        "/in/my clip.avi");
    // A name starting with a dash is passed as it is right after -i, where ffmpeg takes it as the
    // input name and not as an option.
    QTest::newRow("leading dash in the input name")
            << factory(QStringLiteral("mp3"), to("mp3"), QStringLiteral("-clip.avi"))
            << replaced(translatedAudio("mp3", "mp3", to("mp3")), "/in/clip.avi", "-clip.avi");
    QTest::newRow("dash names as input and output")
            << factory(QStringLiteral("mp3"), QStringLiteral("-y.mp3"), QStringLiteral("-y"))
            << replaced(translatedAudio("mp3", "mp3", QStringLiteral("-y.mp3")),
                        "/in/clip.avi",
                        "-y");
    // An upper-case suffix still selects the mp3 muxer and the MP3-only cover and ID3 handling.
    QTest::newRow("upper-case suffix")
            << changed(factory(QStringLiteral("mp3"), QStringLiteral("/out/X.MP3")),
                       [](ConversionJob &job) { job.suffix = QStringLiteral("MP3"); })
            << translatedAudio("mp3", "mp3", QStringLiteral("/out/X.MP3"));
    // A temporary name says nothing of the format: the muxer comes from the job's suffix.
    QTest::newRow("temporary name keeps the muxer")
            << factory(QStringLiteral("vob"), to("vob.partial"))
            << translatedVideo("mp2", "mpeg2video", "vob", to("vob.partial"));
    // With no suffix there is no -f, no chapter dropping and no MP3 cover handling. The output
    // path ends the list, and ffmpeg is left to choose the format itself.
    QTest::newRow("no format: no muxer")
            << changed(factory(QStringLiteral("mp3"), QStringLiteral("/out.d/clip")),
                       [](ConversionJob &job) { job.suffix.clear(); })
            << strings({"-nostdin",
                        "-i",
                        "/in/clip.avi",
                        "-map",
                        "0:a:0?",
                        "-map_metadata:g",
                        "0:g",
                        "-map_metadata:g",
                        "0:s:a",
                        "-acodec",
                        "mp3",
                        "-b:a",
                        "192k",
                        "-ac",
                        "2",
                        "-ar",
                        "44100",
                        "-vn",
                        "-y",
                        "/out.d/clip"});
}

void TranscoderTest::launchArguments()
{
    QFETCH(ConversionJob, job);
    QFETCH(QStringList, expected);
    QCOMPARE(Transcoder::launchArguments(job), expected);
}

void TranscoderTest::probeArguments_data()
{
    QTest::addColumn<QString>("input");
    QTest::newRow("probe") << In;
    QTest::newRow("probe of an odd path") << QStringLiteral("-y my clip.avi");
}

void TranscoderTest::probeArguments()
{
    QFETCH(QString, input);
    // The input goes last, right after -i, unchanged even when it starts with a dash or holds
    // blanks.
    QCOMPARE(Transcoder::probeArguments(input),
             (QStringList{QStringLiteral("-nostdin"), QStringLiteral("-i"), input}));
}

void TranscoderTest::locateFallsBackToPath()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A minimal executable shell script stands in for ffmpeg; only its name and execute permission
    // matter to locate.
    const QString program = dir.filePath(QStringLiteral("ffmpeg"));
    QFile file(program);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\nexit 0\n");
    file.close();
    QVERIFY(file.setPermissions(file.permissions() | QFile::ExeOwner | QFile::ExeUser));

    // The nonexistent first PATH entry must be skipped, and the full path inside the temporary
    // folder returned.
    qputenv("PATH", QFile::encodeName(QStringLiteral("/nonexistent:") + dir.path()));
    QCOMPARE(Transcoder::locate(), program);
}

void TranscoderTest::locateAnswersEmpty()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A file named ffmpeg that may not be run does not count.
    QFile file(dir.filePath(QStringLiteral("ffmpeg")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner));

    // Both a PATH whose only ffmpeg cannot be run and an empty PATH must give an empty string.
    qputenv("PATH", QFile::encodeName(dir.path()));
    QCOMPARE(Transcoder::locate(), QString());
    qputenv("PATH", "");
    QCOMPARE(Transcoder::locate(), QString());
}

void TranscoderTest::locatePrefersBundled()
{
    // Creates the resources folder beside the test program; cleanup removes the file and this
    // folder afterwards.
    QVERIFY(QDir().mkpath(QFileInfo(bundledPath()).path()));
    QFile bundled(bundledPath());
    QVERIFY(bundled.open(QIODevice::WriteOnly));
    bundled.write("#!/bin/sh\nexit 0\n");
    bundled.close();
    QVERIFY(bundled.setPermissions(bundled.permissions() | QFile::ExeOwner | QFile::ExeUser));

    // Even with standard folders on PATH, the runnable bundled file wins.
    qputenv("PATH", "/usr/bin:/bin");
    QCOMPARE(Transcoder::locate(), bundledPath());

    // Not executable: the lookup goes on to PATH.
    QVERIFY(bundled.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    // This comparison expects TestSupport::realFfmpeg() to be the ffmpeg that /usr/bin:/bin
    // yields.
    QCOMPARE(Transcoder::locate(), TestSupport::realFfmpeg());
}

QTEST_GUILESS_MAIN(TranscoderTest)
#include "tst_transcoder.moc"
