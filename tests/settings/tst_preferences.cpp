/*
 * Tests Preferences, a key-value store whose user-chosen values live in a file and whose
 * fallbacks, registered with registerDefaults, stay in memory and answer only when nothing is
 * stored. The tests write with setObject(value, key), with the value first, and read with
 * objectForKey. They check that the file's place is worked out again on every access from
 * XDG_CONFIG_HOME or the home folder, unless setFileName points it somewhere else. They also check
 * that a write that cannot reach the file is reported once through takeWriteFailure. init builds a
 * fresh IsolatedHome before each test function and cleanup drops it after, so every test starts
 * from the folders that object provides.
 */
#include "Preferences.h"
#include "Settings.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class PreferencesTest : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init before and cleanup after every test function, including each data row, so
    // no stored value outlives its own run.
    void init() { m_home = std::make_unique<IsolatedHome>(); }
    void cleanup() { m_home.reset(); }

    void storedValueWinsOverFallback();
    void fallbacksStayInMemory();
    void registeringAgainReplacesFallback();
    void roundTripThroughFile_data();
    void roundTripThroughFile();
    void fileFollowsConfigHome();
    void setFileNameRedirects();
    void unwritableFileIsToldOnce_data();
    void unwritableFileIsToldOnce();

private:
    // Owned here; its preferencesFile, configHome and home give the paths the tests compare
    // against.
    std::unique_ptr<IsolatedHome> m_home;
};

void PreferencesTest::storedValueWinsOverFallback()
{
    Preferences store;
    // Nothing is stored or registered yet, so the lookup yields an invalid QVariant rather than an
    // empty string.
    QVERIFY(!store.objectForKey(QStringLiteral("setting")).isValid());

    store.registerDefaults({{QStringLiteral("setting"), QStringLiteral("factory")}});
    QCOMPARE(store.objectForKey(QStringLiteral("setting")).toString(), QStringLiteral("factory"));

    // The value comes first and the key second.
    store.setObject(QStringLiteral("chosen"), QStringLiteral("setting"));
    QCOMPARE(store.objectForKey(QStringLiteral("setting")).toString(), QStringLiteral("chosen"));

    // Registering the same fallback again, as every new window does, must not hide what the
    // user chose.
    store.registerDefaults({{QStringLiteral("setting"), QStringLiteral("factory")}});
    // Registering again only replaces the fallback; objectForKey still looks at the stored value
    // before any fallback.
    QCOMPARE(store.objectForKey(QStringLiteral("setting")).toString(), QStringLiteral("chosen"));
}

void PreferencesTest::fallbacksStayInMemory()
{
    {
        Preferences store;
        store.registerDefaults({{QStringLiteral("path"), QStringLiteral("/somewhere/")},
                                {QStringLiteral("mp3"),
                                 QStringList{QStringLiteral("mp3"), QStringLiteral("192")}}});
        QCOMPARE(store.objectForKey(QStringLiteral("path")).toString(),
                 QStringLiteral("/somewhere/"));
        // sync is called after nothing but fallbacks were registered, so no file may appear.
        store.sync();
    }
    // Checked after the store was destroyed, so neither sync nor destruction wrote the fallbacks.
    QVERIFY(!QFileInfo::exists(m_home->preferencesFile()));

    // The next run knows only what was stored.
    Preferences nextRun;
    QVERIFY(!nextRun.objectForKey(QStringLiteral("path")).isValid());
    QVERIFY(!nextRun.objectForKey(QStringLiteral("mp3")).isValid());
}

void PreferencesTest::registeringAgainReplacesFallback()
{
    Preferences store;
    store.registerDefaults({{QStringLiteral("path"), QStringLiteral("/old/")},
                            {QStringLiteral("setting"), QStringLiteral("kept")}});
    // Registration merges key by key: this call replaces "path" and leaves "setting" from the
    // first call in place.
    store.registerDefaults({{QStringLiteral("path"), QStringLiteral("/new/")}});
    QCOMPARE(store.objectForKey(QStringLiteral("path")).toString(), QStringLiteral("/new/"));
    QCOMPARE(store.objectForKey(QStringLiteral("setting")).toString(), QStringLiteral("kept"));
}

void PreferencesTest::roundTripThroughFile_data()
{
    // Each row holds characters that an INI-style file gives a meaning of its own, such as
    // separators, blanks, a leading '@', quotes, backslashes and non-ASCII letters; the value must
    // survive unchanged.
    QTest::addColumn<QVariant>("value");

    QTest::newRow("format title") << QVariant(QStringLiteral("MP3 - MPEG Layer - 3 Audio(*.mp3)"));
    QTest::newRow("path with comma") << QVariant(QStringLiteral("/home/me/a, b/MyVideo/"));
    QTest::newRow("path with equals and semicolon") << QVariant(QStringLiteral("/home/me/x=1;y/"));
    QTest::newRow("leading and trailing blanks") << QVariant(QStringLiteral("  /odd/ "));
    QTest::newRow("leading at sign") << QVariant(QStringLiteral("@2026-12-05/"));
    QTest::newRow("quotes and backslash") << QVariant(QStringLiteral("/a \"b\"\\c/"));
    QTest::newRow("non-ASCII") << QVariant(QStringLiteral("/home/zoë/Vidéos/"));
    // A list must come back as a QStringList, not joined into one string, and elements that
    // contain separators must keep them.
    QTest::newRow("audio preset") << QVariant(QStringList{QStringLiteral("mp3"),
                                                          QStringLiteral("192"),
                                                          QStringLiteral("5.1(Dolby)"),
                                                          QStringLiteral("44100")});
    QTest::newRow("video preset") << QVariant(QStringList{QStringLiteral("aac"),
                                                          QStringLiteral("192"),
                                                          QStringLiteral("2(Stereo)"),
                                                          QStringLiteral("44100"),
                                                          QStringLiteral("mpeg4"),
                                                          QStringLiteral("1500"),
                                                          QStringLiteral("23.97"),
                                                          QStringLiteral("640*480")});
    QTest::newRow("list elements with separators")
            << QVariant(QStringList{QStringLiteral("a, b"),
                                    QStringLiteral(" c "),
                                    QStringLiteral("@d"),
                                    QStringLiteral("e=f;g")});
}

void PreferencesTest::roundTripThroughFile()
{
    QFETCH(QVariant, value);
    {
        Preferences store;
        store.setObject(value, QStringLiteral("mp4"));
    }
    QVERIFY(QFileInfo::exists(m_home->preferencesFile()));

    // A fresh store has no fallbacks: what it answers came from the file.
    const QVariant read = Preferences().objectForKey(QStringLiteral("mp4"));
    // The type is compared first and on its own, so a list that came back as a string fails with a
    // clear message.
    QCOMPARE(read.metaType(), value.metaType());
    QCOMPARE(read, value);
}

void PreferencesTest::fileFollowsConfigHome()
{
    Preferences store;
    QCOMPARE(store.fileName(), m_home->preferencesFile());
    // The static form gives the same place as a live store.
    QCOMPARE(Preferences::defaultFileName(), m_home->preferencesFile());
    store.setObject(QStringLiteral("x"), QStringLiteral("setting"));
    // Changes reach the file from the event loop, not on every call.
    QTRY_VERIFY(QFileInfo(m_home->preferencesFile()).isFile());

    // The place is worked out on every access, so the same object follows the variable.
    QTemporaryDir other;
    QVERIFY(other.isValid());
    // Only the environment changes; the same store must now report the new place.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(other.path()));
    QCOMPARE(store.fileName(), other.path() + QStringLiteral("/zorvi/zorvi-video-converter.conf"));
    // The value was written under the old place, and the new file has none.
    QVERIFY(!store.objectForKey(QStringLiteral("setting")).isValid());

    // Without the variable the config folder is the one in the home folder.
    qunsetenv("XDG_CONFIG_HOME");
    QCOMPARE(store.fileName(),
             m_home->home() + QStringLiteral("/.config/zorvi/zorvi-video-converter.conf"));
    QCOMPARE(store.objectForKey(QStringLiteral("setting")).toString(), QStringLiteral("x"));
}

void PreferencesTest::setFileNameRedirects()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString redirected = dir.filePath(QStringLiteral("prefs.ini"));

    Preferences store;
    store.registerDefaults({{QStringLiteral("setting"), QStringLiteral("factory")}});
    store.setFileName(redirected);
    QCOMPARE(store.fileName(), redirected);
    store.setObject(QStringLiteral("chosen"), QStringLiteral("setting"));
    QCOMPARE(store.objectForKey(QStringLiteral("setting")).toString(), QStringLiteral("chosen"));

    store.sync();
    QVERIFY(QFileInfo(redirected).isFile());
    // Only the redirected file is written, never the default one.
    QVERIFY(!QFileInfo::exists(m_home->preferencesFile()));
    QCOMPARE(
            QSettings(redirected, QSettings::IniFormat).value(QStringLiteral("setting")).toString(),
            QStringLiteral("chosen"));

    // The constructor form reads the same file.
    QCOMPARE(Preferences(redirected).objectForKey(QStringLiteral("setting")).toString(),
             QStringLiteral("chosen"));

    // Back to the default place: the stored value is not there, the fallback answers.
    store.setFileName(QString());
    // An empty name goes back to the default place.
    QCOMPARE(store.fileName(), m_home->preferencesFile());
    QCOMPARE(store.objectForKey(QStringLiteral("setting")).toString(), QStringLiteral("factory"));
}

void PreferencesTest::unwritableFileIsToldOnce_data()
{
    // Runs the failure test through both write paths: setObject under SettingKey, and setValue for
    // the AddFolder setting.
    QTest::addColumn<bool>("viaAddFolder");
    QTest::newRow("setting") << false;
    QTest::newRow("add folder") << true;
}

// A regular file where the preferences folder should be: no one can write below it, root
// included (the tests run as root in CI, where a read-only mode would not stop the write).
void PreferencesTest::unwritableFileIsToldOnce()
{
    QFETCH(bool, viaAddFolder);
    // The config folder must exist so that the plain file can be created inside it.
    QDir().mkpath(m_home->configHome());
    QFile blocker(m_home->configHome() + QStringLiteral("/zorvi"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    Preferences store;
    // No write has happened yet, so nothing is reported.
    QVERIFY(!store.takeWriteFailure());
    // Captures the store by reference, so every call writes to the same object.
    const auto write = [&store, viaAddFolder] {
        if (viaAddFolder)
            store.setValue(Settings::AddFolder, QDir::tempPath());
        else
            store.setObject(QStringLiteral("chosen"), Preferences::SettingKey);
    };
    write();
    // The first failing write sets the flag, and takeWriteFailure returns it.
    QVERIFY(store.takeWriteFailure());
    // Said once: the next failing write of the same file stays quiet.
    write();
    QVERIFY(!store.takeWriteFailure());
    // The value still holds for this run.
    if (!viaAddFolder)
        QCOMPARE(store.objectForKey(Preferences::SettingKey).toString(), QStringLiteral("chosen"));

    // A writable file again: nothing to tell, and the write reaches it.
    store.setFileName(m_home->home() + QStringLiteral("/other.conf"));
    write();
    QVERIFY(!store.takeWriteFailure());
    // Checked straight after the write, with no sync and no event loop.
    QVERIFY(QFileInfo::exists(m_home->home() + QStringLiteral("/other.conf")));
}

// Runs the tests with a core application and no GUI.
QTEST_GUILESS_MAIN(PreferencesTest)
#include "tst_preferences.moc"
