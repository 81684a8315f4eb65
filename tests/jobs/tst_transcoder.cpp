#include "ArgumentList.h"
#include "ConverterDatabase.h"
#include "TestSupport.h"
#include "Transcoder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString In = QStringLiteral("/in/clip.avi");

QStringList strings(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *text : texts)
        list.append(QString::fromUtf8(text));
    return list;
}

// The stored form of a conversion list with a format's factory values, as the argument
// assembly hands it on: the channel title cut to its count.
QStringList legacy(const QString &suffix, const QString &output, const QString &input = In)
{
    QStringList preset = ConverterDatabase::factoryPreset(suffix);
    preset[2] = ArgumentList::getTrueChannelInfo(preset.at(2));
    QStringList list = ConverterDatabase::formArguAry(preset);
    list.insert(1, input);
    list.append(output);
    return list;
}

QStringList withValue(QStringList list, const char *option, const char *value)
{
    const qsizetype at = list.indexOf(QString::fromLatin1(option));
    Q_ASSERT(at >= 0);
    list[at + 1] = QString::fromLatin1(value);
    return list;
}

QStringList translatedVideo(const char *audioCodec,
                            const char *videoCodec,
                            const char *muxer,
                            const QString &output)
{
    QStringList list = strings(
            {"-nostdin", "-i",  "/in/clip.avi", "-acodec", audioCodec, "-b:a", "192k",  "-ac",
             "2",        "-ar", "44100",        "-vcodec", videoCodec, "-b:v", "1500k", "-r",
             "25",       "-s",  "320x240",      "-y",      "-f",       muxer});
    list.append(output);
    return list;
}

QStringList translatedAudio(const char *audioCodec, const char *muxer, const QString &output)
{
    QStringList list = strings({"-nostdin",
                                "-i",
                                "/in/clip.avi",
                                "-acodec",
                                audioCodec,
                                "-b:a",
                                "192k",
                                "-ac",
                                "2",
                                "-ar",
                                "44100",
                                "-vn",
                                "-y",
                                "-f",
                                muxer});
    list.append(output);
    return list;
}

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

    void translateForLaunch_data();
    void translateForLaunch();
    void locateFallsBackToPath();
    void locateAnswersEmpty();
    void locatePrefersBundled();

private:
    QString bundledPath() const;
    QByteArray m_path;
};

void TranscoderTest::initTestCase()
{
    m_path = qgetenv("PATH");
    QVERIFY2(!QFileInfo::exists(bundledPath()),
             "a transcoder beside the test program would hide the PATH lookup");
}

void TranscoderTest::cleanup()
{
    qputenv("PATH", m_path);
    QFile::remove(bundledPath());
    QDir().rmdir(QFileInfo(bundledPath()).path());
}

QString TranscoderTest::bundledPath() const
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/resources/ffmpeg");
}

void TranscoderTest::translateForLaunch_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QStringList>("expected");

    const QString out = QStringLiteral("/out/clip@2026-12-05-14-05-09");
    const auto to = [&](const char *suffix) -> QString {
        return out + QLatin1Char('.') + QString::fromLatin1(suffix);
    };

    QTest::newRow("avi") << legacy(QStringLiteral("avi"), to("avi"))
                         << translatedVideo("mp2", "mpeg4", "avi", to("avi"));
    QTest::newRow("mpeg") << legacy(QStringLiteral("mpeg"), to("mpeg"))
                          << translatedVideo("mp2", "mpeg1video", "mpeg", to("mpeg"));
    QTest::newRow("asf") << legacy(QStringLiteral("asf"), to("asf"))
                         << translatedVideo("mp2", "msmpeg4v2", "asf", to("asf"));
    QTest::newRow("3gp") << legacy(QStringLiteral("3gp"), to("3gp"))
                         << translatedVideo("aac", "h264", "3gp", to("3gp"));
    QTest::newRow("vob picks the DVD muxer")
            << legacy(QStringLiteral("vob"), to("vob"))
            << translatedVideo("mp2", "mpeg2video", "vob", to("vob"));
    QTest::newRow("mov") << legacy(QStringLiteral("mov"), to("mov"))
                         << translatedVideo("aac", "mpeg4", "mov", to("mov"));
    QTest::newRow("mp4") << legacy(QStringLiteral("mp4"), to("mp4"))
                         << translatedVideo("aac", "mpeg4", "mp4", to("mp4"));
    QTest::newRow("wav") << legacy(QStringLiteral("wav"), to("wav"))
                         << translatedAudio("pcm_s16le", "wav", to("wav"));
    QTest::newRow("mp3") << legacy(QStringLiteral("mp3"), to("mp3"))
                         << translatedAudio("mp3", "mp3", to("mp3"));
    QTest::newRow("aac is an ADTS stream") << legacy(QStringLiteral("aac"), to("aac"))
                                           << translatedAudio("aac", "adts", to("aac"));

    const QStringList mp4 = legacy(QStringLiteral("mp4"), to("mp4"));
    const QStringList mp4Out = translatedVideo("aac", "mpeg4", "mp4", to("mp4"));
    QTest::newRow("other bit rates") << withValue(withValue(mp4, "-ab", "48"), "-b", "512")
                                     << withValue(withValue(mp4Out, "-b:a", "48k"), "-b:v", "512k");
    QTest::newRow("bit rate already with unit")
            << withValue(mp4, "-ab", "128k") << withValue(mp4Out, "-b:a", "128k");
    QTest::newRow("5.1 channels") << withValue(mp4, "-ac", "5.1") << withValue(mp4Out, "-ac", "6");
    QTest::newRow("mono") << withValue(mp4, "-ac", "1") << withValue(mp4Out, "-ac", "1");
    QTest::newRow("23.97 fps") << withValue(mp4, "-r", "23.97")
                               << withValue(mp4Out, "-r", "24000/1001");
    QTest::newRow("15 fps") << withValue(mp4, "-r", "15") << withValue(mp4Out, "-r", "15");
    QTest::newRow("table size") << withValue(mp4, "-s", "640*480")
                                << withValue(mp4Out, "-s", "640x480");
    QTest::newRow("custom size") << withValue(mp4, "-s", "720*576")
                                 << withValue(mp4Out, "-s", "720x576");

    QTest::newRow("probe") << QStringList{QStringLiteral("-i"), In}
                           << QStringList{QStringLiteral("-nostdin"), QStringLiteral("-i"), In};
    QTest::newRow("probe of an odd path")
            << QStringList{QStringLiteral("-i"), QStringLiteral("-y my clip.avi")}
            << QStringList{QStringLiteral("-nostdin"),
                           QStringLiteral("-i"),
                           QStringLiteral("-y my clip.avi")};

    const QString spaced = QStringLiteral("/my videos/a clip@2026-12-05-14-05-09.mp4");
    QTest::newRow("blanks in paths")
            << legacy(QStringLiteral("mp4"), spaced, QStringLiteral("/in/my clip.avi"))
            << replaced(translatedVideo("aac", "mpeg4", "mp4", spaced),
                        "/in/clip.avi",
                        "/in/my clip.avi");
    QTest::newRow("leading dash in the input name")
            << legacy(QStringLiteral("mp3"), to("mp3"), QStringLiteral("-clip.avi"))
            << replaced(translatedAudio("mp3", "mp3", to("mp3")), "/in/clip.avi", "-clip.avi");
    QTest::newRow("dash names as input and output")
            << legacy(QStringLiteral("mp3"), QStringLiteral("-y.mp3"), QStringLiteral("-y"))
            << replaced(translatedAudio("mp3", "mp3", QStringLiteral("-y.mp3")),
                        "/in/clip.avi",
                        "-y");
    QTest::newRow("upper-case suffix")
            << legacy(QStringLiteral("mp3"), QStringLiteral("/out/X.MP3"))
            << translatedAudio("mp3", "mp3", QStringLiteral("/out/X.MP3"));
    QTest::newRow("no suffix: no muxer")
            << legacy(QStringLiteral("mp3"), QStringLiteral("/out.d/clip"))
            << strings({"-nostdin",
                        "-i",
                        "/in/clip.avi",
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

void TranscoderTest::translateForLaunch()
{
    QFETCH(QStringList, stored);
    QFETCH(QStringList, expected);
    QCOMPARE(Transcoder::translateForLaunch(stored), expected);
}

void TranscoderTest::locateFallsBackToPath()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString program = dir.filePath(QStringLiteral("ffmpeg"));
    QFile file(program);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\nexit 0\n");
    file.close();
    QVERIFY(file.setPermissions(file.permissions() | QFile::ExeOwner | QFile::ExeUser));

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

    qputenv("PATH", QFile::encodeName(dir.path()));
    QCOMPARE(Transcoder::locate(), QString());
    qputenv("PATH", "");
    QCOMPARE(Transcoder::locate(), QString());
}

void TranscoderTest::locatePrefersBundled()
{
    QVERIFY(QDir().mkpath(QFileInfo(bundledPath()).path()));
    QFile bundled(bundledPath());
    QVERIFY(bundled.open(QIODevice::WriteOnly));
    bundled.write("#!/bin/sh\nexit 0\n");
    bundled.close();
    QVERIFY(bundled.setPermissions(bundled.permissions() | QFile::ExeOwner | QFile::ExeUser));

    qputenv("PATH", "/usr/bin:/bin");
    QCOMPARE(Transcoder::locate(), bundledPath());

    // Not executable: the lookup goes on to PATH.
    QVERIFY(bundled.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    QCOMPARE(Transcoder::locate(), TestSupport::realFfmpeg());
}

QTEST_GUILESS_MAIN(TranscoderTest)
#include "tst_transcoder.moc"
