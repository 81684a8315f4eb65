// The verdict on whole conversions by the real ffmpeg, in every target format with its factory
// preset: tiny inputs that ffmpeg converts are kept, and inputs it cannot convert fail with
// the same true reason whatever the format.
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
#include <QtEndian>
#include <QtTest>

#include <memory>
#include <optional>

namespace {

// A WAV whose format tag no decoder knows (0x7A7A): ffmpeg reads its header and cannot decode it.
QByteArray unknownCodecWav()
{
    QByteArray format;
    const auto put16 = [](QByteArray &bytes, quint16 value) {
        value = qToLittleEndian(value);
        bytes.append(reinterpret_cast<const char *>(&value), 2);
    };
    const auto put32 = [](QByteArray &bytes, quint32 value) {
        value = qToLittleEndian(value);
        bytes.append(reinterpret_cast<const char *>(&value), 4);
    };
    put16(format, 0x7A7A); // format tag
    put16(format, 1);      // channels
    put32(format, 8000);   // sample rate
    put32(format, 16000);  // bytes per second
    put16(format, 2);      // block align
    put16(format, 16);     // bits per sample
    QByteArray data(10240, '\0');
    for (qsizetype i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i % 256);

    QByteArray body("WAVEfmt ");
    put32(body, static_cast<quint32>(format.size()));
    body += format;
    body += "data";
    put32(body, static_cast<quint32>(data.size()));
    body += data;
    QByteArray file("RIFF");
    put32(file, static_cast<quint32>(body.size()));
    return file + body;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class EntryVerdictTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { m_home.reset(); }

    void tinyInputsAreKept_data();
    void tinyInputsAreKept();
    void reasons_data();
    void reasons();

private:
    QString fixture(const QString &name) const { return m_home->home() + QLatin1Char('/') + name; }
    // Converts input into the format with the factory preset, as a batch does; the output
    // goes to a folder of its own.
    EntryConversion::Result convert(const QString &input, int format, const QString &folder);

    std::unique_ptr<IsolatedHome> m_home;
    std::unique_ptr<Preferences> m_store;
    std::unique_ptr<ConverterDatabase> m_database;
};

void EntryVerdictTest::initTestCase()
{
    ZORVI_REQUIRE_FFMPEG();
    QVERIFY(!TestSupport::realFfprobe().isEmpty());
    m_home = std::make_unique<IsolatedHome>();
    m_store = std::make_unique<Preferences>();
    m_database = std::make_unique<ConverterDatabase>(*m_store);

    // A file made by ffmpeg from its own sources ("-f lavfi -i SOURCE" each) and options.
    const auto make
            = [](const QStringList &sources, const QStringList &options, const QString &path) {
                  QStringList arguments{QStringLiteral("-y")};
                  for (const QString &source : sources)
                      arguments << QStringLiteral("-f") << QStringLiteral("lavfi")
                                << QStringLiteral("-i") << source;
                  QString errors;
                  const bool made = TestSupport::runFfmpeg(arguments + options + QStringList{path},
                                                           &errors);
                  if (!made)
                      qWarning("%s", qPrintable(errors));
                  return made;
              };
    const auto words = [](const char *text) {
        return QString::fromLatin1(text).split(QLatin1Char(' '));
    };
    // One frame of DV, no sound: its progress never gets past 0 s.
    QVERIFY(make({QStringLiteral("testsrc=size=720x576:rate=25")},
                 words("-frames:v 1 -target pal-dv"),
                 fixture(QStringLiteral("one frame.dv"))));
    // Nine samples at the rate the presets keep: less than a kB in any output.
    QVERIFY(make({QStringLiteral("sine=sample_rate=44100")},
                 words("-af atrim=end_sample=9 -c:a pcm_s16le"),
                 fixture(QStringLiteral("nine samples.wav"))));
    // Nine samples at 8000 Hz: resampled to 44100 Hz they come out as none at all.
    QVERIFY(make({QStringLiteral("sine=sample_rate=8000")},
                 words("-af atrim=end_sample=9 -c:a pcm_u8"),
                 fixture(QStringLiteral("nine samples at 8000 Hz.wav"))));
    const QString picture = QStringLiteral("testsrc=size=160x120:rate=25:duration=1");
    QVERIFY(make({picture}, words("-c:v mpeg4"), fixture(QStringLiteral("video only.avi"))));
    // A video with sound whose video fourcc ("FMP4" in its stream header and format) is
    // replaced by one no decoder knows.
    const QString known = fixture(QStringLiteral("known fourcc.avi"));
    QVERIFY(make({picture, QStringLiteral("sine=sample_rate=44100:duration=1")},
                 words("-c:v mpeg4 -c:a pcm_s16le"),
                 known));
    QFile knownFile(known);
    QVERIFY(knownFile.open(QIODevice::ReadOnly));
    QByteArray avi = knownFile.readAll();
    QCOMPARE(avi.count("FMP4"), 2);
    avi.replace("FMP4", "ZZZZ");
    QVERIFY(writeFile(fixture(QStringLiteral("unknown video.avi")), avi));
    QVERIFY(writeFile(fixture(QStringLiteral("unknown audio.wav")), unknownCodecWav()));
}

EntryConversion::Result
EntryVerdictTest::convert(const QString &input, int format, const QString &folder)
{
    return convertWithPreset(*m_database, input, format, folder);
}

void EntryVerdictTest::tinyInputsAreKept_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("format"); // its place among the format titles
    QTest::addColumn<QString>("kind");

    const QStringList suffixes{QStringLiteral("avi"),
                               QStringLiteral("mpeg"),
                               QStringLiteral("asf"),
                               QStringLiteral("3gp"),
                               QStringLiteral("vob"),
                               QStringLiteral("mov"),
                               QStringLiteral("mp4"),
                               QStringLiteral("wav"),
                               QStringLiteral("mp3"),
                               QStringLiteral("aac")};
    for (int format = 0; format < 7; ++format) {
        QTest::addRow("one frame into %s", qPrintable(suffixes.at(format)))
                << QStringLiteral("one frame.dv") << format << QStringLiteral("video");
    }
    for (int format = 0; format < 10; ++format) {
        QTest::addRow("nine samples into %s", qPrintable(suffixes.at(format)))
                << QStringLiteral("nine samples.wav") << format << QStringLiteral("audio");
    }
}

void EntryVerdictTest::tinyInputsAreKept()
{
    QFETCH(QString, input);
    QFETCH(int, format);
    QFETCH(QString, kind);

    const QString folder = m_home->home() + QStringLiteral("/kept %1 %2/").arg(input).arg(format);
    QVERIFY(QDir().mkpath(folder));
    const EntryConversion::Result result = convert(fixture(input), format, folder);
    QVERIFY2(result.status == MediumFile::State::Finished,
             qPrintable(result.reason + QLatin1Char('\n') + result.log));
    QCOMPARE(QFileInfo(result.outputPath).absolutePath() + QLatin1Char('/'), folder);
    QVERIFY(QFileInfo(result.outputPath).size() > 0);
    // The output is the only file left, and ffprobe finds the media in it.
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 1);
    const QString probed = TestSupport::probe(result.outputPath);
    QVERIFY2(probed.contains(QStringLiteral("codec_type=\"%1\"").arg(kind)), qPrintable(probed));
}

void EntryVerdictTest::reasons_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QList<int>>("formats");
    QTest::addColumn<QString>("reason");

    const QList<int> all{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    const QList<int> audioFormats{7, 8, 9};
    QTest::newRow("video only into audio formats")
            << QStringLiteral("video only.avi") << audioFormats
            << QStringLiteral("The input has no audio to convert");
    QTest::newRow("one frame of video into audio formats")
            << QStringLiteral("one frame.dv") << audioFormats
            << QStringLiteral("The input has no audio to convert");
    // Said by ffmpeg for some formats ("Output file is empty"), by the statistics for others.
    QTest::newRow("nothing left after resampling")
            << QStringLiteral("nine samples at 8000 Hz.wav") << all
            << QStringLiteral("The input holds no audio or video that could be converted");
    QTest::newRow("unknown audio codec")
            << QStringLiteral("unknown audio.wav") << all
            << QStringLiteral("This ffmpeg cannot decode the input's audio (unknown codec)");
    QTest::newRow("unknown video codec into video formats")
            << QStringLiteral("unknown video.avi") << QList<int>{0, 1, 2, 3, 4, 5, 6}
            << QStringLiteral("This ffmpeg cannot decode the input's video (unknown codec)");
}

void EntryVerdictTest::reasons()
{
    QFETCH(QString, input);
    QFETCH(QList<int>, formats);
    QFETCH(QString, reason);

    for (const int format : std::as_const(formats)) {
        const QString folder
                = m_home->home() + QStringLiteral("/refused %1 %2/").arg(input).arg(format);
        QVERIFY(QDir().mkpath(folder));
        const EntryConversion::Result result = convert(fixture(input), format, folder);
        const QString title = ConverterDatabase::formatTitles().at(format);
        QVERIFY2(result.status == MediumFile::State::Unsupported, qPrintable(title));
        // A refusal of the file itself, not an unreadable input or a transcoder that cannot run.
        QVERIFY2(result.cause == EntryConversion::Cause::File, qPrintable(title));
        QVERIFY2(result.reason == reason,
                 qPrintable(title + QStringLiteral(": ") + result.reason + QLatin1Char('\n')
                            + result.log));
        QVERIFY(QDir(folder).entryList(QDir::Files).isEmpty());
    }
}

QTEST_GUILESS_MAIN(EntryVerdictTest)
#include "tst_entryverdict.moc"
