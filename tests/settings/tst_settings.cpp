// The declared preferences: each key read from a real preferences file holding a good value,
// nothing, a value of another type or a damaged one, and written back in the form the file
// has always had.

#include "ConverterDatabase.h"
#include "Preferences.h"
#include "Settings.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <memory>

namespace {

// The "setting" rows expect Mp4Title whenever the stored title is missing or unusable, and
// Mp3Title back when the file holds it.
const QString Mp3Title = QStringLiteral("MP3 - MPEG Layer - 3 Audio(*.mp3)");
const QString Mp4Title = QStringLiteral("MP4 - MPEG-4 Part 14(*.mp4)");

// Test rows cannot know the home folder yet: "~" stands for it in stored and read values.
QString atHome(QString text, const QString &home)
{
    // Every '~' is replaced, not only a leading one: with home "/tmp/h", "~/in" becomes
    // "/tmp/h/in".
    return text.replace(QLatin1Char('~'), home);
}

// Only string variants are rewritten, so bools, ints and preset lists in the rows pass through
// unchanged.
QVariant atHome(const QVariant &value, const QString &home)
{
    if (value.metaType().id() == QMetaType::QString)
        return atHome(value.toString(), home);
    return value;
}

} // namespace

// Each test row runs with its own IsolatedHome, created in init and dropped in cleanup, so a
// preferences file written by one row never carries over into the next.
class SettingsTest : public QObject
{
    Q_OBJECT

private slots:
    // init runs before every row of every test, so each row starts with a fresh home and no
    // preferences file.
    void init() { m_home = std::make_unique<IsolatedHome>(); }
    void cleanup() { m_home.reset(); }

    void readFromFile_data();
    void readFromFile();
    void writtenForm_data();
    void writtenForm();
    void everyFormatHasItsPreset();

private:
    // What the store gives for key, through its declaration.
    static QVariant readDeclared(const Preferences &store, const QString &key);
    void writeFile(const QByteArray &lines) const;

    std::unique_ptr<IsolatedHome> m_home;
};

// Maps a raw key to its typed declaration, so the typed value() overload runs with that
// declaration's checks and fallback; an unknown key gives an invalid QVariant.
QVariant SettingsTest::readDeclared(const Preferences &store, const QString &key)
{
    if (key == Settings::OutputFolder.key())
        return store.value(Settings::OutputFolder);
    if (key == Settings::FormatTitle.key())
        return store.value(Settings::FormatTitle);
    if (key == Settings::KeepGoing.key())
        return store.value(Settings::KeepGoing);
    if (key == Settings::AddFolder.key())
        return store.value(Settings::AddFolder);
    if (key == Settings::FilesAtOnce.key())
        return store.value(Settings::FilesAtOnce);
    // Keys not matched above are tried as format suffixes such as "mp3"; formatPreset returns null
    // for anything else, and the invalid QVariant below follows.
    if (const Setting<QStringList> *preset = Settings::formatPreset(key))
        return store.value(*preset);
    return {};
}

void SettingsTest::writeFile(const QByteArray &lines) const
{
    // The folder that holds the preferences file may not exist yet in a fresh home, so it is
    // created before the file is opened.
    QDir().mkpath(QFileInfo(m_home->preferencesFile()).absolutePath());
    QFile file(m_home->preferencesFile());
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Every file begins with a [General] group header; a row with an empty line leaves only the
    // header and a newline, so the key is absent.
    file.write("[General]\n" + lines);
}

void SettingsTest::readFromFile_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("line"); // as the file holds it; empty: no such key
    QTest::addColumn<QVariant>("read");

    // The default output folder, with "~" standing for the isolated home, which readFromFile
    // resolves.
    const QVariant myVideo(QStringLiteral("~/MyVideo/"));
    QTest::newRow("path: good") << "path" << QByteArray("path=/srv/out/")
                                << QVariant(QStringLiteral("/srv/out/"));
    // A missing trailing slash is added on read: "/srv/out" comes back as "/srv/out/".
    QTest::newRow("path: no trailing slash")
            << "path" << QByteArray("path=/srv/out") << QVariant(QStringLiteral("/srv/out/"));
    QTest::newRow("path: missing") << "path" << QByteArray() << myVideo;
    // A rectangle, a comma list, a relative path or an empty value all fall back to the default,
    // as the rows below show.
    QTest::newRow("path: a rectangle") << "path" << QByteArray("path=@Rect(1 2 3 4)") << myVideo;
    QTest::newRow("path: a list") << "path" << QByteArray("path=/a, /b") << myVideo;
    QTest::newRow("path: relative") << "path" << QByteArray("path=videos/out") << myVideo;
    QTest::newRow("path: empty") << "path" << QByteArray("path=") << myVideo;

    // Only a full title is accepted; a list, a serialized non-string value or a bare suffix such
    // as "mp3" falls back to Mp4Title.
    QTest::newRow("setting: good")
            << "setting" << QByteArray("setting=" + Mp3Title.toUtf8()) << QVariant(Mp3Title);
    QTest::newRow("setting: missing") << "setting" << QByteArray() << QVariant(Mp4Title);
    QTest::newRow("setting: a list")
            << "setting" << QByteArray("setting=a, b") << QVariant(Mp4Title);
    QTest::newRow("setting: a number")
            << "setting" << QByteArray("setting=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\a)")
            << QVariant(Mp4Title);
    QTest::newRow("setting: a suffix")
            << "setting" << QByteArray("setting=mp3") << QVariant(Mp4Title);

    // Only "true" and "false" are kept; a word such as "maybe" or a two-item list gives the
    // default, false.
    QTest::newRow("keepGoing: true")
            << "keepGoing" << QByteArray("keepGoing=true") << QVariant(true);
    QTest::newRow("keepGoing: false")
            << "keepGoing" << QByteArray("keepGoing=false") << QVariant(false);
    QTest::newRow("keepGoing: missing") << "keepGoing" << QByteArray() << QVariant(false);
    QTest::newRow("keepGoing: a list")
            << "keepGoing" << QByteArray("keepGoing=true, true") << QVariant(false);
    QTest::newRow("keepGoing: a word")
            << "keepGoing" << QByteArray("keepGoing=maybe") << QVariant(false);

    // The rows keep 0, 3 and 16 and reject -1 and 17, so 0 and 16 are the accepted ends; a
    // missing, out-of-range, non-numeric, list or rectangle value gives the default, 1.
    QTest::newRow("filesAtOnce: missing") << "filesAtOnce" << QByteArray() << QVariant(1);
    QTest::newRow("filesAtOnce: one per core")
            << "filesAtOnce" << QByteArray("filesAtOnce=0") << QVariant(0);
    QTest::newRow("filesAtOnce: 3") << "filesAtOnce" << QByteArray("filesAtOnce=3") << QVariant(3);
    QTest::newRow("filesAtOnce: 16")
            << "filesAtOnce" << QByteArray("filesAtOnce=16") << QVariant(16);
    QTest::newRow("filesAtOnce: -1")
            << "filesAtOnce" << QByteArray("filesAtOnce=-1") << QVariant(1);
    QTest::newRow("filesAtOnce: 17")
            << "filesAtOnce" << QByteArray("filesAtOnce=17") << QVariant(1);
    QTest::newRow("filesAtOnce: abc")
            << "filesAtOnce" << QByteArray("filesAtOnce=abc") << QVariant(1);
    QTest::newRow("filesAtOnce: a list")
            << "filesAtOnce" << QByteArray("filesAtOnce=2, 3") << QVariant(1);
    QTest::newRow("filesAtOnce: a rectangle")
            << "filesAtOnce" << QByteArray("filesAtOnce=@Rect(1 2 3 4)") << QVariant(1);

    // addFolder must name an existing folder: readFromFile creates home/in for every row, so
    // "~/in" survives while "~/removed" falls back to the home itself.
    QTest::newRow("addFolder: good")
            << "addFolder" << QByteArray("addFolder=~/in") << QVariant(QStringLiteral("~/in"));
    QTest::newRow("addFolder: missing")
            << "addFolder" << QByteArray() << QVariant(QStringLiteral("~"));
    QTest::newRow("addFolder: a list")
            << "addFolder" << QByteArray("addFolder=~/in, ~/in") << QVariant(QStringLiteral("~"));
    QTest::newRow("addFolder: gone")
            << "addFolder" << QByteArray("addFolder=~/removed") << QVariant(QStringLiteral("~"));

    // mp4Chosen is the factory mp4 list with positions 1 and 7 replaced by the values the "good"
    // line holds there, so that row passes only if the line's other six fields equal the factory
    // ones.
    const QStringList mp3 = ConverterDatabase::factoryPreset(QStringLiteral("mp3"));
    const QStringList mp4 = ConverterDatabase::factoryPreset(QStringLiteral("mp4"));
    QStringList mp4Chosen = mp4;
    mp4Chosen[1] = QStringLiteral("320");
    mp4Chosen[7] = QStringLiteral("640*480");
    QTest::newRow("mp4: good")
            << "mp4" << QByteArray("mp4=aac, 320, 2(Stereo), 44100, mpeg4, 1500, 25, 640*480")
            << QVariant(mp4Chosen);
    QTest::newRow("mp4: missing") << "mp4" << QByteArray() << QVariant(mp4);
    // A single string, or a list with fewer fields than the preset, is replaced by the whole
    // factory preset.
    QTest::newRow("mp4: a text") << "mp4" << QByteArray("mp4=aac") << QVariant(mp4);
    QTest::newRow("mp4: too short")
            << "mp4" << QByteArray("mp4=aac, 320, 2(Stereo), 44100") << QVariant(mp4);
    // The list here has the full length but several odd fields; the row expects each of them reset
    // to its factory value while "320" at position 1 is kept, so bad fields are repaired one at a
    // time instead of discarding the list.
    QStringList mp4Mended = mp4;
    mp4Mended[1] = QStringLiteral("320");
    QTest::newRow("mp4: fields off their tables")
            << "mp4"
            << QByteArray("mp4=aac -y, 320, 7(Surround), 44100, mpeg4, 1500, 99, Custom Size")
            << QVariant(mp4Mended);
    QTest::newRow("mp3: good") << "mp3" << QByteArray("mp3=mp3, 192, 1(Mono), 22050")
                               << QVariant(QStringList{QStringLiteral("mp3"),
                                                       QStringLiteral("192"),
                                                       QStringLiteral("1(Mono)"),
                                                       QStringLiteral("22050")});
    // A list with more fields than the four of the good mp3 row falls back to the whole factory
    // mp3 preset.
    QTest::newRow("mp3: a video preset")
            << "mp3" << QByteArray("mp3=mp3, 192, 1(Mono), 22050, mpeg4, 1500, 25, 320*240")
            << QVariant(mp3);
}

void SettingsTest::readFromFile()
{
    QFETCH(QString, key);
    QFETCH(QByteArray, line);
    QFETCH(QVariant, read);

    // home/in is created for every row because "addFolder: good" needs an existing folder; the
    // written line and the expected value both get "~" replaced by the same home.
    const QString home = m_home->home();
    QDir(home).mkdir(QStringLiteral("in"));
    writeFile(atHome(QString::fromUtf8(line), home).toUtf8() + '\n');
    // The store is built only after the file is written, so it reads the prepared contents.
    const Preferences store;
    QCOMPARE(readDeclared(store, key), atHome(read, home));
}

void SettingsTest::writtenForm_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QByteArray>("line"); // as the file holds it

    // The space inside the path reaches the file as is, with no quoting or escaping.
    QTest::newRow("path") << "path" << QVariant(QStringLiteral("/srv/out put/"))
                          << QByteArray("path=/srv/out put/");
    QTest::newRow("setting") << "setting" << QVariant(Mp3Title)
                             << QByteArray("setting=" + Mp3Title.toUtf8());
    QTest::newRow("keepGoing on") << "keepGoing" << QVariant(true) << QByteArray("keepGoing=true");
    QTest::newRow("keepGoing off")
            << "keepGoing" << QVariant(false) << QByteArray("keepGoing=false");
    QTest::newRow("addFolder") << "addFolder" << QVariant(QStringLiteral("/media/in"))
                               << QByteArray("addFolder=/media/in");
    // A string list is written as its items joined by ", " on one line, the same form the read
    // rows parse.
    QTest::newRow("mp3") << "mp3"
                         << QVariant(QStringList{QStringLiteral("mp3"),
                                                 QStringLiteral("192"),
                                                 QStringLiteral("2(Stereo)"),
                                                 QStringLiteral("44100")})
                         << QByteArray("mp3=mp3, 192, 2(Stereo), 44100");
}

// Written through a declaration, a value reaches the file exactly as setObject puts it there,
// which is the form preferences files already hold.
void SettingsTest::writtenForm()
{
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(QByteArray, line);

    {
        // The store lives in its own scope and is synced before the file is read, so the written
        // line is on disk when the file is opened below.
        Preferences store;
        if (key == Settings::OutputFolder.key())
            store.setValue(Settings::OutputFolder, value.toString());
        else if (key == Settings::FormatTitle.key())
            store.setValue(Settings::FormatTitle, value.toString());
        else if (key == Settings::KeepGoing.key())
            store.setValue(Settings::KeepGoing, value.toBool());
        else if (key == Settings::AddFolder.key())
            store.setValue(Settings::AddFolder, value.toString());
        else
            store.setValue(*Settings::formatPreset(key), value.toStringList());
        store.sync();
    }
    QFile file(m_home->preferencesFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Splitting on '\n' gives whole lines for an exact match; on failure every line, joined by
    // '|', is printed as the message.
    const QList<QByteArray> lines = file.readAll().split('\n');
    QVERIFY2(lines.contains(line), lines.join('|').constData());

    // And the untyped surface reads the same value back.
    Preferences reader;
    // A second Preferences reads the key back through objectForKey, without a declaration, and its
    // toString must match the written value's.
    QCOMPARE(reader.objectForKey(key).toString(), value.toString());
}

void SettingsTest::everyFormatHasItsPreset()
{
    // Every suffix ConverterDatabase lists must have a declaration keyed by exactly that suffix,
    // whose fallback is that suffix's factory preset.
    for (const QString &suffix : ConverterDatabase::suffixes()) {
        const Setting<QStringList> *preset = Settings::formatPreset(suffix);
        QVERIFY2(preset, qPrintable(suffix));
        QCOMPARE(preset->key(), suffix);
        QCOMPARE(preset->fallback(), ConverterDatabase::factoryPreset(suffix));
    }
    // Lookup is case-sensitive, so "MP4" finds nothing, and a non-format key such as "path" is
    // never a preset.
    QVERIFY(!Settings::formatPreset(QStringLiteral("MP4")));
    QVERIFY(!Settings::formatPreset(QStringLiteral("path")));
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(SettingsTest)
#include "tst_settings.moc"
