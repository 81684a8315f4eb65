/*
 * Checks how ConverterDatabase builds its format titles, factory presets, value tables and output
 * folder from a Preferences store, and how it handles stored values that are malformed. Each test
 * runs in a fresh IsolatedHome created in init and dropped in cleanup, so the MyVideo folder and
 * the preferences file start out absent. Most tests first write a value through a throwaway
 * Preferences, then open a second Preferences and build a ConverterDatabase on it, so the database
 * reads what was written as a later window start would. Data-driven tests pair a _data method that
 * declares columns and adds named rows with a body that fetches those columns by name.
 */
#include "ArgumentList.h"
#include "ConverterDatabase.h"
#include "FormatTable.h"
#include "Preferences.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRect>
#include <QtTest>

#include <memory>

namespace {

// Full titles as they appear in the database's title list; Mp4Title is what an empty or unusable
// stored setting resolves to, as emptyStore and validFormatTitle check.
const QString Mp4Title = QStringLiteral("MP4 - MPEG-4 Part 14(*.mp4)");
const QString AviTitle = QStringLiteral("AVI - Audio Video Interleaved(*.avi)");
const QString AacTitle = QStringLiteral("AAC - Advanced Audio Coding(*.aac)");

// Builds an eight-field video preset in this order: audio codec, audio bitrate, channels, sample
// rate, video codec, video bitrate, frame rate, frame size. Only the two codecs vary here;
// formArguAry shows that order matching the flags -acodec, -ab, -ac, -ar, -vcodec, -b, -r and -s.
QStringList video(const QString &audioCodec, const QString &videoCodec)
{
    return {audioCodec,
            QStringLiteral("192"),
            QStringLiteral("2(Stereo)"),
            QStringLiteral("44100"),
            videoCodec,
            QStringLiteral("1500"),
            QStringLiteral("25"),
            QStringLiteral("320*240")};
}

// Four-field audio-only preset, equal to the first four fields that video produces for the same
// audio codec.
QStringList audio(const QString &audioCodec)
{
    return {audioCodec,
            QStringLiteral("192"),
            QStringLiteral("2(Stereo)"),
            QStringLiteral("44100")};
}

} // namespace

// Every slot constructs its own Preferences and ConverterDatabase, so no database state carries
// over from one test to the next.
class ConverterDatabaseTest : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this before each test function and before each data row, so every row gets a
    // home with nothing stored and no MyVideo entry.
    void init() { m_home = std::make_unique<IsolatedHome>(); }
    // Destroying the home discards whatever a test wrote there, so the next row starts from empty
    // again.
    void cleanup() { m_home.reset(); }

    void emptyStore();
    void formats_data();
    void formats();
    void valueTables();
    void storedPresetReachesOnlyItsFormat();
    void snapshotIsNotRefreshed();
    void unusableStoredPresetFallsBack_data();
    void unusableStoredPresetFallsBack();
    void presetFieldsFallBackOneByOne_data();
    void presetFieldsFallBackOneByOne();
    void storedOutputFolder_data();
    void storedOutputFolder();
    void indexOfKey_data();
    void indexOfKey();
    void index_data();
    void index();
    void existingMyVideoFolder();
    void fileNamedMyVideo();
    void formArguAry_data();
    void formArguAry();
    void validFormatTitle_data();
    void validFormatTitle();

private:
    // Default output folder without its trailing slash; the stored path value is this plus '/'.
    QString myVideo() const { return m_home->home() + QStringLiteral("/MyVideo"); }

    // Owned here and replaced on every init.
    std::unique_ptr<IsolatedHome> m_home;
};

// With nothing stored, construction alone fills the setting, the path and the per-format presets,
// and creates the MyVideo folder.
void ConverterDatabaseTest::emptyStore()
{
    // Precondition: the folder must not exist yet, so the isDir check further down proves that
    // construction created it.
    QVERIFY(!QFileInfo::exists(myVideo()));
    Preferences store;
    const ConverterDatabase database(store);

    const QString setting = store.objectForKey(Preferences::SettingKey).toString();
    QCOMPARE(setting, Mp4Title);
    // Position 6 matches the mp4 row of formats_data.
    QCOMPARE(database.settingArray().indexOf(setting), 6);
    QCOMPARE(database.key(Mp4Title), video(QStringLiteral("aac"), QStringLiteral("mpeg4")));
    QCOMPARE(store.objectForKey(Preferences::PathKey).toString(),
             m_home->home() + QStringLiteral("/MyVideo/"));
    // The stored path ends in '/', while the folder itself is checked without it.
    QVERIFY(QFileInfo(myVideo()).isDir());

    // Registration alone writes nothing to the file.
    QVERIFY(!QFileInfo::exists(m_home->preferencesFile()));

    // The process-wide store is the one the plain constructor registers with.
    const ConverterDatabase shared;
    // Compares addresses, so the plain constructor must use the very same standard() instance and
    // not a copy of it.
    QCOMPARE(&shared.store(), &Preferences::standard());
    QCOMPARE(Preferences::standard().objectForKey(Preferences::SettingKey).toString(), Mp4Title);
}

// One row per format in list order, named by its suffix; positions 0 to 6 are video and 7 to 9
// audio-only.
void ConverterDatabaseTest::formats_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QStringList>("preset");

    // Converts the Latin-1 literals once, so each row below stays a single call.
    const auto row
            = [](int position, const char *title, const char *suffix, const QStringList &preset) {
                  QTest::newRow(suffix) << position << QString::fromLatin1(title)
                                        << QString::fromLatin1(suffix) << preset;
              };
    row(0,
        "AVI - Audio Video Interleaved(*.avi)",
        "avi",
        video(QStringLiteral("mp2"), QStringLiteral("mpeg4")));
    row(1,
        "MPEG - Moving Picture Expert Group(*.mpeg)",
        "mpeg",
        video(QStringLiteral("mp2"), QStringLiteral("mpeg1video")));
    row(2,
        "ASF - Advanced Streaming Format(*.asf)",
        "asf",
        video(QStringLiteral("mp2"), QStringLiteral("msmpeg4v2")));
    row(3,
        "3GP - The 3rd Generation Partner Project(*.3gp)",
        "3gp",
        video(QStringLiteral("aac"), QStringLiteral("h264")));
    row(4,
        "VOB - DVD Video OBject(*.vob)",
        "vob",
        video(QStringLiteral("mp2"), QStringLiteral("mpeg2video")));
    row(5,
        "MOV - QuickTime MOVIE(*.mov)",
        "mov",
        video(QStringLiteral("aac"), QStringLiteral("mpeg4")));
    row(6,
        "MP4 - MPEG-4 Part 14(*.mp4)",
        "mp4",
        video(QStringLiteral("aac"), QStringLiteral("mpeg4")));
    // First audio-only position: from here on the preset has four fields and isVideoIndex is
    // false.
    row(7,
        "WAV - Resource Interchange File Format(*.wav)",
        "wav",
        audio(QStringLiteral("pcm_s16le")));
    row(8, "MP3 - MPEG Layer - 3 Audio(*.mp3)", "mp3", audio(QStringLiteral("mp3")));
    row(9, "AAC - Advanced Audio Coding(*.aac)", "aac", audio(QStringLiteral("aac")));
}

// Checks that title, suffix and factory preset agree across every getter and across the store for
// a single position.
void ConverterDatabaseTest::formats()
{
    QFETCH(int, position);
    QFETCH(QString, title);
    QFETCH(QString, suffix);
    QFETCH(QStringList, preset);

    Preferences store;
    const ConverterDatabase database(store);
    // Ten formats in all, so positions 0 to 9 are valid.
    QCOMPARE(database.settingArray().size(), 10);
    QCOMPARE(database.settingArray().at(position), title);
    // Video exactly covers positions 0 to 6, the same boundary used for the preset length below.
    QCOMPARE(ConverterDatabase::isVideoIndex(position), position <= 6);
    // For example, "AVI - Audio Video Interleaved(*.avi)" gives "avi"; the suffix is the key under
    // which the store keeps that format's preset.
    QCOMPARE(ArgumentList::getSuffix(title), suffix);

    // Video presets are eight long, audio-only ones four; the window tells them apart by that.
    QCOMPARE(preset.size(), position <= 6 ? 8 : 4);
    QCOMPARE(ConverterDatabase::factoryPreset(suffix), preset);
    // Construction on an empty store registers each factory preset under its bare suffix, while
    // the title is used only for key and settingDictionary.
    QCOMPARE(store.objectForKey(suffix).toStringList(), preset);
    QCOMPARE(database.key(title), preset);
    QCOMPARE(database.settingDictionary().value(title), preset);
}

// Compares every value table by content, and checks that each getter returns the same list as the
// dictionary entry of the same name.
void ConverterDatabaseTest::valueTables()
{
    Preferences store;
    const ConverterDatabase database(store);
    // Order matters because index and indexOfKey work by position; "Custom Size" sits at 0 in
    // "size", which later tests rely on.
    const ConverterDatabase::Tables expected{
            {QStringLiteral("chnl"),
             {QStringLiteral("1(Mono)"),
              QStringLiteral("2(Stereo)"),
              QStringLiteral("5.1(Dolby)")}},
            {QStringLiteral("fps"),
             {QStringLiteral("15"),
              QStringLiteral("20"),
              QStringLiteral("23.97"),
              QStringLiteral("25"),
              QStringLiteral("30")}},
            {QStringLiteral("size"),
             {QStringLiteral("Custom Size"), QStringLiteral("320*240"), QStringLiteral("640*480")}},
            {QStringLiteral("abr"),
             {QStringLiteral("48"),
              QStringLiteral("64"),
              QStringLiteral("128"),
              QStringLiteral("192"),
              QStringLiteral("256"),
              QStringLiteral("320")}},
            {QStringLiteral("asr"),
             {QStringLiteral("22050"),
              QStringLiteral("24000"),
              QStringLiteral("44100"),
              QStringLiteral("48000")}},
            {QStringLiteral("vbr"),
             {QStringLiteral("512"),
              QStringLiteral("1200"),
              QStringLiteral("1500"),
              QStringLiteral("2000"),
              QStringLiteral("2500")}},
    };
    // Whole-dictionary equality also fails on an extra or missing table name, not only on a wrong
    // list.
    QCOMPARE(database.controllerDictionary(), expected);
    // The menus and sliders are positioned through the getters, so they must be the same lists.
    QCOMPARE(database.channels(), expected.value(QStringLiteral("chnl")));
    QCOMPARE(database.fps(), expected.value(QStringLiteral("fps")));
    QCOMPARE(database.size(), expected.value(QStringLiteral("size")));
    QCOMPARE(database.abr(), expected.value(QStringLiteral("abr")));
    QCOMPARE(database.asr(), expected.value(QStringLiteral("asr")));
    QCOMPARE(database.vbr(), expected.value(QStringLiteral("vbr")));
}

// An edited avi preset stored before construction must show up for avi alone, while the nine other
// formats keep their factory values.
void ConverterDatabaseTest::storedPresetReachesOnlyItsFormat()
{
    const QStringList edited{QStringLiteral("mp2"),
                             QStringLiteral("64"),
                             QStringLiteral("1(Mono)"),
                             QStringLiteral("22050"),
                             QStringLiteral("mpeg4"),
                             QStringLiteral("512"),
                             QStringLiteral("15"),
                             QStringLiteral("640*480")};
    // Writes through a temporary store, so the database below can only see the value by reading it
    // back.
    Preferences().setObject(edited, QStringLiteral("avi"));

    Preferences store;
    const ConverterDatabase database(store);
    // Walks every title, so a stray edit leaking into any other format is caught.
    for (const QString &title : ConverterDatabase::formatTitles()) {
        const QString suffix = ArgumentList::getSuffix(title);
        const QStringList expected = suffix == QLatin1String("avi")
                                             ? edited
                                             : ConverterDatabase::factoryPreset(suffix);
        // QVERIFY2 prints the title of the failing format on mismatch.
        QVERIFY2(database.key(title) == expected, qPrintable(title));
    }
}

// The database copies the presets when it is built, so a later write to the same store does not
// change what key returns.
void ConverterDatabaseTest::snapshotIsNotRefreshed()
{
    Preferences store;
    const ConverterDatabase database(store);
    const QStringList edited{QStringLiteral("aac"),
                             QStringLiteral("320"),
                             QStringLiteral("1(Mono)"),
                             QStringLiteral("48000"),
                             QStringLiteral("mpeg4"),
                             QStringLiteral("2500"),
                             QStringLiteral("30"),
                             QStringLiteral("640*480")};
    // Written after construction; the next line confirms the store itself did take the new value.
    store.setObject(edited, QStringLiteral("mp4"));
    QCOMPARE(store.objectForKey(QStringLiteral("mp4")).toStringList(), edited);

    // Still the factory preset, because the snapshot was taken before the write.
    QCOMPARE(database.key(Mp4Title), ConverterDatabase::factoryPreset(QStringLiteral("mp4")));
    // The next window takes what was stored.
    QCOMPARE(ConverterDatabase(store).key(Mp4Title), edited);
}

// Each row stores something that cannot be read as a preset of the right shape: a non-list, a
// wrong length, or a length that belongs to the other kind of format. The whole preset then falls
// back.
void ConverterDatabaseTest::unusableStoredPresetFallsBack_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QVariant>("stored");

    const QStringList eight = video(QStringLiteral("aac"), QStringLiteral("mpeg4"));
    QTest::newRow("plain string") << QStringLiteral("mp4") << QVariant(QStringLiteral("aac"));
    // A comma-separated string is not split into fields.
    QTest::newRow("string with commas inside")
            << QStringLiteral("mp4") << QVariant(QStringLiteral("a, b, c, d"));
    QTest::newRow("number") << QStringLiteral("mov") << QVariant(42);
    QTest::newRow("three strings")
            << QStringLiteral("avi")
            << QVariant(QStringList{
                       QStringLiteral("mp2"), QStringLiteral("192"), QStringLiteral("2(Stereo)")});
    QTest::newRow("nine strings") << QStringLiteral("mpeg")
                                  << QVariant(eight + QStringList{QStringLiteral("extra")});
    // Length has to match the kind of format: eight fields are rejected under mp3 even though
    // eight is right for mp4.
    QTest::newRow("eight strings under an audio suffix")
            << QStringLiteral("mp3") << QVariant(eight);
    QTest::newRow("four strings under a video suffix")
            << QStringLiteral("vob") << QVariant(audio(QStringLiteral("mp2")));
}

// Checks that the snapshot holds the factory preset and that the resulting argument list has the
// full length.
void ConverterDatabaseTest::unusableStoredPresetFallsBack()
{
    QFETCH(QString, suffix);
    QFETCH(QVariant, stored);
    Preferences().setObject(stored, suffix);

    Preferences store;
    const ConverterDatabase database(store);
    const QStringList factory = ConverterDatabase::factoryPreset(suffix);
    QString title;
    // Finds the title by comparing suffixes; every row uses a suffix from the table, so title ends
    // up non-empty.
    for (const QString &candidate : database.settingArray()) {
        if (ArgumentList::getSuffix(candidate) == suffix)
            title = candidate;
    }
    QCOMPARE(database.key(title), factory);

    // What the window does with the snapshot preset must work too.
    const QStringList arguments = ConverterDatabase::formArguAry(database.key(title));
    // Two entries per field plus -i and -y: 8 × 2 + 2 = 18 for video and 4 × 2 + 2 = 10 for audio.
    QCOMPARE(arguments.size(), factory.size() == 8 ? 18 : 10);
}

// Each value outside its field's table takes the factory value of that field alone; the
// valid ones beside it are kept as they are.
void ConverterDatabaseTest::presetFieldsFallBackOneByOne_data()
{
    // The stored list always has the right length here, so only single fields can fail and fall
    // back on their own.
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QStringList>("expected");

    // Short helper that turns UTF-8 literals into a QStringList for compact rows.
    const auto s = [](std::initializer_list<const char *> texts) {
        QStringList list;
        for (const char *text : texts)
            list.append(QString::fromUtf8(text));
        return list;
    };
    // An empty string is not a valid value for any field, so all eight fields take the avi factory
    // values.
    QTest::newRow("eight empty strings") << QStringLiteral("avi") << QStringList(8, QString())
                                         << video(QStringLiteral("mp2"), QStringLiteral("mpeg4"));
    QTest::newRow("four empty strings")
            << QStringLiteral("mp3") << QStringList(4, QString()) << audio(QStringLiteral("mp3"));
    // "7(Odd)" is not in chnl and becomes "2(Stereo)", the empty codec becomes "mpeg4", and "25.0"
    // becomes "25" because matching is by exact string.
    QTest::newRow("valid and invalid mixed")
            << QStringLiteral("mov")
            << s({"aac", "320", "7(Odd)", "48000", "", "2500", "25.0", "640*480"})
            << s({"aac", "320", "2(Stereo)", "48000", "mpeg4", "2500", "25", "640*480"});
    // Every value here is valid in some table but sits in the wrong slot, for example "44100" as
    // audio bitrate; each field is checked against its own table, so the four shifted fields
    // revert.
    QTest::newRow("values of another field's table")
            << QStringLiteral("mpeg")
            << s({"mp2", "44100", "192", "2(Stereo)", "mpeg1video", "25", "1500", "320*240"})
            << s({"mp2", "192", "2(Stereo)", "44100", "mpeg1video", "1500", "25", "320*240"});
    // "Custom Size" is in the size table, yet as a stored size it is rejected and replaced by the
    // factory "320*240".
    QTest::newRow("size menu command and a typed size")
            << QStringLiteral("mp4")
            << s({"aac", "64", "1(Mono)", "22050", "mpeg4", "512", "15", "Custom Size"})
            << s({"aac", "64", "1(Mono)", "22050", "mpeg4", "512", "15", "320*240"});
    // A size missing from the table is rejected even though it has the same WIDTH*HEIGHT form.
    QTest::newRow("typed size")
            << QStringLiteral("mp4")
            << s({"aac", "64", "1(Mono)", "22050", "mpeg4", "512", "15", "800*600"})
            << s({"aac", "64", "1(Mono)", "22050", "mpeg4", "512", "15", "320*240"});
    // Codec fields are not matched against a value table: "-f null" and "h264 " with its trailing
    // blank are rejected, while the following wav row keeps "pcm_s24le", which is not the wav
    // factory codec.
    QTest::newRow("codecs that are no encoder names")
            << QStringLiteral("3gp")
            << s({"-f null", "128", "1(Mono)", "48000", "h264 ", "2000", "30", "640*480"})
            << s({"aac", "128", "1(Mono)", "48000", "h264", "2000", "30", "640*480"});
    QTest::newRow("another encoder is kept")
            << QStringLiteral("wav") << s({"pcm_s24le", "48", "5.1(Dolby)", "24000"})
            << s({"pcm_s24le", "48", "5.1(Dolby)", "24000"});
    // Surrounding whitespace is not trimmed: " 192" is rejected and replaced by the factory "192",
    // so the result equals the plain factory preset.
    QTest::newRow("blanks around a valid value")
            << QStringLiteral("aac") << s({"aac", " 192", "2(Stereo) ", "44100\n"})
            << audio(QStringLiteral("aac"));
}

// Checks the repaired snapshot, then confirms the stored list itself was left untouched.
void ConverterDatabaseTest::presetFieldsFallBackOneByOne()
{
    QFETCH(QString, suffix);
    QFETCH(QStringList, stored);
    QFETCH(QStringList, expected);
    Preferences().setObject(stored, suffix);

    Preferences store;
    const ConverterDatabase database(store);
    // FormatTable::bySuffix supplies the title under which the database exposes this suffix's
    // preset.
    QCOMPARE(database.key(FormatTable::bySuffix(suffix)->title), expected);
    // The store itself is left as the user wrote it.
    QCOMPARE(store.objectForKey(suffix).toStringList(), stored);
}

void ConverterDatabaseTest::storedOutputFolder_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("expected"); // empty: the default folder

    // One slash, 4094 letters and one slash make 4096 ASCII bytes, the longest path that is
    // accepted.
    const QString longest = QLatin1Char('/') + QString(4094, QLatin1Char('a')) + QLatin1Char('/');
    QTest::newRow("absolute folder")
            << QVariant(QStringLiteral("/srv/out/")) << QStringLiteral("/srv/out/");
    // A missing trailing slash is added, not rejected.
    QTest::newRow("no trailing slash")
            << QVariant(QStringLiteral("/srv/out")) << QStringLiteral("/srv/out/");
    QTest::newRow("root") << QVariant(QStringLiteral("/")) << QStringLiteral("/");
    QTest::newRow("accents and blanks") << QVariant(QStringLiteral("/srv/Vidéos d'été/"))
                                        << QStringLiteral("/srv/Vidéos d'été/");
    QTest::newRow("4096 bytes") << QVariant(longest) << longest;
    // A single byte over the limit discards the whole value.
    QTest::newRow("4097 bytes") << QVariant(longest + QLatin1Char('b')) << QString();
    // Each é is two bytes in UTF-8, so 1 + 2048 × 2 = 4097 bytes from just 2049 characters; the
    // limit counts encoded bytes, not characters.
    QTest::newRow("4097 bytes in 2049 characters")
            << QVariant(QLatin1Char('/') + QString(2048, QChar(0xe9))) << QString();
    QTest::newRow("200 KB") << QVariant(QLatin1Char('/') + QString(200 * 1024, QLatin1Char('x')))
                            << QString();
    // Only a plain string is read as a path; a one-element list holding a valid path is rejected
    // as well.
    QTest::newRow("rectangle") << QVariant(QRect(1, 2, 3, 4)) << QString();
    QTest::newRow("number") << QVariant(7) << QString();
    QTest::newRow("list") << QVariant(QStringList{QStringLiteral("/srv/out/")}) << QString();
    QTest::newRow("empty") << QVariant(QString()) << QString();
    // Only absolute paths pass: relative, "." and "~" are all rejected, and the tilde is not
    // expanded.
    QTest::newRow("relative") << QVariant(QStringLiteral("out/")) << QString();
    QTest::newRow("dot") << QVariant(QStringLiteral(".")) << QString();
    QTest::newRow("tilde") << QVariant(QStringLiteral("~/MyVideo/")) << QString();
}

// Checks the path through the database and then through the static check on its own.
void ConverterDatabaseTest::storedOutputFolder()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, expected);
    Preferences().setObject(stored, Preferences::PathKey);

    Preferences store;
    const ConverterDatabase database(store);
    // An empty expected value stands for the default MyVideo folder with its trailing slash.
    const QString folder = expected.isEmpty() ? myVideo() + QLatin1Char('/') : expected;
    QCOMPARE(database.outputFolder(), folder);
    // On rejection validOutputFolder returns its second argument unchanged, here a fallback the
    // test picks itself.
    QCOMPARE(ConverterDatabase::validOutputFolder(store.objectForKey(Preferences::PathKey),
                                                  QStringLiteral("/fallback/")),
             expected.isEmpty() ? QStringLiteral("/fallback/") : expected);
}

// indexOfKey returns the position of the first exact match, or -1 when there is none.
void ConverterDatabaseTest::indexOfKey_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("expected");

    QTest::newRow("frame rate 25") << QStringLiteral("fps") << QStringLiteral("25") << 3;
    QTest::newRow("Custom Size") << QStringLiteral("size") << QStringLiteral("Custom Size") << 0;
    QTest::newRow("640*480") << QStringLiteral("size") << QStringLiteral("640*480") << 2;
    QTest::newRow("800*600 not in table")
            << QStringLiteral("size") << QStringLiteral("800*600") << -1;
    QTest::newRow("25.0 is not 25") << QStringLiteral("fps") << QStringLiteral("25.0") << -1;
    QTest::newRow("case matters") << QStringLiteral("chnl") << QStringLiteral("2(stereo)") << -1;
    QTest::newRow("AAC title") << QStringLiteral("titles") << AacTitle << 9;
    QTest::newRow("empty key") << QStringLiteral("abr") << QString() << -1;
    // "empty" selects an empty list, so lookups, including of an empty key, give -1.
    QTest::newRow("empty list") << QStringLiteral("empty") << QStringLiteral("25") << -1;
    QTest::newRow("empty list, empty key") << QStringLiteral("empty") << QString() << -1;
    // The size table concatenated with itself has "320*240" at 1 and 4; the first position wins.
    QTest::newRow("twice: the first")
            << QStringLiteral("duplicates") << QStringLiteral("320*240") << 1;
}

// Builds the list named by the table column, then checks the returned position.
void ConverterDatabaseTest::indexOfKey()
{
    QFETCH(QString, table);
    QFETCH(QString, key);
    QFETCH(int, expected);

    Preferences store;
    const ConverterDatabase database(store);
    QStringList list;
    if (table == QLatin1String("titles"))
        list = database.settingArray();
    else if (table == QLatin1String("duplicates"))
        list = database.size() + database.size();
    else if (table != QLatin1String("empty"))
        list = database.controllerDictionary().value(table);
    // Guards the test itself: a mistyped table name would otherwise yield an empty list and pass
    // the -1 rows by accident.
    QCOMPARE(list.isEmpty(), table == QLatin1String("empty"));
    QCOMPARE(ConverterDatabase::indexOfKey(key, list), expected);
}

// index(position, table) returns that entry, or a null string for an unknown table name or a
// position outside the list.
void ConverterDatabaseTest::index_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("expected"); // null: no value

    QTest::newRow("3 abr") << 3 << QStringLiteral("abr") << QStringLiteral("192");
    QTest::newRow("0 size") << 0 << QStringLiteral("size") << QStringLiteral("Custom Size");
    QTest::newRow("2 chnl") << 2 << QStringLiteral("chnl") << QStringLiteral("5.1(Dolby)");
    QTest::newRow("4 vbr") << 4 << QStringLiteral("vbr") << QStringLiteral("2500");
    // asr has four entries, so 3 is its last valid position.
    QTest::newRow("last asr") << 3 << QStringLiteral("asr") << QStringLiteral("48000");
    QTest::newRow("unknown table") << 0 << QStringLiteral("channels") << QString();
    // -1, the result of a failed indexOfKey, gives a null string rather than an error.
    QTest::newRow("-1 from a failed search") << -1 << QStringLiteral("fps") << QString();
    // vbr has five entries, so 5 is one past the end.
    QTest::newRow("past the end") << 5 << QStringLiteral("vbr") << QString();
    QTest::newRow("far past the end") << 1000 << QStringLiteral("abr") << QString();
}

void ConverterDatabaseTest::index()
{
    QFETCH(int, position);
    QFETCH(QString, table);
    QFETCH(QString, expected);

    Preferences store;
    const ConverterDatabase database(store);
    const QString value = database.index(position, table);
    QCOMPARE(value, expected);
    // QString compares a null and an empty string as equal, so nullness has to be checked on its
    // own.
    QCOMPARE(value.isNull(), expected.isNull());
}

// An existing MyVideo folder is reused as it is: its contents stay and the stored path names it.
void ConverterDatabaseTest::existingMyVideoFolder()
{
    QVERIFY(QDir(m_home->home()).mkdir(QStringLiteral("MyVideo")));
    QFile inside(myVideo() + QStringLiteral("/earlier.mp4"));
    QVERIFY(inside.open(QIODevice::WriteOnly));
    inside.write("kept");
    inside.close();

    Preferences store;
    const ConverterDatabase database(store);
    QCOMPARE(store.objectForKey(Preferences::PathKey).toString(), myVideo() + QLatin1Char('/'));
    // createDefaultPath returns the same trailing-slash form as the stored path.
    QCOMPARE(ConverterDatabase::createDefaultPath(), myVideo() + QLatin1Char('/'));
    QVERIFY(QFileInfo(myVideo()).isDir());
    QVERIFY(QFileInfo::exists(inside.fileName()));
}

// A regular file named MyVideo counts as present: it is neither replaced nor turned into a folder.
void ConverterDatabaseTest::fileNamedMyVideo()
{
    QFile file(myVideo());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a folder");
    file.close();

    Preferences store;
    const ConverterDatabase database(store);
    // It counts as present: nothing replaces it, and "path" names it all the same.
    QVERIFY(QFileInfo(myVideo()).isFile());
    // Reopens the file to prove that its bytes were not changed.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("not a folder"));
    QCOMPARE(store.objectForKey(Preferences::PathKey).toString(), myVideo() + QLatin1Char('/'));
}

// formArguAry puts "-i" first and "-y" last and writes each field after its flag, with no file
// names added.
void ConverterDatabaseTest::formArguAry_data()
{
    QTest::addColumn<QStringList>("preset");
    QTest::addColumn<QStringList>("expected");

    // Values are passed through as given; "1" and "5.1" are not the table forms of the channel
    // field.
    QTest::newRow("audio-only") << QStringList{QStringLiteral("mp3"),
                                               QStringLiteral("128"),
                                               QStringLiteral("1"),
                                               QStringLiteral("22050")}
                                << QStringList{QStringLiteral("-i"),
                                               QStringLiteral("-acodec"),
                                               QStringLiteral("mp3"),
                                               QStringLiteral("-ab"),
                                               QStringLiteral("128"),
                                               QStringLiteral("-ac"),
                                               QStringLiteral("1"),
                                               QStringLiteral("-ar"),
                                               QStringLiteral("22050"),
                                               QStringLiteral("-y")};
    QTest::newRow("video") << QStringList{QStringLiteral("mp2"),
                                          QStringLiteral("256"),
                                          QStringLiteral("5.1"),
                                          QStringLiteral("48000"),
                                          QStringLiteral("mpeg4"),
                                          QStringLiteral("512"),
                                          QStringLiteral("15"),
                                          QStringLiteral("640*480")}
                           << QStringList{QStringLiteral("-i"),
                                          QStringLiteral("-acodec"),
                                          QStringLiteral("mp2"),
                                          QStringLiteral("-ab"),
                                          QStringLiteral("256"),
                                          QStringLiteral("-ac"),
                                          QStringLiteral("5.1"),
                                          QStringLiteral("-ar"),
                                          QStringLiteral("48000"),
                                          QStringLiteral("-vcodec"),
                                          QStringLiteral("mpeg4"),
                                          QStringLiteral("-b"),
                                          QStringLiteral("512"),
                                          QStringLiteral("-r"),
                                          QStringLiteral("15"),
                                          QStringLiteral("-s"),
                                          QStringLiteral("640*480"),
                                          QStringLiteral("-y")};
}

// Besides the expected output, checks that the input is not modified and that the result shares no
// data with it.
void ConverterDatabaseTest::formArguAry()
{
    QFETCH(QStringList, preset);
    QFETCH(QStringList, expected);

    // Kept as a copy, so that any change made through the call would show up in the comparison.
    const QStringList before = preset;
    QStringList result = ConverterDatabase::formArguAry(preset);
    QCOMPARE(result, expected);
    QCOMPARE(preset, before);

    // The result is a list of its own: editing either side leaves the other alone.
    preset[0] = QStringLiteral("changed");
    QCOMPARE(result, expected);
    // Then the result is changed; the check uses index 1 because index 0 of preset was already
    // changed above.
    result[2] = QStringLiteral("changed too");
    QCOMPARE(preset.at(1), before.at(1));
}

// Only a stored string exactly equal to a known title is kept; anything else resolves to the MP4
// title.
void ConverterDatabaseTest::validFormatTitle_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("expected");

    QTest::newRow("MP4 title") << QVariant(Mp4Title) << Mp4Title;
    QTest::newRow("AVI title") << QVariant(AviTitle) << AviTitle;
    QTest::newRow("AAC title") << QVariant(AacTitle) << AacTitle;
    // An invalid QVariant is checked only through the static call, since the body writes only
    // valid values to the store.
    QTest::newRow("no value") << QVariant() << Mp4Title;
    QTest::newRow("empty") << QVariant(QString()) << Mp4Title;
    QTest::newRow("a suffix") << QVariant(QStringLiteral("avi")) << Mp4Title;
    QTest::newRow("title with a trailing blank")
            << QVariant(AviTitle + QLatin1Char(' ')) << Mp4Title;
    // Matching is case-sensitive, so an upper-cased title is rejected.
    QTest::newRow("title in other case") << QVariant(AviTitle.toUpper()) << Mp4Title;
    QTest::newRow("list") << QVariant(QStringList{AviTitle, AacTitle}) << Mp4Title;
}

void ConverterDatabaseTest::validFormatTitle()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, expected);
    QCOMPARE(ConverterDatabase::validFormatTitle(stored), expected);

    // The same through the store, as the window reads it at start.
    if (stored.isValid()) {
        Preferences().setObject(stored, Preferences::SettingKey);
        Preferences store;
        const ConverterDatabase database(store);
        const QString title
                = ConverterDatabase::validFormatTitle(store.objectForKey(Preferences::SettingKey));
        QCOMPARE(title, expected);
        // The chosen title must always be one of the database's titles, so indexOfKey finds it.
        QVERIFY(ConverterDatabase::indexOfKey(title, database.settingArray()) >= 0);
    }
}

// Runs the tests with no GUI application object, which is enough because no test creates widgets.
QTEST_GUILESS_MAIN(ConverterDatabaseTest)
#include "tst_converterdatabase.moc"
