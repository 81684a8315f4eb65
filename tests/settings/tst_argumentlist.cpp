/*
 * Tests ArgumentList, which turns one input file and the window's control values into an ffmpeg
 * argument list, an output path and the preset it would store. build is pure and leaves the
 * preferences file and the ConverterDatabase snapshot untouched, while organizeArguments also
 * writes the chosen format title and its preset into Preferences. Each slot runs inside a fresh
 * IsolatedHome with a new Preferences store and a database built from it, so nothing stored in one
 * slot reaches the next. Other checks cover suffixes from format titles, channel counts, the time
 * stamp, counters for taken outputs and the shortening of long names to the byte limit.
 */
#include "ArgumentList.h"
#include "ConverterDatabase.h"
#include "MediumFile.h"
#include "Preferences.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Format titles as the window offers them; each ends with the suffix its output gets.
const QString Mp4Title = QStringLiteral("MP4 - MPEG-4 Part 14(*.mp4)");
const QString Mp3Title = QStringLiteral("MP3 - MPEG Layer - 3 Audio(*.mp3)");
const QString AviTitle = QStringLiteral("AVI - Audio Video Interleaved(*.avi)");
const QString MpegTitle = QStringLiteral("MPEG - Moving Picture Expert Group(*.mpeg)");

// A fixed moment, so every expected output name carries the same stamp.
const QDateTime Moment(QDate(2026, 12, 5), QTime(14, 5, 9));

// The controls as a fresh window shows them for a format with its factory preset.
ControlValues factoryControls(const QString &title)
{
    // The audio and video values equal the factory preset, so a build with these controls stores
    // an unchanged factory preset.
    ControlValues controls;
    controls.formatTitle = title;
    controls.outputFolder = QStringLiteral("/Users/me/MyVideo/");
    controls.audioBitRate = QStringLiteral("192");
    controls.sampleRate = QStringLiteral("44100");
    controls.videoBitRate = QStringLiteral("1500");
    controls.channelTitle = QStringLiteral("2(Stereo)");
    controls.frameRate = QStringLiteral("25");
    controls.frameSize = QStringLiteral("320*240");
    return controls;
}

MediumFile entryFor(const QString &path)
{
    // An entry with only its name parts filled from the path.
    MediumFile entry;
    entry.fillName(path);
    return entry;
}

QStringList strings(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *text : texts)
        list.append(QString::fromUtf8(text));
    return list;
}

} // namespace

class ArgumentListTest : public QObject
{
    Q_OBJECT

private slots:
    // The home is made first so Preferences reads and writes inside it; the database is then built
    // from that store.
    void init()
    {
        m_home = std::make_unique<IsolatedHome>();
        m_store = std::make_unique<Preferences>();
        m_database = std::make_unique<ConverterDatabase>(*m_store);
    }
    void cleanup()
    {
        // Torn down in reverse order of creation, since the database was built from the store and
        // the store lives in the isolated home.
        m_database.reset();
        m_store.reset();
        m_home.reset();
    }

    void build_data();
    void build();
    void organizeArgumentsWritesPreferences();
    void formatChangeBetweenEntries();
    void codecsComeFromSnapshot();
    void getSuffix_data();
    void getSuffix();
    void getTrueChannelInfo_data();
    void getTrueChannelInfo();
    void formatDateTime_data();
    void formatDateTime();
    void currentStamp();
    void buildAvoidsTakenOutput();
    void longNamesFit_data();
    void longNamesFit();

private:
    // Held by unique_ptr so init and cleanup can rebuild them for every slot.
    std::unique_ptr<IsolatedHome> m_home;
    std::unique_ptr<Preferences> m_store;
    std::unique_ptr<ConverterDatabase> m_database;
};

void ArgumentListTest::build_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("channel");
    QTest::addColumn<QString>("videoBitRate");
    QTest::addColumn<QString>("frameRate");
    QTest::addColumn<QString>("frameSize");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("stored");

    const QString input = QStringLiteral("/Volumes/Data/clip.avi");
    const QString folder = QStringLiteral("/Users/me/MyVideo/");

    // Each expected list is the full argument list; its last entry is the output path, which the
    // job also keeps in outputPath.
    QTest::newRow("MP4 factory")
            << input << Mp4Title << folder << "2(Stereo)"
            << "1500"
            << "25"
            << "320*240" << strings({"-i",      "/Volumes/Data/clip.avi",
                                     "-acodec", "aac",
                                     "-ab",     "192",
                                     "-ac",     "2",
                                     "-ar",     "44100",
                                     "-vcodec", "mpeg4",
                                     "-b",      "1500",
                                     "-r",      "25",
                                     "-s",      "320*240",
                                     "-y",      "/Users/me/MyVideo/clip@2026-12-05-14-05-09.mp4"})
            << strings({"aac", "192", "2(Stereo)", "44100", "mpeg4", "1500", "25", "320*240"});

    // The video controls show odd values: an audio-only build must neither pass nor store them.
    QTest::newRow("MP3 ignores video controls")
            << input << Mp3Title << folder << "2(Stereo)"
            << "9999"
            << "not a rate"
            << "1*1"
            << strings({"-i",
                        "/Volumes/Data/clip.avi",
                        "-acodec",
                        "mp3",
                        "-ab",
                        "192",
                        "-ac",
                        "2",
                        "-ar",
                        "44100",
                        "-y",
                        "/Users/me/MyVideo/clip@2026-12-05-14-05-09.mp3"})
            << strings({"mp3", "192", "2(Stereo)", "44100"});

    // 720*576 reaches -s, yet the stored preset keeps the factory 320*240; a size from the table,
    // as in the next row, is stored as given.
    QTest::newRow("custom size is passed, not stored")
            << input << Mp4Title << folder << "2(Stereo)"
            << "1500"
            << "25"
            << "720*576" << strings({"-i",      "/Volumes/Data/clip.avi",
                                     "-acodec", "aac",
                                     "-ab",     "192",
                                     "-ac",     "2",
                                     "-ar",     "44100",
                                     "-vcodec", "mpeg4",
                                     "-b",      "1500",
                                     "-r",      "25",
                                     "-s",      "720*576",
                                     "-y",      "/Users/me/MyVideo/clip@2026-12-05-14-05-09.mp4"})
            << strings({"aac", "192", "2(Stereo)", "44100", "mpeg4", "1500", "25", "320*240"});

    QTest::newRow("table size is stored unchanged")
            << input << Mp4Title << folder << "2(Stereo)"
            << "2500"
            << "23.97"
            << "640*480" << strings({"-i",      "/Volumes/Data/clip.avi",
                                     "-acodec", "aac",
                                     "-ab",     "192",
                                     "-ac",     "2",
                                     "-ar",     "44100",
                                     "-vcodec", "mpeg4",
                                     "-b",      "2500",
                                     "-r",      "23.97",
                                     "-s",      "640*480",
                                     "-y",      "/Users/me/MyVideo/clip@2026-12-05-14-05-09.mp4"})
            << strings({"aac", "192", "2(Stereo)", "44100", "mpeg4", "2500", "23.97", "640*480"});

    // "-ac" gets the count "5.1" from the title "5.1(Dolby)", while the stored preset keeps the
    // full title; AVI gives mp2 and mpeg4 as codecs.
    QTest::newRow("5.1 channels")
            << input << AviTitle << folder << "5.1(Dolby)"
            << "1500"
            << "25"
            << "320*240" << strings({"-i",      "/Volumes/Data/clip.avi",
                                     "-acodec", "mp2",
                                     "-ab",     "192",
                                     "-ac",     "5.1",
                                     "-ar",     "44100",
                                     "-vcodec", "mpeg4",
                                     "-b",      "1500",
                                     "-r",      "25",
                                     "-s",      "320*240",
                                     "-y",      "/Users/me/MyVideo/clip@2026-12-05-14-05-09.avi"})
            << strings({"mp2", "192", "5.1(Dolby)", "44100", "mpeg4", "1500", "25", "320*240"});

    // The output suffix follows the format and may have four letters, so its length is not fixed.
    QTest::newRow("MPEG suffix has four letters")
            << input << MpegTitle << folder << "1(Mono)"
            << "512"
            << "15"
            << "320*240" << strings({"-i",      "/Volumes/Data/clip.avi",
                                     "-acodec", "mp2",
                                     "-ab",     "192",
                                     "-ac",     "1",
                                     "-ar",     "44100",
                                     "-vcodec", "mpeg1video",
                                     "-b",      "512",
                                     "-r",      "15",
                                     "-s",      "320*240",
                                     "-y",      "/Users/me/MyVideo/clip@2026-12-05-14-05-09.mpeg"})
            << strings({"mp2", "192", "1(Mono)", "44100", "mpeg1video", "512", "15", "320*240"});

    // Only the last dot begins the input's suffix, so "my.clip" stays the base; empty video
    // controls make no difference to an audio format.
    QTest::newRow("name with several dots")
            << QStringLiteral("/Volumes/Data/my.clip.avi") << Mp3Title << folder << "2(Stereo)"
            << ""
            << ""
            << ""
            << strings({"-i",
                        "/Volumes/Data/my.clip.avi",
                        "-acodec",
                        "mp3",
                        "-ab",
                        "192",
                        "-ac",
                        "2",
                        "-ar",
                        "44100",
                        "-y",
                        "/Users/me/MyVideo/my.clip@2026-12-05-14-05-09.mp3"})
            << strings({"mp3", "192", "2(Stereo)", "44100"});

    // The dot is in the folder name, not in the file name, so the whole "clip" is the base.
    QTest::newRow("name without extension")
            << QStringLiteral("/Volumes/Data.d/clip") << Mp3Title << folder << "2(Stereo)"
            << ""
            << ""
            << ""
            << strings({"-i",
                        "/Volumes/Data.d/clip",
                        "-acodec",
                        "mp3",
                        "-ab",
                        "192",
                        "-ac",
                        "2",
                        "-ar",
                        "44100",
                        "-y",
                        "/Users/me/MyVideo/clip@2026-12-05-14-05-09.mp3"})
            << strings({"mp3", "192", "2(Stereo)", "44100"});

    // With "/" as the folder the output starts with a single slash, not two.
    QTest::newRow("output folder is the root")
            << input << Mp4Title << QStringLiteral("/") << "2(Stereo)"
            << "1500"
            << "25"
            << "320*240" << strings({"-i",      "/Volumes/Data/clip.avi",
                                     "-acodec", "aac",
                                     "-ab",     "192",
                                     "-ac",     "2",
                                     "-ar",     "44100",
                                     "-vcodec", "mpeg4",
                                     "-b",      "1500",
                                     "-r",      "25",
                                     "-s",      "320*240",
                                     "-y",      "/clip@2026-12-05-14-05-09.mp4"})
            << strings({"aac", "192", "2(Stereo)", "44100", "mpeg4", "1500", "25", "320*240"});

    // Paths with blanks stay single list entries and no quoting is added.
    QTest::newRow("blanks stay inside one argument")
            << QStringLiteral("/Volumes/My Data/a clip.avi") << Mp4Title
            << QStringLiteral("/Users/me/My Videos/") << "2(Stereo)"
            << "1500"
            << "25"
            << "320*240"
            << strings({"-i",      "/Volumes/My Data/a clip.avi",
                        "-acodec", "aac",
                        "-ab",     "192",
                        "-ac",     "2",
                        "-ar",     "44100",
                        "-vcodec", "mpeg4",
                        "-b",      "1500",
                        "-r",      "25",
                        "-s",      "320*240",
                        "-y",      "/Users/me/My Videos/a clip@2026-12-05-14-05-09.mp4"})
            << strings({"aac", "192", "2(Stereo)", "44100", "mpeg4", "1500", "25", "320*240"});
}

void ArgumentListTest::build()
{
    QFETCH(QString, input);
    QFETCH(QString, title);
    QFETCH(QString, folder);
    QFETCH(QString, channel);
    QFETCH(QString, videoBitRate);
    QFETCH(QString, frameRate);
    QFETCH(QString, frameSize);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, stored);

    ControlValues controls = factoryControls(title);
    controls.outputFolder = folder;
    controls.channelTitle = channel;
    controls.videoBitRate = videoBitRate;
    controls.frameRate = frameRate;
    controls.frameSize = frameSize;

    // Moment fixes the stamp, and no taken predicate is given.
    const ArgumentList::Build result
            = ArgumentList::build(entryFor(input), controls, *m_database, Moment);
    // specifiedArguments turns the job into the list handed to ffmpeg.
    QCOMPARE(ArgumentList::specifiedArguments(result.job), expected);
    QCOMPARE(result.job.outputPath, expected.constLast());
    QCOMPARE(result.storedPreset.toStored(), stored);

    // A pure build: nothing reaches the store or the snapshot.
    QVERIFY(!QFile::exists(m_home->preferencesFile()));
    // After the build the snapshot still gives the factory preset for the title.
    QCOMPARE(m_database->key(title),
             ConverterDatabase::factoryPreset(ArgumentList::getSuffix(title)));
}

void ArgumentListTest::organizeArgumentsWritesPreferences()
{
    ControlValues controls = factoryControls(Mp4Title);
    controls.channelTitle = QStringLiteral("5.1(Dolby)");
    controls.frameSize = QStringLiteral("720*576");
    controls.audioBitRate = QStringLiteral("320");

    // organizeArguments returns the arguments like build and also saves the format and preset to
    // the store.
    const QStringList arguments = ArgumentList::organizeArguments(
            entryFor(QStringLiteral("/in/clip.avi")), controls, *m_database, Moment);
    // An option's value is the entry just after it in the list.
    QCOMPARE(arguments.at(arguments.indexOf(QStringLiteral("-ac")) + 1), QStringLiteral("5.1"));
    QCOMPARE(arguments.at(arguments.indexOf(QStringLiteral("-s")) + 1), QStringLiteral("720*576"));

    // Read back through the file by a store that has no fallbacks.
    Preferences file;
    // A second Preferences reads the file written by organizeArguments; SettingKey holds the last
    // chosen format title.
    QCOMPARE(file.objectForKey(Preferences::SettingKey).toString(), Mp4Title);
    // The stored preset holds the new audio bit rate and channel title, but the factory frame size
    // in place of the custom 720*576.
    QCOMPARE(file.objectForKey(QStringLiteral("mp4")).toStringList(),
             strings({"aac", "320", "5.1(Dolby)", "44100", "mpeg4", "1500", "25", "320*240"}));
    // Only the format that was used gets a preset entry.
    QVERIFY(!file.objectForKey(QStringLiteral("avi")).isValid());

    // This window's snapshot stays; the next window sets its controls from what was stored.
    QCOMPARE(m_database->key(Mp4Title), ConverterDatabase::factoryPreset(QStringLiteral("mp4")));
    // A new database built from the store sees what was written, while m_database keeps its own
    // earlier snapshot.
    const ConverterDatabase next(*m_store);
    const QStringList preset = next.key(Mp4Title);
    // The stored values map back to control entries: the channel title at index 2 of the channel
    // list, the size at index 1 of the size list.
    QCOMPARE(ConverterDatabase::indexOfKey(preset.at(2), next.channels()), 2);
    QCOMPARE(ConverterDatabase::indexOfKey(preset.at(7), next.size()), 1);
}

void ArgumentListTest::formatChangeBetweenEntries()
{
    const MediumFile first = entryFor(QStringLiteral("/in/one.avi"));
    const MediumFile second = entryFor(QStringLiteral("/in/two.mov"));

    // Two entries in a row with the format changed between them, as in one conversion run.
    const QStringList firstList = ArgumentList::organizeArguments(
            first, factoryControls(Mp4Title), *m_database, Moment);
    ControlValues changed = factoryControls(Mp3Title);
    changed.audioBitRate = QStringLiteral("128");
    const QStringList secondList
            = ArgumentList::organizeArguments(second, changed, *m_database, Moment.addSecs(3));

    QCOMPARE(firstList.constLast(),
             QStringLiteral("/Users/me/MyVideo/one@2026-12-05-14-05-09.mp4"));
    QCOMPARE(secondList.constLast(),
             QStringLiteral("/Users/me/MyVideo/two@2026-12-05-14-05-12.mp3"));
    // An audio format gives 12 entries: -i with the input, four audio options with their values,
    // and -y with the output.
    QCOMPARE(secondList.size(), 12);

    Preferences file;
    // The last call decides the stored format title.
    QCOMPARE(file.objectForKey(Preferences::SettingKey).toString(), Mp3Title);
    QCOMPARE(file.objectForKey(QStringLiteral("mp3")).toStringList(),
             strings({"mp3", "128", "2(Stereo)", "44100"}));
    // The first call stored the MP4 preset equal to its factory values, and the second call leaves
    // it as it was.
    QCOMPARE(file.objectForKey(QStringLiteral("mp4")).toStringList(),
             ConverterDatabase::factoryPreset(QStringLiteral("mp4")));
}

void ArgumentListTest::codecsComeFromSnapshot()
{
    // A stored preset gives the codecs and the length; every other value comes from the controls.
    m_store->setObject(
            strings({"mp3", "48", "1(Mono)", "22050", "msmpeg4v2", "512", "15", "640*480"}),
            QStringLiteral("avi"));
    // A separate database built after the preset was stored, because m_database took its snapshot
    // in init.
    const ConverterDatabase database(*m_store);
    const ArgumentList::Build result = ArgumentList::build(
            entryFor(QStringLiteral("/in/clip.mov")), factoryControls(AviTitle), database, Moment);
    QCOMPARE(ArgumentList::specifiedArguments(result.job),
             strings({"-i",      "/in/clip.mov",
                      "-acodec", "mp3",
                      "-ab",     "192",
                      "-ac",     "2",
                      "-ar",     "44100",
                      "-vcodec", "msmpeg4v2",
                      "-b",      "1500",
                      "-r",      "25",
                      "-s",      "320*240",
                      "-y",      "/Users/me/MyVideo/clip@2026-12-05-14-05-09.avi"}));
}

void ArgumentListTest::getSuffix_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("suffix");

    // The order must match ConverterDatabase::formatTitles, which the loop reads by index.
    const QStringList suffixes
            = strings({"avi", "mpeg", "asf", "3gp", "vob", "mov", "mp4", "wav", "mp3", "aac"});
    for (int i = 0; i < suffixes.size(); ++i) {
        const QString &suffix = suffixes.at(i);
        // Rows are named after the suffixes they expect.
        QTest::newRow(qPrintable(suffix)) << ConverterDatabase::formatTitles().at(i) << suffix;
    }
}

void ArgumentListTest::getSuffix()
{
    QFETCH(QString, title);
    QFETCH(QString, suffix);
    QCOMPARE(ArgumentList::getSuffix(title), suffix);
}

void ArgumentListTest::getTrueChannelInfo_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("count");

    QTest::newRow("mono") << QStringLiteral("1(Mono)") << QStringLiteral("1");
    QTest::newRow("stereo") << QStringLiteral("2(Stereo)") << QStringLiteral("2");
    // The expected count is the text before the parenthesis, so "5.1" is passed as it is.
    QTest::newRow("dolby") << QStringLiteral("5.1(Dolby)") << QStringLiteral("5.1");
}

void ArgumentListTest::getTrueChannelInfo()
{
    QFETCH(QString, title);
    QFETCH(QString, count);
    QCOMPARE(ArgumentList::getTrueChannelInfo(title), count);
}

void ArgumentListTest::formatDateTime_data()
{
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<QString>("stamp");

    QTest::newRow("afternoon") << Moment << QStringLiteral("@2026-12-05-14-05-09");
    QTest::newRow("midnight, 1 January") << QDateTime(QDate(2027, 1, 1), QTime(0, 0, 0))
                                         << QStringLiteral("@2027-01-01-00-00-00");
    // Milliseconds are dropped, not rounded up into the next year.
    QTest::newRow("last second of a year") << QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59, 999))
                                           << QStringLiteral("@2026-12-31-23-59-59");
    // Hours use a 24-hour clock and every field is padded to two digits.
    QTest::newRow("morning, 24-hour clock") << QDateTime(QDate(2027, 3, 4), QTime(9, 8, 7))
                                            << QStringLiteral("@2027-03-04-09-08-07");
}

void ArgumentListTest::formatDateTime()
{
    QFETCH(QDateTime, moment);
    QFETCH(QString, stamp);
    QCOMPARE(ArgumentList::FormatDateTime(moment), stamp);

    // The stamp returned alone must also be what build puts between the base name and the suffix.
    const ArgumentList::Build result = ArgumentList::build(entryFor(QStringLiteral("/in/clip.avi")),
                                                           factoryControls(Mp3Title),
                                                           *m_database,
                                                           moment);
    QCOMPARE(result.job.outputPath,
             QStringLiteral("/Users/me/MyVideo/clip") + stamp + QStringLiteral(".mp3"));
}

void ArgumentListTest::currentStamp()
{
    // FormatDateTime without an argument uses the current time; readings taken just before and
    // after frame it.
    const QString before = ArgumentList::FormatDateTime(QDateTime::currentDateTime());
    const QString stamp = ArgumentList::FormatDateTime();
    const QString after = ArgumentList::FormatDateTime(QDateTime::currentDateTime());
    static const QRegularExpression shape(
            QStringLiteral("^@\\d{4}-\\d\\d-\\d\\d-\\d\\d-\\d\\d-\\d\\d$"));
    QVERIFY2(shape.match(stamp).hasMatch(), qPrintable(stamp));
    // 20 characters: "@", 14 digits and five dashes.
    QCOMPARE(stamp.size(), 20);
    // The stamps sort as the moments do, so the current one lies between its neighbours.
    QVERIFY(before <= stamp && stamp <= after);
}

void ArgumentListTest::buildAvoidsTakenOutput()
{
    const QString first = QStringLiteral("/Users/me/MyVideo/clip@2026-12-05-14-05-09.mp4");
    // Only the first candidate is taken, so the counter should stop at _2.
    const ArgumentList::PathTaken taken = [&](const QString &path) {
        return path == first;
    };
    const ArgumentList::Build result = ArgumentList::build(entryFor(QStringLiteral("/in/clip.avi")),
                                                           factoryControls(Mp4Title),
                                                           *m_database,
                                                           Moment,
                                                           taken);
    QCOMPARE(result.job.outputPath,
             QStringLiteral("/Users/me/MyVideo/clip@2026-12-05-14-05-09_2.mp4"));
    QCOMPARE(ArgumentList::specifiedArguments(result.job).constLast(), result.job.outputPath);
    // A video format gives 20 entries: -i with the input, eight options with their values, and -y
    // with the output.
    QCOMPARE(ArgumentList::specifiedArguments(result.job).size(), 20);
}

// A long input name is shortened just enough that the output name, and its temporary name
// with a counter, fit in 255 bytes; stamp, counter and suffix are kept, the folder is never cut.
void ArgumentListTest::longNamesFit_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("base");
    QTest::addColumn<bool>("firstTaken");
    QTest::addColumn<QString>("expectedBase");

    const QString folder = QStringLiteral("/Users/me/MyVideo/");
    // 255 - 10 (".part" and a counter) - 20 (stamp) - 4 (".mp4") = 221 bytes for the base.
    const QString ascii221(221, QLatin1Char('a'));
    QTest::newRow("short") << folder << QStringLiteral("clip") << false << QStringLiteral("clip");
    QTest::newRow("221 bytes: as it is") << folder << ascii221 << false << ascii221;
    // 246 a's plus ".avi" make a 250-byte input name; the base is cut to 221 bytes.
    QTest::newRow("246 bytes of ascii (a 250-byte name)")
            << folder << QString(246, QLatin1Char('a')) << false << ascii221;
    // é takes two UTF-8 bytes: 110 of them use 220 bytes, and a 111th would need 222, over 221.
    QTest::newRow("120 accented characters")
            << folder << QString(120, QChar(0xe9)) << false << QString(110, QChar(0xe9));
    // Three-byte characters: 73 use 219 bytes, and a 74th would need 222.
    QTest::newRow("three-byte characters")
            << folder << QString(80, QChar(0x65e5)) << false << QString(73, QChar(0x65e5));
    QString emoji;
    for (int i = 0; i < 60; ++i)
        emoji += QStringLiteral("\U0001F600");
    // Each emoji is four bytes and two QChars: 55 fit in 220 bytes, and left(110) takes 110
    // QChars, which are those 55 emoji.
    QTest::newRow("four-byte characters") << folder << emoji << false << emoji.left(110);
    // The "_2" counter takes its two bytes from the name: 221 - 2 leaves 219 a's.
    QTest::newRow("counter takes its bytes from the name")
            << folder << QString(246, QLatin1Char('a')) << true << QString(219, QLatin1Char('a'));
    // Fifteen segments of 200 characters make a folder path far longer than one name may be, yet
    // it is kept whole and the base is cut to 221 as with a short folder.
    QString deep = QStringLiteral("/srv");
    for (int i = 0; i < 15; ++i)
        deep += QLatin1Char('/') + QString(200, QLatin1Char('d'));
    QTest::newRow("deep folder is never cut")
            << deep + QLatin1Char('/') << QString(246, QLatin1Char('b')) << false
            << QString(221, QLatin1Char('b'));
}

void ArgumentListTest::longNamesFit()
{
    QFETCH(QString, folder);
    QFETCH(QString, base);
    QFETCH(bool, firstTaken);
    QFETCH(QString, expectedBase);

    ControlValues controls = factoryControls(Mp4Title);
    controls.outputFolder = folder;
    int asked = 0;
    // Counts calls so that, with firstTaken set, only the first candidate is taken; otherwise
    // every path is free.
    const ArgumentList::PathTaken taken = [&](const QString &) {
        return firstTaken && ++asked == 1;
    };
    const ArgumentList::Build result
            = ArgumentList::build(entryFor(QStringLiteral("/in/") + base + QStringLiteral(".avi")),
                                  controls,
                                  *m_database,
                                  Moment,
                                  taken);
    // tail is everything after the base: the stamp, the counter when one was needed, and the
    // suffix.
    const QString tail = QStringLiteral("@2026-12-05-14-05-09")
                         + (firstTaken ? QStringLiteral("_2") : QString()) + QStringLiteral(".mp4");
    QCOMPARE(result.job.outputPath, folder + expectedBase + tail);
    // Only the last component is measured against the limit, never the folder.
    const QByteArray name = PathRules::lastPathComponent(result.job.outputPath).toUtf8();
    QVERIFY(name.size() + PathRules::TemporaryNameReserve <= PathRules::MaxNameBytes);
    // Just enough: one more character of the input's name would not have fitted.
    if (expectedBase != base) {
        // The next character may be a surrogate pair; taking both QChars keeps the longer name
        // from ending inside it.
        const qsizetype next = base.at(expectedBase.size()).isHighSurrogate() ? 2 : 1;
        const QString longer = base.left(expectedBase.size() + next);
        // One more character must push the name plus reserve over the limit, proving the cut was
        // not deeper than needed.
        QVERIFY((longer + tail).toUtf8().size() + PathRules::TemporaryNameReserve
                > PathRules::MaxNameBytes);
    }
    // With no counter involved, the standalone outputPath must give the same path from the folder,
    // the input name, the stamp and the suffix.
    if (!firstTaken) {
        QCOMPARE(ArgumentList::outputPath(folder,
                                          base + QStringLiteral(".avi"),
                                          QStringLiteral("@2026-12-05-14-05-09"),
                                          QStringLiteral("mp4")),
                 result.job.outputPath);
    }
}

QTEST_GUILESS_MAIN(ArgumentListTest)
#include "tst_argumentlist.moc"
