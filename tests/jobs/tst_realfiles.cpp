// Whole conversions of small files shaped like those people have, by the real ffmpeg, in every
// target format that makes sense, with the factory presets: each output is read back with
// ffprobe (the picture's display aspect, its streams, tags, cover art, creation time and
// duration) and decoded in full without a single error.
#include "ArgumentList.h"
#include "ConverterDatabase.h"
#include "EntryConversion.h"
#include "MediumFile.h"
#include "OutputClaims.h"
#include "Preferences.h"
#include "PresetControls.h"
#include "TestSupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>

#include <memory>
#include <optional>

namespace {

const QString Sounds = QStringLiteral("/usr/share/sounds/freedesktop/stereo/");

// What an output must show; a field left at its default is not checked.
struct Expected
{
    double aspect = 0;   // display aspect of the picture
    double duration = 0; // seconds
    double slack = 0.1;  // seconds the duration may differ by
    bool video = false;
    bool audio = true;
    bool tags = false;
    bool cover = false;
    bool created = false;
    // ffprobe reads the output without a warning. Not so for ADTS, whose duration is always
    // estimated from its bit rate.
    bool readsClean = true;
};

// The targets in menu order, with what each container holds.
const QStringList Suffixes{QStringLiteral("avi"),
                           QStringLiteral("mpeg"),
                           QStringLiteral("asf"),
                           QStringLiteral("3gp"),
                           QStringLiteral("vob"),
                           QStringLiteral("mov"),
                           QStringLiteral("mp4"),
                           QStringLiteral("wav"),
                           QStringLiteral("mp3"),
                           QStringLiteral("aac")};
// 3GP writes its tags in 3GPP's own boxes, which ffmpeg does not read back.
bool holdsTags(const QString &suffix)
{
    return !QStringList{QStringLiteral("mpeg"),
                        QStringLiteral("vob"),
                        QStringLiteral("3gp"),
                        QStringLiteral("aac")}
                    .contains(suffix);
}
bool isPadded(const QString &suffix)
{
    return suffix == QLatin1String("mpeg") || suffix == QLatin1String("vob");
}
bool isQuickTime(const QString &suffix)
{
    return QStringList{QStringLiteral("3gp"), QStringLiteral("mov"), QStringLiteral("mp4")}
            .contains(suffix);
}

// ffprobe's flat output as key -> value, quotes taken off.
QMap<QString, QString> probed(const QString &path)
{
    QProcess process;
    process.start(TestSupport::realFfprobe(),
                  {QStringLiteral("-v"),
                   QStringLiteral("error"),
                   QStringLiteral("-show_entries"),
                   QStringLiteral("format=duration:format_tags:stream=codec_type,width,height,"
                                  "sample_aspect_ratio:stream_disposition=attached_pic"),
                   QStringLiteral("-of"),
                   QStringLiteral("flat"),
                   path});
    process.waitForFinished(60000);
    QMap<QString, QString> values;
    for (const QString &line :
         QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const qsizetype at = line.indexOf(QLatin1Char('='));
        if (at < 0)
            continue;
        QString value = line.mid(at + 1);
        if (value.startsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        values.insert(line.left(at).toLower(), value);
    }
    return values;
}

// What a program prints reading the whole file: nothing for a sound file.
QString readErrors(const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(arguments.first(), arguments.mid(1));
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAll()).trimmed();
}

// The aspect of what is not black border in the picture, as ffmpeg's crop detection finds it
// by the end of the file.
double uncroppedAspect(const QString &path)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(TestSupport::realFfmpeg(),
                  {QStringLiteral("-nostdin"),
                   QStringLiteral("-i"),
                   path,
                   QStringLiteral("-vf"),
                   QStringLiteral("cropdetect=limit=24:round=2:reset=0"),
                   QStringLiteral("-f"),
                   QStringLiteral("null"),
                   QStringLiteral("-")});
    process.waitForFinished(60000);
    static const QRegularExpression crop(QStringLiteral("crop=(\\d+):(\\d+):"));
    double aspect = 0;
    auto matches = crop.globalMatch(QString::fromUtf8(process.readAll()));
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        aspect = match.captured(1).toDouble() / match.captured(2).toDouble();
    }
    return aspect;
}

double ratio(const QString &fraction)
{
    const QStringList parts = fraction.split(QLatin1Char(':'));
    if (parts.size() != 2 || parts.at(1).toDouble() == 0)
        return 0;
    return parts.at(0).toDouble() / parts.at(1).toDouble();
}

} // namespace

Q_DECLARE_METATYPE(Expected)

class RealFilesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { m_home.reset(); }

    void converted_data();
    void converted();

private:
    QString fixture(const QString &name) const
    {
        return name.startsWith(QLatin1Char('/')) ? name : m_home->home() + QLatin1Char('/') + name;
    }
    EntryConversion::Result convert(const QString &input, int format, const QString &folder);

    std::unique_ptr<IsolatedHome> m_home;
    std::unique_ptr<Preferences> m_store;
    std::unique_ptr<ConverterDatabase> m_database;
};

void RealFilesTest::initTestCase()
{
    ZORVI_REQUIRE_FFMPEG();
    QVERIFY(!TestSupport::realFfprobe().isEmpty());
    if (!qEnvironmentVariableIsEmpty("CI"))
        QVERIFY2(QFileInfo::exists(Sounds + QStringLiteral("bell.oga")),
                 "the package sound-theme-freedesktop is required in CI");
    m_home = std::make_unique<IsolatedHome>();
    m_store = std::make_unique<Preferences>();
    m_database = std::make_unique<ConverterDatabase>(*m_store);

    const auto make = [this](const QString &options, const QString &name) {
        QString errors;
        const bool made = TestSupport::runFfmpeg(
                QStringList{QStringLiteral("-y")}
                        + options.split(QLatin1Char(' '), Qt::SkipEmptyParts)
                        + QStringList{fixture(name)},
                &errors);
        if (!made)
            qWarning("%s: %s", qPrintable(name), qPrintable(errors));
        return made;
    };
    const QString sound = QStringLiteral("-f lavfi -i sine=frequency=440:duration=1 ");
    // Tags as a music player writes them.
    const QString tags = QStringLiteral(
            "-metadata title=Zorvi -metadata artist=Someone -metadata album=Record "
            "-metadata date=2024 -metadata genre=Test -metadata track=3 ");
    QVERIFY(make(QStringLiteral("-f lavfi -i testsrc=size=640x360:rate=25:duration=1 ") + sound
                         + QStringLiteral("-c:v libx264 -pix_fmt yuv420p -c:a aac"),
                 QStringLiteral("wide.mp4")));
    QVERIFY(make(QStringLiteral("-f lavfi -i testsrc=size=320x180:rate=25:duration=1 -c:v "
                                "libx264 -pix_fmt yuv420p"),
                 QStringLiteral("flat.mp4")));
    QVERIFY(make(QStringLiteral("-i ") + fixture(QStringLiteral("flat.mp4"))
                         + QStringLiteral(" -c copy -metadata:s:v:0 rotate=90"),
                 QStringLiteral("portrait.mp4")));
    QVERIFY(make(QStringLiteral("-f lavfi -i testsrc=size=160x120:rate=1 -frames:v 2 -c:v mpeg4"),
                 QStringLiteral("two frames at 1 fps.mkv")));
    QVERIFY(make(QStringLiteral("-f lavfi -i testsrc=size=160x120:rate=25 -frames:v 1 -c:v mpeg4"),
                 QStringLiteral("one frame.avi")));
    QVERIFY(make(QStringLiteral("-f lavfi -i testsrc=size=160x120:rate=25:duration=1 -c:v mpeg4"),
                 QStringLiteral("video only.avi")));
    const QString cover = QStringLiteral("-f lavfi -i testsrc=size=64x64:duration=0.04 -map 0:a "
                                         "-map 1:v -disposition:v attached_pic ");
    QVERIFY(make(sound + cover + tags + QStringLiteral("-c:v png -c:a flac"),
                 QStringLiteral("cover.flac")));
    QVERIFY(make(sound + cover + tags
                         + QStringLiteral("-c:v mjpeg -c:a libmp3lame -id3v2_version 3"),
                 QStringLiteral("cover.mp3")));
    QVERIFY(make(sound
                         + QString(tags).replace(QStringLiteral("-metadata "),
                                                 QStringLiteral("-metadata:s:a:0 "))
                         + QStringLiteral("-c:a libopus"),
                 QStringLiteral("stream tags.opus")));
    QVERIFY(make(QStringLiteral("-f lavfi -i testsrc=size=320x240:rate=25:duration=1 ") + sound
                         + QStringLiteral("-c:v libx264 -pix_fmt yuv420p -c:a aac "
                                          "-metadata creation_time=2021-02-03T04:05:06Z"),
                 QStringLiteral("created.mp4")));
    // Two audio tracks told apart by their length (1 s and 2 s), the second the default one,
    // and a subtitle track no target takes.
    QFile subtitles(fixture(QStringLiteral("words.srt")));
    QVERIFY(subtitles.open(QIODevice::WriteOnly));
    subtitles.write("1\n00:00:00,000 --> 00:00:00,800\nHello\n\n");
    subtitles.close();
    QVERIFY(make(QStringLiteral("-f lavfi -i testsrc=size=320x240:rate=25:duration=2 ") + sound
                         + QStringLiteral("-f lavfi -i sine=frequency=880:duration=2 -i ")
                         + fixture(QStringLiteral("words.srt"))
                         + QStringLiteral(" -map 0:v -map 1:a -map 2:a -map 3:s -c:v libx264 "
                                          "-pix_fmt yuv420p -c:a aac -c:s srt -disposition:a:0 0 "
                                          "-disposition:a:1 default"),
                 QStringLiteral("two tracks.mkv")));
    QFile chapters(fixture(QStringLiteral("chapters.txt")));
    QVERIFY(chapters.open(QIODevice::WriteOnly));
    chapters.write(";FFMETADATA1\ntitle=Zorvi\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=500\n"
                   "title=One\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=500\nEND=1000\ntitle=Two\n");
    chapters.close();
    QVERIFY(make(sound + QStringLiteral("-i ") + fixture(QStringLiteral("chapters.txt"))
                         + QStringLiteral(" -map 0 -map_metadata 1 -map_chapters 1 -c:a flac"),
                 QStringLiteral("chapters.mka")));
}

EntryConversion::Result
RealFilesTest::convert(const QString &input, int format, const QString &folder)
{
    return convertWithPreset(*m_database, input, format, folder);
}

void RealFilesTest::converted_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("format");
    QTest::addColumn<Expected>("expected");

    const auto videoInto = [](const char *input, double aspect, double duration, bool audio) {
        for (int format = 0; format < 7; ++format) {
            Expected e;
            e.video = true;
            e.audio = audio;
            e.aspect = aspect;
            e.duration = duration;
            // ffprobe finds no start time in a VOB of a single frame, and crop detection
            // needs more than one frame to measure.
            e.readsClean = duration > 0 || format != 4;
            if (duration == 0 && isPadded(Suffixes.at(format)))
                e.aspect = 0;
            // A program stream's duration is read from its time stamps alone.
            if (isPadded(Suffixes.at(format)))
                e.slack = 0.15;
            QTest::addRow("%s into %s", input, qPrintable(Suffixes.at(format)))
                    << QString::fromLatin1(input) << format << e;
        }
    };
    videoInto("wide.mp4", 16.0 / 9, 1, true);
    videoInto("portrait.mp4", 9.0 / 16, 1, false);
    videoInto("two frames at 1 fps.mkv", 4.0 / 3, 2, false);
    videoInto("one frame.avi", 4.0 / 3, 0, false);
    videoInto("video only.avi", 4.0 / 3, 1, false);

    // Sound files go into every format: an audio-only output even in a video format, the
    // cover never turned into its video.
    // Tags kept on the audio stream are asked for in a video target only when a probe has
    // found that the input has audio, which no probe does here.
    const auto soundInto = [](const char *input, bool tags, bool cover, bool streamTags) {
        for (int format = 0; format < 10; ++format) {
            const QString suffix = Suffixes.at(format);
            Expected e;
            e.duration = 1;
            e.tags = tags && holdsTags(suffix) && (!streamTags || format >= 7);
            e.cover = cover && suffix == QLatin1String("mp3");
            QTest::addRow("%s into %s", input, qPrintable(suffix))
                    << QString::fromLatin1(input) << format << e;
        }
    };
    soundInto("cover.flac", true, true, false);
    soundInto("cover.mp3", true, true, false);
    soundInto("stream tags.opus", true, false, true);
    soundInto("chapters.mka", false, false, false);

    for (int format = 0; format < 10; ++format) {
        const QString suffix = Suffixes.at(format);
        Expected created;
        created.video = format < 7;
        created.aspect = format < 7 ? 4.0 / 3 : 0;
        created.duration = 1;
        created.created = isQuickTime(suffix);
        QTest::addRow("created.mp4 into %s", qPrintable(suffix))
                << QStringLiteral("created.mp4") << format << created;
        // Without facts from a probe the first audio track is taken (1 s); the subtitle
        // track is left out.
        Expected tracks;
        tracks.video = format < 7;
        tracks.aspect = format < 7 ? 4.0 / 3 : 0;
        tracks.duration = format < 7 ? 2 : 1;
        QTest::addRow("two tracks.mkv into %s", qPrintable(suffix))
                << QStringLiteral("two tracks.mkv") << format << tracks;
    }

    // Real sounds from a Debian package, where it is installed.
    for (const char *name : {"bell.oga", "complete.oga", "message.oga"}) {
        const QString path = Sounds + QString::fromLatin1(name);
        if (!QFileInfo::exists(path))
            continue;
        for (const int format : {5, 7, 8, 9}) {
            Expected e;
            QTest::addRow("%s into %s", name, qPrintable(Suffixes.at(format)))
                    << path << format << e;
        }
    }
}

void RealFilesTest::converted()
{
    QFETCH(QString, input);
    QFETCH(int, format);
    QFETCH(Expected, expected);

    const QString folder
            = m_home->home()
              + QStringLiteral("/out %1 %2/").arg(QFileInfo(input).fileName()).arg(format);
    QVERIFY(QDir().mkpath(folder));
    const EntryConversion::Result result = convert(fixture(input), format, folder);
    QVERIFY2(result.status == MediumFile::State::Finished,
             qPrintable(result.reason + QLatin1Char('\n') + result.log));
    const QString output = result.outputPath;

    QCOMPARE(readErrors({TestSupport::realFfmpeg(),
                         QStringLiteral("-nostdin"),
                         QStringLiteral("-v"),
                         QStringLiteral("error"),
                         QStringLiteral("-i"),
                         output,
                         QStringLiteral("-f"),
                         QStringLiteral("null"),
                         QStringLiteral("-")}),
             QString());
    if (expected.readsClean && !output.endsWith(QLatin1String(".aac")))
        QCOMPARE(readErrors({TestSupport::realFfprobe(),
                             QStringLiteral("-v"),
                             QStringLiteral("warning"),
                             output}),
                 QString());

    const QMap<QString, QString> values = probed(output);
    const QString dump = QStringList(values.keys()).join(QLatin1Char(' '));
    int videos = 0, audios = 0, pictures = 0, others = 0;
    double aspect = 0;
    for (int i = 0; values.contains(QStringLiteral("streams.stream.%1.codec_type").arg(i)); ++i) {
        const QString at = QStringLiteral("streams.stream.%1.").arg(i);
        const QString type = values.value(at + QStringLiteral("codec_type"));
        if (type == QLatin1String("audio")) {
            ++audios;
        } else if (type == QLatin1String("video")
                   && values.value(at + QStringLiteral("disposition.attached_pic"))
                              == QLatin1String("1")) {
            ++pictures;
        } else if (type == QLatin1String("video")) {
            ++videos;
            double pixel = ratio(values.value(at + QStringLiteral("sample_aspect_ratio")));
            if (pixel == 0)
                pixel = 1;
            aspect = values.value(at + QStringLiteral("width")).toDouble() * pixel
                     / values.value(at + QStringLiteral("height")).toDouble();
        } else {
            ++others;
        }
    }
    QCOMPARE(videos, expected.video ? 1 : 0);
    QCOMPARE(audios, expected.audio ? 1 : 0);
    QCOMPARE(pictures, expected.cover ? 1 : 0);
    QCOMPARE(others, 0);
    // MPEG-1 and MPEG-2 pictures are padded with black to the frame: the picture inside is
    // measured, its blurred edges allowing a pixel more on each side.
    const bool padded = isPadded(QFileInfo(output).suffix());
    if (padded && expected.aspect > 0)
        aspect = uncroppedAspect(output);
    if (expected.aspect > 0)
        QVERIFY2(qAbs(aspect / expected.aspect - 1) < (padded ? 0.03 : 0.02),
                 qPrintable(QStringLiteral("display aspect %1, input %2")
                                    .arg(aspect)
                                    .arg(expected.aspect)));
    if (expected.duration > 0) {
        const double duration = values.value(QStringLiteral("format.duration")).toDouble();
        QVERIFY2(qAbs(duration - expected.duration) <= expected.slack,
                 qPrintable(QStringLiteral("duration %1").arg(duration)));
    }
    if (expected.tags) {
        QCOMPARE(values.value(QStringLiteral("format.tags.title")), QStringLiteral("Zorvi"));
        QCOMPARE(values.value(QStringLiteral("format.tags.artist")), QStringLiteral("Someone"));
    }
    if (expected.created)
        QVERIFY2(values.value(QStringLiteral("format.tags.creation_time"))
                         .startsWith(QLatin1String("2021-02-03T04:05:06")),
                 qPrintable(dump));
}

QTEST_GUILESS_MAIN(RealFilesTest)
#include "tst_realfiles.moc"
