// Every target format converted by the real ffmpeg with its factory preset, the way a
// conversion is launched: the stored argument list, translated, then checked with ffprobe.
#include "ArgumentList.h"
#include "ConverterDatabase.h"
#include "MediumFile.h"
#include "Preferences.h"
#include "PresetControls.h"
#include "TestSupport.h"
#include "Transcoder.h"

#include <QFileInfo>
#include <QProcess>
#include <QtTest>

#include <memory>

namespace {

// Outcome of one ffmpeg run. ok is true only when the process ended normally with exit code 0, so
// a crash counts as a failure. errors holds the whole of stderr and serves as the failure message.
struct Run
{
    bool ok = false;
    QString errors;
};

Run runFfmpeg(const QStringList &arguments)
{
    QProcess process;
    // Standard input is the null device, so ffmpeg cannot stall waiting for a key or an overwrite
    // answer. This matters most when an argument list carries no -nostdin of its own.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(TestSupport::realFfmpeg(), arguments);
    // Allows up to 120000 ms, two minutes, per conversion. The wait's own result is not checked;
    // ok rests on exit status and code alone.
    process.waitForFinished(120000);
    Run run;
    run.errors = QString::fromLocal8Bit(process.readAllStandardError());
    run.ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return run;
}

// ffprobe's flat output as key -> value, quotes removed.
QMap<QString, QString> probeFields(const QString &path)
{
    QMap<QString, QString> fields;
    for (const QString &line :
         TestSupport::probe(path).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // Splits at the first '=' only, so a value that itself holds '=' stays whole. For example,
        // streams.stream.0.codec_name="aac" becomes key streams.stream.0.codec_name and value aac.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        QString value = line.mid(equals + 1);
        // The size check comes last, so a value that is a lone quote passes both the startsWith
        // and endsWith tests but is kept as it is rather than cut with a negative length.
        if (value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"'))
            && value.size() >= 2)
            value = value.mid(1, value.size() - 2);
        // On a repeated key, insert replaces the earlier value, so the last line wins.
        fields.insert(line.left(equals), value);
    }
    return fields;
}

// The index of the first stream of a kind, -1 when there is none.
int streamOf(const QMap<QString, QString> &fields, const QString &kind, int *count = nullptr)
{
    // Walks indices 0, 1, 2… and stops at the first index with no codec_type key, so it relies on
    // ffprobe numbering streams from 0 without gaps. With video at 0 and audio at 1, asking for
    // "audio" returns 1 and sets the count to 1.
    int first = -1;
    int found = 0;
    for (int i = 0; fields.contains(QStringLiteral("streams.stream.%1.codec_type").arg(i)); ++i) {
        if (fields.value(QStringLiteral("streams.stream.%1.codec_type").arg(i)) == kind) {
            if (first < 0)
                first = i;
            ++found;
        }
    }
    // The count is optional; callers that only want the index pass nothing.
    if (count)
        *count = found;
    return first;
}

} // namespace

// Data-driven test in which each convert row turns the one shared source clip into one target
// format. It uses the real ffmpeg, then reads the result back through ffprobe.
class TenFormatsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { m_home.reset(); }

    void convert_data();
    void convert();
    void untranslatedListFailsForAvi();

private:
    // The factory preset of a format as the controls show it, built into the stored list.
    ArgumentList::Build factoryBuild(const QString &title) const;

    // Created before the Preferences and the ConverterDatabase in initTestCase, so both are built
    // with the isolated home already in place.
    std::unique_ptr<IsolatedHome> m_home;
    std::unique_ptr<Preferences> m_store;
    std::unique_ptr<ConverterDatabase> m_database;
    // Holds a blank in its name, so every conversion also proves that paths with blanks survive
    // the argument list.
    QString m_source;
    // Ends with a slash, which is how the factory controls are handed the output folder.
    QString m_outputFolder;
};

void TenFormatsTest::initTestCase()
{
    ZORVI_REQUIRE_FFMPEG();
    // ffprobe is needed as well, because every check after a conversion reads ffprobe's flat
    // output.
    QVERIFY(!TestSupport::realFfprobe().isEmpty());
    m_home = std::make_unique<IsolatedHome>();
    m_store = std::make_unique<Preferences>();
    m_database = std::make_unique<ConverterDatabase>(*m_store);

    // Pink noise rather than a pure tone: ffmpeg's aac encoder spends far less than the asked
    // rate on a tone, which would hide whether 192k was asked for at all.
    m_source = m_home->home() + QStringLiteral("/source clip.mkv");
    QString errors;
    // Builds a 2-second source with video from input 1 mapped first and stereo 44100 Hz audio from
    // input 0. The picture is 160x120, so the 320x240 later expected in convert proves the preset
    // really rescales.
    QVERIFY2(TestSupport::runFfmpeg({QStringLiteral("-y"),
                                     QStringLiteral("-f"),
                                     QStringLiteral("lavfi"),
                                     QStringLiteral("-i"),
                                     QStringLiteral("anoisesrc=d=2:c=pink:r=44100:a=0.3"),
                                     QStringLiteral("-f"),
                                     QStringLiteral("lavfi"),
                                     QStringLiteral("-i"),
                                     QStringLiteral("testsrc=size=160x120:rate=25:duration=2"),
                                     QStringLiteral("-map"),
                                     QStringLiteral("1:v"),
                                     QStringLiteral("-map"),
                                     QStringLiteral("0:a"),
                                     QStringLiteral("-pix_fmt"),
                                     QStringLiteral("yuv420p"),
                                     QStringLiteral("-ac"),
                                     QStringLiteral("2"),
                                     m_source},
                                    &errors),
             qPrintable(errors));
    // The preset's output folder must already exist under the isolated home; the next line checks
    // it before any row depends on it.
    m_outputFolder = m_home->home() + QStringLiteral("/MyVideo/");
    QVERIFY(QFileInfo(m_outputFolder).isDir());
}

ArgumentList::Build TenFormatsTest::factoryBuild(const QString &title) const
{
    // The controls come from the title, the output folder and the database key stored for that
    // title. The build gets the current time and a check against the real disk for whether a path
    // already exists.
    const ControlValues controls = presetControls(title, m_outputFolder, m_database->key(title));
    MediumFile entry;
    entry.fillName(m_source);
    return ArgumentList::build(
            entry, controls, *m_database, QDateTime::currentDateTime(), [](const QString &path) {
                return QFileInfo::exists(path);
            });
}

void TenFormatsTest::convert_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("audioCodec");
    QTest::addColumn<QString>("videoCodec"); // empty: audio-only
    QTest::addColumn<QString>("container");

    // Each row takes its title by index, so the rows depend on the order of formatTitles: index 0
    // must be AVI, and so on up to 9 for AAC.
    const QStringList &titles = ConverterDatabase::formatTitles();
    // ffprobe reports the whole ISO media family under this one combined name, so the 3gp, mov and
    // mp4 rows all expect it.
    const QString isoMedia = QStringLiteral("mov,mp4,m4a,3gp,3g2,mj2");
    QTest::newRow("avi") << titles.at(0) << "mp2"
                         << "mpeg4"
                         << "avi";
    QTest::newRow("mpeg") << titles.at(1) << "mp2"
                          << "mpeg1video"
                          << "mpeg";
    QTest::newRow("asf") << titles.at(2) << "mp2"
                         << "msmpeg4v2"
                         << "asf";
    QTest::newRow("3gp") << titles.at(3) << "aac"
                         << "h264" << isoMedia;
    // A VOB result is expected to probe as the "mpeg" container.
    QTest::newRow("vob") << titles.at(4) << "mp2"
                         << "mpeg2video"
                         << "mpeg";
    QTest::newRow("mov") << titles.at(5) << "aac"
                         << "mpeg4" << isoMedia;
    QTest::newRow("mp4") << titles.at(6) << "aac"
                         << "mpeg4" << isoMedia;
    QTest::newRow("wav") << titles.at(7) << "pcm_s16le"
                         << ""
                         << "wav";
    QTest::newRow("mp3") << titles.at(8) << "mp3"
                         << ""
                         << "mp3";
    QTest::newRow("aac") << titles.at(9) << "aac"
                         << ""
                         << "aac";
}

void TenFormatsTest::convert()
{
    QFETCH(QString, title);
    QFETCH(QString, audioCodec);
    QFETCH(QString, videoCodec);
    QFETCH(QString, container);

    const ArgumentList::Build build = factoryBuild(title);
    // The stored list has 12 entries for an audio-only preset and 20 for one with video. A
    // different count means the factory preset gained or lost an option.
    QCOMPARE(ArgumentList::specifiedArguments(build.job).size(), videoCodec.isEmpty() ? 12 : 20);
    QVERIFY(build.job.outputPath.endsWith(QLatin1Char('.') + ArgumentList::getSuffix(title)));

    // The translated list is what a real launch hands ffmpeg, as opposed to the stored list
    // compared just above.
    const Run run = runFfmpeg(Transcoder::launchArguments(build.job));
    QVERIFY2(run.ok, qPrintable(run.errors));
    QVERIFY(QFileInfo(build.job.outputPath).size() > 0);

    const QMap<QString, QString> fields = probeFields(build.job.outputPath);
    const auto field = [&](int stream, const char *name) {
        return fields.value(QStringLiteral("streams.stream.%1.").arg(stream) + QLatin1String(name));
    };
    QCOMPARE(fields.value(QStringLiteral("format.format_name")), container);

    int audioStreams = 0;
    const int audio = streamOf(fields, QStringLiteral("audio"), &audioStreams);
    // Exactly one audio stream is required, and its index is used for the field lookups that
    // follow.
    QCOMPARE(audioStreams, 1);
    QCOMPARE(field(audio, "codec_name"), audioCodec);
    QCOMPARE(field(audio, "channels"), QStringLiteral("2"));
    QCOMPARE(field(audio, "sample_rate"), QStringLiteral("44100"));
    bool known = false;
    const double audioRate = field(audio, "bit_rate").toDouble(&known);
    // bit_rate must parse as a number; the raw text is shown when it does not.
    QVERIFY2(known, qPrintable(field(audio, "bit_rate")));
    if (audioCodec == QLatin1String("pcm_s16le")) {
        // 44100 Hz x 16 bits x 2 channels, whatever rate was asked.
        QCOMPARE(audioRate, 1411200.0);
    } else {
        // mp2 and mp3 keep the rate exactly; aac lands within a few percent of it.
        QVERIFY2(audioRate >= 192000 * 0.9 && audioRate <= 192000 * 1.1,
                 qPrintable(field(audio, "bit_rate")));
    }

    int videoStreams = 0;
    const int video = streamOf(fields, QStringLiteral("video"), &videoStreams);
    // Audio-only targets must carry no video stream at all, even though the source has a picture.
    if (videoCodec.isEmpty()) {
        QCOMPARE(videoStreams, 0);
        return;
    }
    QCOMPARE(videoStreams, 1);
    QCOMPARE(field(video, "codec_name"), videoCodec);
    // The 160x120 source must come out at the preset's 320x240 and at exactly 25 frames per
    // second.
    QCOMPARE(field(video, "width"), QStringLiteral("320"));
    QCOMPARE(field(video, "height"), QStringLiteral("240"));
    QCOMPARE(field(video, "r_frame_rate"), QStringLiteral("25/1"));
}

void TenFormatsTest::untranslatedListFailsForAvi()
{
    // The stored list handed to ffmpeg as it is: "-ab 192" means 192 bit/s today, which mp2
    // refuses, so the launch-time translation is what makes AVI work at all.
    const ArgumentList::Build build = factoryBuild(ConverterDatabase::formatTitles().at(0));
    // The stored, untranslated list must still hold the "-ab" option that the translation would
    // otherwise rewrite.
    const QStringList stored = ArgumentList::specifiedArguments(build.job);
    QVERIFY(stored.contains(QStringLiteral("-ab")));
    // Only -nostdin is added in front; the stored arguments reach ffmpeg untouched.
    const Run run = runFfmpeg(QStringList{QStringLiteral("-nostdin")} + stored);
    QVERIFY(!run.ok);
    QVERIFY2(run.errors.contains(QStringLiteral("not allowed in mp2")), qPrintable(run.errors));
    // QFileInfo reports 0 for a missing file as well, so this holds whether ffmpeg left no file or
    // an empty one.
    QCOMPARE(QFileInfo(build.job.outputPath).size(), 0);
}

QTEST_GUILESS_MAIN(TenFormatsTest)
#include "tst_tenformats.moc"
