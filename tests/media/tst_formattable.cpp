/*
 * Checks that the format table is the single source that every other reader of formats agrees
 * with. Those readers are the suffix cut from a title, the converter database's menu titles and
 * video flags, the transcoder's muxer lookup and the factory presets. rows() runs once per table
 * row by index. lookups() covers misses and out-of-range indexes. The last test asks a real ffmpeg
 * for its muxers and encoders and looks each table name up in that output.
 */
#include "ArgumentList.h"
#include "ConverterDatabase.h"
#include "FormatTable.h"
#include "TestSupport.h"
#include "Transcoder.h"

#include <QProcess>
#include <QtTest>

class FormatTableTest : public QObject
{
    Q_OBJECT

private slots:
    void rows_data();
    void rows();
    void lookups();
    void ffmpegHasEveryMuxerAndEncoder();
};

void FormatTableTest::rows_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("muxer");
    QTest::addColumn<bool>("video");

    // Each row is named after its suffix and gives the table index it must sit at.
    const auto row = [](int index, const char *suffix, const char *muxer, bool video) {
        QTest::newRow(suffix) << index << QString::fromLatin1(suffix) << QString::fromLatin1(muxer)
                              << video;
    };
    row(0, "avi", "avi", true);
    row(1, "mpeg", "mpeg", true);
    row(2, "asf", "asf", true);
    row(3, "3gp", "3gp", true);
    row(4, "vob", "vob", true);
    row(5, "mov", "mov", true);
    row(6, "mp4", "mp4", true);
    row(7, "wav", "wav", false);
    row(8, "mp3", "mp3", false);
    // aac is the one row whose muxer differs from its suffix.
    row(9, "aac", "adts", false);
}

void FormatTableTest::rows()
{
    QFETCH(int, index);
    QFETCH(QString, suffix);
    QFETCH(QString, muxer);
    QFETCH(bool, video);

    QCOMPARE(FormatTable::formats().size(), 10);
    const FormatTable::Format &format = FormatTable::formats().at(index);
    // Every reader agrees with the one row: the title's cut, the menu, the kind, the muxer.
    QCOMPARE(format.suffix, suffix);
    QCOMPARE(ArgumentList::getSuffix(format.title), suffix);
    QCOMPARE(ConverterDatabase::formatTitles().at(index), format.title);
    QCOMPARE(format.isVideo(), video);
    QCOMPARE(ConverterDatabase::isVideoIndex(index), video);
    QCOMPARE(format.muxer, muxer);
    QCOMPARE(Transcoder::muxerForSuffix(suffix), muxer);
    // Upper case gives the same muxer, so the muxer lookup ignores case.
    QCOMPARE(Transcoder::muxerForSuffix(suffix.toUpper()), muxer);
    // A format has a video codec exactly when it is a video format.
    QCOMPARE(format.videoCodec.isEmpty(), !video);

    const QStringList preset = format.factoryPreset();
    // Video presets have 8 fields and audio presets 4. The audio codec field is read the same way
    // in both kinds.
    QCOMPARE(preset.size(), video ? 8 : 4);
    QCOMPARE(preset.at(FormatTable::AudioCodec), format.audioCodec);
    if (video)
        QCOMPARE(preset.at(FormatTable::VideoCodec), format.videoCodec);
    QCOMPARE(ConverterDatabase::factoryPreset(suffix), preset);
    QVERIFY(FormatTable::snapshotOrder().contains(suffix));
}

void FormatTableTest::lookups()
{
    // bySuffix ignores case, "mkv" is not in the table, and byTitle does not accept a bare suffix.
    QCOMPARE(FormatTable::bySuffix(QStringLiteral("AAC"))->muxer, QStringLiteral("adts"));
    QCOMPARE(FormatTable::bySuffix(QStringLiteral("mkv")), nullptr);
    QCOMPARE(FormatTable::byTitle(QStringLiteral("mp4")), nullptr);
    // The default title is the one at index 6, the mp4 row.
    QCOMPARE(FormatTable::indexOfTitle(ConverterDatabase::defaultFormatTitle()), 6);
    QCOMPARE(FormatTable::indexOfTitle(QString()), -1);
    QCOMPARE(ConverterDatabase::isVideoIndex(-1), false);
    QCOMPARE(ConverterDatabase::isVideoIndex(10), false);
    QCOMPARE(FormatTable::snapshotOrder().size(), 10);
    QCOMPARE(FormatTable::sharedFactoryValue(FormatTable::AudioCodec), QString());
    // Unlike the muxer lookup, the preset lookup is case-sensitive, so "AVI" gives an empty list.
    QCOMPARE(ConverterDatabase::factoryPreset(QStringLiteral("AVI")), QStringList());
}

// The names in the table are the ones Debian's ffmpeg knows.
void FormatTableTest::ffmpegHasEveryMuxerAndEncoder()
{
    ZORVI_REQUIRE_FFMPEG();
    // Runs ffmpeg with one listing option, waits up to 10 s and returns its standard output.
    const auto list = [](const char *what) {
        QProcess process;
        process.start(TestSupport::realFfmpeg(),
                      {QStringLiteral("-hide_banner"), QString::fromLatin1(what)});
        process.waitForFinished(10000);
        return QString::fromUtf8(process.readAllStandardOutput());
    };
    const QString muxers = list("-muxers");
    const QString encoders = list("-encoders");
    for (const FormatTable::Format &format : FormatTable::formats()) {
        // The name must have whitespace on both sides and is escaped, so it cannot match inside a
        // longer name or be read as a pattern.
        const auto has = [](const QString &listing, const QString &name) {
            return QRegularExpression(
                           QStringLiteral("\\s%1\\s").arg(QRegularExpression::escape(name)))
                    .match(listing)
                    .hasMatch();
        };
        QVERIFY2(has(muxers, format.muxer), qPrintable(format.muxer));
        QVERIFY2(has(encoders, format.audioEncoder), qPrintable(format.audioEncoder));
        // Only video formats name a video encoder to check.
        if (format.isVideo())
            QVERIFY2(has(encoders, format.videoEncoder), qPrintable(format.videoEncoder));
    }
}

QTEST_GUILESS_MAIN(FormatTableTest)
#include "tst_formattable.moc"
