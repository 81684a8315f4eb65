// The setting controls of the converter window: start-up from the preferences, format
// presets, sliders, the custom size dialog, the output folder, and the argument list read
// from the controls.

#include "ScriptedDialogs.h"
#include "TestSupport.h"

#include "ArgumentList.h"
#include "ConverterDatabase.h"
#include "FileListModel.h"
#include "MediumFile.h"
#include "PathRules.h"
#include "Preferences.h"
#include "zul_winctrl.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRect>
#include <QRegularExpression>
#include <QSettings>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Format titles exactly as the format menu lists them; pickFormat matches them with findText, so
// any change to a title breaks the lookup.
const QString Mp4 = QStringLiteral("MP4 - MPEG-4 Part 14(*.mp4)");
const QString Wav = QStringLiteral("WAV - Resource Interchange File Format(*.wav)");
const QString Mp3 = QStringLiteral("MP3 - MPEG Layer - 3 Audio(*.mp3)");

} // namespace

// Owns the home, the dialogs and the controller separately, so recreate() can rebuild only the
// window inside one home and show what a later start reads from the stored preferences.
class tst_winctrl_settings : public QObject
{
    Q_OBJECT

private slots:
    // The home is made first, then the dialogs, and the window last, so the window starts with its
    // preferences and dialogs already in place.
    void init();
    // Tears down in reverse order; then no top-level widget may remain, so the window and the size
    // dialog must both be gone.
    void cleanup();

    void firstStartShowsFactoryDefaults();
    void rememberedFormatAndPresetAtStart();
    void storedValuesOutsideTheTables_data();
    void storedValuesOutsideTheTables();
    void badStoredOutputFolder_data();
    void badStoredOutputFolder();
    void realFfmpegOutputLandsInTheOutputFolder_data();
    void realFfmpegOutputLandsInTheOutputFolder();
    void realFfmpegLongNamesConvert();
    void refusalNotesFollowTheControls();
    void runAsksBeforeARefusedCombination_data();
    void runAsksBeforeARefusedCombination();
    void mp4Preset();
    void wavPresetAndBackToVideo();
    void formatChangeRetargetsEveryEntryWhenIdle();
    void formatChangeDuringPassSparesCurrentAndDone();
    void slidersShowTruncatedPosition();
    void customSize_data();
    void customSize();
    void newestCustomSizeComesFirst();
    void declineSize_data();
    void declineSize();
    void browse_data();
    void browse();
    void browseCancelledChangesNothing();
    void openShowsExactlyTheFolder();
    void organizeArgumentsReadsControlsAndStoresPreset();
    void organizeArgumentsAudioOnly();
    void organizeArgumentsNeverNamesAnExistingFile();

private:
    // Searches the main window first and then the custom size dialog, which holds its own field
    // and buttons; returns null if neither has the name.
    template<class T>
    T *child(const char *name) const
    {
        T *widget = m_ctrl->window()->findChild<T *>(QLatin1String(name));
        if (!widget)
            widget = m_ctrl->sizeWin()->findChild<T *>(QLatin1String(name));
        return widget;
    }
    // These helpers dereference the lookup directly, so a wrong name crashes the test.
    QString text(const char *name) const { return child<QLineEdit>(name)->text(); }
    QComboBox *menu(const char *name) const { return child<QComboBox>(name); }
    QSlider *slider(const char *name) const { return child<QSlider>(name); }
    // The user picks an item of a menu.
    void pick(const char *name, int index);
    // A title missing from the menu gives findText -1, which clears the selection.
    void pickFormat(const QString &title);
    // Item 0 of the size menu is "Custom Size"; picking it opens the size dialog, which may show
    // only after events are processed.
    void openSizeDialog();
    // The old controller is destroyed before the new one is made, so only one window exists and
    // the new one reads what the old one stored.
    void recreate();
    static QStringList items(const QComboBox *box);
    // A Ready entry with a 10 s duration that organizeArguments can use without the entry ever
    // being added to the list.
    MediumFile entry(const QString &path) const;

    std::unique_ptr<IsolatedHome> m_home;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<zul_winctrl> m_ctrl;
};

void tst_winctrl_settings::init()
{
    m_home = std::make_unique<IsolatedHome>();
    m_dialogs = std::make_unique<ScriptedDialogs>();
    recreate();
}

void tst_winctrl_settings::cleanup()
{
    m_ctrl.reset();
    m_dialogs.reset();
    m_home.reset();
    // Fails the test if any window outlived its owner.
    QCOMPARE(QApplication::topLevelWidgets().size(), 0);
}

void tst_winctrl_settings::recreate()
{
    m_ctrl.reset();
    m_ctrl = std::make_unique<zul_winctrl>();
    m_ctrl->showWindow();
    QVERIFY(QTest::qWaitForWindowExposed(m_ctrl->window()));
}

void tst_winctrl_settings::pick(const char *name, int index)
{
    QComboBox *box = menu(name);
    box->setCurrentIndex(index);
    emit box->activated(index);
}

void tst_winctrl_settings::pickFormat(const QString &title)
{
    pick("ppbtn_setting", menu("ppbtn_setting")->findText(title));
}

void tst_winctrl_settings::openSizeDialog()
{
    pick("ppbtn_size", 0);
    QTRY_VERIFY(m_ctrl->sizeWin()->isVisible());
}

QStringList tst_winctrl_settings::items(const QComboBox *box)
{
    QStringList titles;
    for (int i = 0; i < box->count(); ++i)
        titles.append(box->itemText(i));
    return titles;
}

MediumFile tst_winctrl_settings::entry(const QString &path) const
{
    MediumFile file;
    file.fillName(path);
    file.fillTime(QStringLiteral("00:00:10.00"));
    file.setStatus(MediumFile::Ready);
    return file;
}

// On a fresh home the format menu starts at index 6, MP4. The slider positions 3, 2 and 2 show 192
// kb/s, 44100 Hz and 1500 kb/s, and the output folder MyVideo is created.
void tst_winctrl_settings::firstStartShowsFactoryDefaults()
{
    QCOMPARE(text("txt_save"), m_home->home() + QStringLiteral("/MyVideo/"));
    QVERIFY(QFileInfo(m_home->home() + QStringLiteral("/MyVideo")).isDir());
    QCOMPARE(menu("ppbtn_setting")->currentIndex(), 6);
    QCOMPARE(menu("ppbtn_setting")->currentText(), Mp4);
    QCOMPARE(slider("sld_abr")->value(), 3);
    QCOMPARE(text("txt_abr"), QStringLiteral("192"));
    QCOMPARE(menu("ppbtn_channel")->currentIndex(), 1);
    QCOMPARE(slider("sld_asr")->value(), 2);
    QCOMPARE(text("txt_asr"), QStringLiteral("44100"));
    QCOMPARE(slider("sld_vbr")->value(), 2);
    QCOMPARE(text("txt_vbr"), QStringLiteral("1500"));
    QCOMPARE(menu("ppbtn_fps")->currentText(), QStringLiteral("25"));
    QCOMPARE(menu("ppbtn_size")->currentIndex(), 1);
    // Nothing is stored merely by opening a window.
    QVERIFY(!QSettings(m_home->preferencesFile(), QSettings::IniFormat)
                     .contains(QStringLiteral("setting")));
}

// The stored MP3 preset has four fields: codec, audio bit rate, channel title and sample rate. The
// new window shows it at index 8, with 320 at slider position 5 and the video controls off.
void tst_winctrl_settings::rememberedFormatAndPresetAtStart()
{
    Preferences &store = Preferences::standard();
    store.setObject(Mp3, Preferences::SettingKey);
    store.setObject(QStringList{QStringLiteral("mp3"),
                                QStringLiteral("320"),
                                QStringLiteral("1(Mono)"),
                                QStringLiteral("48000")},
                    QStringLiteral("mp3"));
    store.setObject(QStringLiteral("/srv/out/"), Preferences::PathKey);
    recreate();

    QCOMPARE(text("txt_save"), QStringLiteral("/srv/out/"));
    QCOMPARE(menu("ppbtn_setting")->currentIndex(), 8);
    QCOMPARE(slider("sld_abr")->value(), 5);
    QCOMPARE(text("txt_abr"), QStringLiteral("320"));
    QCOMPARE(menu("ppbtn_channel")->currentText(), QStringLiteral("1(Mono)"));
    QCOMPARE(text("txt_asr"), QStringLiteral("48000"));
    QVERIFY(!slider("sld_vbr")->isEnabled());
    QVERIFY(!menu("ppbtn_fps")->isEnabled());
}

// A preferences file edited by hand: the controls show the factory value instead of an
// impossible position, and a format name that means nothing shows MP4.
void tst_winctrl_settings::storedValuesOutsideTheTables_data()
{
    // The MP4 preset lists eight fields in this order: audio codec, audio bit rate, channels,
    // sample rate, video codec, video bit rate, frame rate and size.
    QTest::addColumn<QVariant>("setting");
    QTest::addColumn<QVariant>("mp4Preset");
    QTest::newRow("values outside every table")
            << QVariant(Mp4)
            << QVariant(QStringList{QStringLiteral("aac"),
                                    QStringLiteral("999"),
                                    QStringLiteral("7(Odd)"),
                                    QStringLiteral("1"),
                                    QStringLiteral("mpeg4"),
                                    QStringLiteral("-3"),
                                    QStringLiteral("99"),
                                    QStringLiteral("Custom Size")});
    QTest::newRow("empty values") << QVariant(Mp4)
                                  << QVariant(QStringList{QStringLiteral("aac"),
                                                          QString(),
                                                          QString(),
                                                          QString(),
                                                          QStringLiteral("mpeg4"),
                                                          QString(),
                                                          QString(),
                                                          QString()});
    // Eight empty strings have the right length but hold nothing.
    QTest::newRow("eight empty strings") << QVariant(Mp4) << QVariant(QStringList(8, QString()));
    QTest::newRow("preset too short")
            << QVariant(Mp4) << QVariant(QStringList{QStringLiteral("aac")});
    QTest::newRow("not a list") << QVariant(Mp4) << QVariant(QStringLiteral("garbage"));
    // An unknown format title with no preset stored for it.
    QTest::newRow("setting names no format")
            << QVariant(QStringLiteral("DivX(*.divx)")) << QVariant();
    QTest::newRow("setting empty") << QVariant(QString()) << QVariant();
}

// Every row must land on the same MP4 factory controls, whatever the stored values were.
void tst_winctrl_settings::storedValuesOutsideTheTables()
{
    QFETCH(QVariant, setting);
    QFETCH(QVariant, mp4Preset);
    Preferences &store = Preferences::standard();
    store.setObject(setting, Preferences::SettingKey);
    if (mp4Preset.isValid())
        store.setObject(mp4Preset, QStringLiteral("mp4"));
    recreate();

    QCOMPARE(menu("ppbtn_setting")->currentText(), Mp4);
    QCOMPARE(slider("sld_abr")->value(), 3);
    QCOMPARE(text("txt_abr"), QStringLiteral("192"));
    QCOMPARE(menu("ppbtn_channel")->currentText(), QStringLiteral("2(Stereo)"));
    QCOMPARE(slider("sld_asr")->value(), 2);
    QCOMPARE(text("txt_asr"), QStringLiteral("44100"));
    QCOMPARE(slider("sld_vbr")->value(), 2);
    QCOMPARE(text("txt_vbr"), QStringLiteral("1500"));
    QCOMPARE(menu("ppbtn_fps")->currentText(), QStringLiteral("25"));
    QCOMPARE(menu("ppbtn_size")->currentText(), QStringLiteral("320*240"));

    // What a conversion would be started with is sound.
    const QStringList arguments
            = m_ctrl->organizeArguments(entry(QStringLiteral("/media/in/clip.avi")));
    // 20 arguments: "-i", the input path and "-acodec" at 0 to 2, the fifteen values checked below
    // at 3 to 17, "-y" at 18 and the output path at 19.
    QCOMPARE(arguments.size(), 20);
    QCOMPARE(arguments.mid(3, 15),
             QStringList({QStringLiteral("aac"),
                          QStringLiteral("-ab"),
                          QStringLiteral("192"),
                          QStringLiteral("-ac"),
                          QStringLiteral("2"),
                          QStringLiteral("-ar"),
                          QStringLiteral("44100"),
                          QStringLiteral("-vcodec"),
                          QStringLiteral("mpeg4"),
                          QStringLiteral("-b"),
                          QStringLiteral("1500"),
                          QStringLiteral("-r"),
                          QStringLiteral("25"),
                          QStringLiteral("-s"),
                          QStringLiteral("320*240")}));
    QCOMPARE(arguments.at(18), QStringLiteral("-y"));
}

// A damaged "path" never reaches the field: the default folder is shown instead.
void tst_winctrl_settings::badStoredOutputFolder_data()
{
    QTest::addColumn<QVariant>("stored");
    // An empty expected value means the default folder under the home.
    QTest::addColumn<QString>("shown"); // empty: the default folder
    QTest::newRow("rectangle") << QVariant(QRect(0, 0, 640, 480)) << QString();
    // A path of 200 KB made of a slash and 204800 letters.
    QTest::newRow("200 KB") << QVariant(QLatin1Char('/') + QString(200 * 1024, QLatin1Char('a')))
                            << QString();
    QTest::newRow("relative") << QVariant(QStringLiteral("out/")) << QString();
    QTest::newRow("empty") << QVariant(QString()) << QString();
    QTest::newRow("list") << QVariant(QStringList{QStringLiteral("/a/"), QStringLiteral("/b/")})
                          << QString();
    // A missing trailing slash is added, not rejected.
    QTest::newRow("no trailing slash")
            << QVariant(QStringLiteral("/srv/out")) << QStringLiteral("/srv/out/");
    QTest::newRow("valid") << QVariant(QStringLiteral("/srv/out/")) << QStringLiteral("/srv/out/");
}

void tst_winctrl_settings::badStoredOutputFolder()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, shown);
    Preferences::standard().setObject(stored, Preferences::PathKey);
    recreate();

    // Resolves the empty shown value to the default folder.
    const QString folder = shown.isEmpty() ? m_home->home() + QStringLiteral("/MyVideo/") : shown;
    QCOMPARE(text("txt_save"), folder);
    const QString output
            = m_ctrl->organizeArguments(entry(QStringLiteral("/media/in/clip.avi"))).last();
    // The output is the chosen folder, then the input's base name, then "@".
    QVERIFY2(output.startsWith(folder + QStringLiteral("clip@")), qPrintable(output));
}

// With the real ffmpeg: whatever the file says, the output lands in the output folder and
// never in the working folder, and a preset of empty strings converts with factory values.
void tst_winctrl_settings::realFfmpegOutputLandsInTheOutputFolder_data()
{
    // Stored paths that are not usable folders, some with presets that are empty or partly broken.
    QTest::addColumn<QVariant>("path");
    QTest::addColumn<QVariant>("mp4Preset");
    const QVariant empties(QStringList(8, QString()));
    QTest::newRow("rectangle, empty preset") << QVariant(QRect(1, 2, 3, 4)) << empties;
    QTest::newRow("relative") << QVariant(QStringLiteral("out/")) << QVariant();
    QTest::newRow("empty") << QVariant(QString()) << QVariant();
    // A mix of valid values, an empty channel and a frame rate written as a word.
    QTest::newRow("200 KB, mixed preset")
            << QVariant(QLatin1Char('/') + QString(200 * 1024, QLatin1Char('x')))
            << QVariant(QStringList{QStringLiteral("aac"),
                                    QStringLiteral("64"),
                                    QString(),
                                    QStringLiteral("8000"),
                                    QStringLiteral("mpeg4"),
                                    QStringLiteral("512"),
                                    QStringLiteral("twenty"),
                                    QStringLiteral("640*480")});
}

void tst_winctrl_settings::realFfmpegOutputLandsInTheOutputFolder()
{
    ZORVI_REQUIRE_FFMPEG();
    QFETCH(QVariant, path);
    QFETCH(QVariant, mp4Preset);
    const QString input = m_home->home() + QStringLiteral("/in/clip.avi");
    QVERIFY(QDir().mkpath(m_home->home() + QStringLiteral("/in")));
    QVERIFY(TestSupport::makeClip(input, 1.0, true));
    Preferences::standard().setObject(path, Preferences::PathKey);
    if (mp4Preset.isValid())
        Preferences::standard().setObject(mp4Preset, QStringLiteral("mp4"));
    recreate();
    m_ctrl->setExecPath(TestSupport::realFfmpeg());

    // The working folder becomes an empty temporary one, so an output written relative to it would
    // show up there.
    QTemporaryDir work;
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(work.path()));
    m_ctrl->addFiles({input});
    QTRY_COMPARE_WITH_TIMEOUT(m_ctrl->numberOfRowsInTableView(), 1, 15000);
    m_ctrl->run();
    QTRY_VERIFY_WITH_TIMEOUT(!m_ctrl->beRunning(), 30000);
    // Restored before any check, since a failed QCOMPARE leaves the test at once.
    QVERIFY(QDir::setCurrent(previous));

    QCOMPARE(m_ctrl->datasource()->entries().first().status(), QStringLiteral("finished"));
    QVERIFY(m_dialogs->alerts.isEmpty());
    // Nothing, hidden files included, may appear in the working folder.
    QCOMPARE(QDir(work.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
    const QStringList outputs = QDir(m_home->home() + QStringLiteral("/MyVideo"))
                                        .entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(outputs.size(), 1);
    QVERIFY2(outputs.first().startsWith(QStringLiteral("clip@")), qPrintable(outputs.first()));
    // The output really holds aac audio and mpeg4 video, the MP4 factory codecs.
    const QString streams
            = TestSupport::probe(m_home->home() + QStringLiteral("/MyVideo/") + outputs.first());
    QVERIFY2(streams.contains(QStringLiteral("codec_name=\"aac\"")), qPrintable(streams));
    QVERIFY2(streams.contains(QStringLiteral("codec_name=\"mpeg4\"")), qPrintable(streams));
}

// Names that would overflow the 255-byte limit once stamped: a 250-byte ASCII one and 120
// accented characters. Both convert, to names that fit and keep the stamp and the suffix.
void tst_winctrl_settings::realFfmpegLongNamesConvert()
{
    ZORVI_REQUIRE_FFMPEG();
    const QString folder = m_home->home() + QStringLiteral("/in/");
    QVERIFY(QDir().mkpath(folder));
    // 246 letters plus ".avi" make 250 bytes. Each é takes 2 bytes in UTF-8, so 120 of them plus
    // ".avi" make 244. With "@", a 19-character stamp and ".mp4", these would become 270 and 264
    // bytes, both over 255.
    const QString ascii = QString(246, QLatin1Char('a'));
    const QString accented = QString(120, QChar(0xe9));
    const QString first = folder + ascii + QStringLiteral(".avi");
    const QString second = folder + accented + QStringLiteral(".avi");
    QCOMPARE(PathRules::lastPathComponent(first).toUtf8().size(), 250);
    QVERIFY(TestSupport::makeClip(first, 1.0, true));
    QVERIFY(TestSupport::makeClip(second, 1.0, true));
    m_ctrl->setExecPath(TestSupport::realFfmpeg());
    m_ctrl->addFiles({first, second});
    QTRY_COMPARE_WITH_TIMEOUT(m_ctrl->numberOfRowsInTableView(), 2, 15000);
    m_ctrl->run();
    QTRY_VERIFY_WITH_TIMEOUT(!m_ctrl->beRunning(), 30000);

    QVERIFY(m_dialogs->alerts.isEmpty());
    for (const MediumFile &file : m_ctrl->datasource()->entries())
        QCOMPARE(file.status(), QStringLiteral("finished"));
    const QString out = m_home->home() + QStringLiteral("/MyVideo/");
    const QStringList outputs = QDir(out).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    QCOMPARE(outputs.size(), 2);
    // A run of letters, "@", a year-month-day-hour-minute-second stamp and ".mp4", nothing more.
    const QRegularExpression stamped(
            QStringLiteral("^(a+|é+)@\\d{4}-\\d\\d-\\d\\d-\\d\\d-\\d\\d-\\d\\d\\.mp4$"));
    for (const QString &name : outputs) {
        QVERIFY2(stamped.match(name).hasMatch(), qPrintable(name));
        QVERIFY2(name.toUtf8().size() <= 255, qPrintable(name));
        // The part before "@" must be a prefix of the original name, so only its end was cut and
        // no letters were changed.
        QVERIFY2(ascii.startsWith(name.section(QLatin1Char('@'), 0, 0))
                         || accented.startsWith(name.section(QLatin1Char('@'), 0, 0)),
                 qPrintable(name));
        QVERIFY(TestSupport::probe(out + name).contains(QStringLiteral("codec_name=\"mpeg4\"")));
    }
}

// The lines under the controls come and go with the combination the controls hold.
void tst_winctrl_settings::refusalNotesFollowTheControls()
{
    QWidget *refused = child<QWidget>("note_refused");
    QWidget *changed = child<QWidget>("note_changed");
    QVERIFY(refused && changed);
    const auto refusedText = [this] {
        return child<QLabel>("note_refusedText")->text();
    };
    const auto changedText = [this] {
        return child<QLabel>("note_changedText")->text();
    };
    QVERIFY(refused->isHidden());
    QVERIFY(changed->isHidden());

    // MP3 with channel item 2 is refused; channel item 1 clears the note.
    pickFormat(Mp3);
    pick("ppbtn_channel", 2);
    QVERIFY(!refused->isHidden());
    QCOMPARE(refusedText(),
             QStringLiteral("MP3 cannot carry 5.1 channels — choose 1 or 2 channels"));
    QVERIFY(changed->isHidden());
    pick("ppbtn_channel", 1);
    QVERIFY(refused->isHidden());

    // A slider moved by the user: 22050 Hz at 192 kb/s is clamped.
    slider("sld_asr")->setValue(0);
    QVERIFY(!changed->isHidden());
    QCOMPARE(changedText(),
             QStringLiteral("MP3 at 22050 Hz carries at most 160 kb/s: 192 kb/s becomes 160 kb/s"));
    slider("sld_abr")->setValue(2);
    QVERIFY(changed->isHidden());

    // Another format's preset, set by code, is judged at once.
    pickFormat(QStringLiteral("MPEG - Moving Picture Expert Group(*.mpeg)"));
    QVERIFY(refused->isHidden() && changed->isHidden());
    // Frame-rate item 0 is refused with a note about 15 frames per second. Item 1 is not refused
    // but brings the changed note, and item 3, 25, clears it.
    pick("ppbtn_fps", 0);
    QVERIFY(!refused->isHidden());
    QVERIFY2(refusedText().contains(QStringLiteral("15 frames per second")),
             qPrintable(refusedText()));
    pick("ppbtn_fps", 1);
    QVERIFY(refused->isHidden());
    QVERIFY(!changed->isHidden());
    pick("ppbtn_fps", 3);
    QVERIFY(changed->isHidden());

    // A typed size is read as the argument list will read it.
    pickFormat(QStringLiteral("3GP - The 3rd Generation Partner Project(*.3gp)"));
    openSizeDialog();
    child<QLineEdit>("txt_customeSize")->setText(QStringLiteral("641*361"));
    QTest::mouseClick(child<QPushButton>("btn_acceptSize"), Qt::LeftButton);
    QVERIFY(!refused->isHidden());
    QVERIFY2(refusedText().contains(QStringLiteral("641*361")), qPrintable(refusedText()));
    pick("ppbtn_size", menu("ppbtn_size")->findText(QStringLiteral("640*480")));
    QVERIFY(refused->isHidden());
    // Both lines at once, refused and changed.
    pickFormat(QStringLiteral("AVI - Audio Video Interleaved(*.avi)"));
    pick("ppbtn_channel", 2);
    QVERIFY(!refused->isHidden());
    QVERIFY(changed->isHidden());
    pickFormat(QStringLiteral("AAC - Advanced Audio Coding(*.aac)"));
    QVERIFY(refused->isHidden());
}

// Run with a refused combination asks first; Cancel converts nothing, "Run anyway" runs.
void tst_winctrl_settings::runAsksBeforeARefusedCombination_data()
{
    // channel is the channel item picked, answer is the reply to the confirmation, asked says
    // whether Run must ask, and status is the row's final status.
    QTest::addColumn<int>("channel");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QString>("status");
    QTest::newRow("refused, cancelled") << 2 << false << true << QStringLiteral("ready");
    QTest::newRow("refused, run anyway") << 2 << true << true << QStringLiteral("unsupported");
    QTest::newRow("nothing refused") << 1 << false << false << QStringLiteral("finished");
}

void tst_winctrl_settings::runAsksBeforeARefusedCombination()
{
    ZORVI_REQUIRE_FFMPEG();
    QFETCH(int, channel);
    QFETCH(bool, answer);
    QFETCH(bool, asked);
    QFETCH(QString, status);
    const QString input = m_home->home() + QStringLiteral("/in/tone.wav");
    QVERIFY(QDir().mkpath(m_home->home() + QStringLiteral("/in")));
    // A 1 s WAV input.
    QVERIFY(TestSupport::makeClip(input, 1.0, false));
    m_ctrl->setExecPath(TestSupport::realFfmpeg());
    m_ctrl->addFiles({input});
    QTRY_COMPARE_WITH_TIMEOUT(m_ctrl->numberOfRowsInTableView(), 1, 15000);
    pickFormat(Mp3);
    pick("ppbtn_channel", channel);
    m_dialogs->confirmAnswer = answer;

    // A refused combination makes Run ask first, titled "Settings ffmpeg refuses" and quoting the
    // refusal note.
    QTest::mouseClick(child<QPushButton>("btn_run"), Qt::LeftButton);
    QCOMPARE(m_dialogs->confirmations.size(), asked ? 1 : 0);
    if (asked) {
        QCOMPARE(m_dialogs->confirmations.first().first, QStringLiteral("Settings ffmpeg refuses"));
        QVERIFY2(m_dialogs->confirmations.first().second.contains(
                         QStringLiteral("MP3 cannot carry 5.1 channels — choose 1 or 2 channels")),
                 qPrintable(m_dialogs->confirmations.first().second));
    }
    QTRY_VERIFY_WITH_TIMEOUT(!m_ctrl->beRunning(), 30000);
    // On failure the message shows the status, the reason and the last 300 characters of the
    // details.
    QVERIFY2(m_ctrl->datasource()->at(0).status() == status,
             qPrintable(m_ctrl->datasource()->at(0).status() + QLatin1Char(' ')
                        + m_ctrl->datasource()->at(0).reason() + QLatin1Char('|')
                        + m_ctrl->datasource()->at(0).details().right(300)));
    // A cancelled Run leaves the window as it was: Run still on, no alert, no output.
    QCOMPARE(child<QPushButton>("btn_run")->isEnabled(), true);
    const QStringList outputs = QDir(m_home->home() + QStringLiteral("/MyVideo"))
                                        .entryList(QDir::Files | QDir::Hidden);
    // An output file exists only when the row finished, and an alert only when it was refused.
    QCOMPARE(outputs.size(), status == QLatin1String("finished") ? 1 : 0);
    QCOMPARE(m_dialogs->alerts.size(), status == QLatin1String("unsupported") ? 1 : 0);
}

// Going to MP3 and back must restore every MP4 factory value and turn all six controls on again.
void tst_winctrl_settings::mp4Preset()
{
    pickFormat(Mp3);
    pickFormat(Mp4);
    QCOMPARE(menu("ppbtn_setting")->currentIndex(), 6);
    QCOMPARE(slider("sld_abr")->value(), 3);
    QCOMPARE(text("txt_abr"), QStringLiteral("192"));
    QCOMPARE(menu("ppbtn_channel")->currentIndex(), 1);
    QCOMPARE(menu("ppbtn_channel")->currentText(), QStringLiteral("2(Stereo)"));
    QCOMPARE(slider("sld_asr")->value(), 2);
    QCOMPARE(text("txt_asr"), QStringLiteral("44100"));
    QCOMPARE(slider("sld_vbr")->value(), 2);
    QCOMPARE(text("txt_vbr"), QStringLiteral("1500"));
    QCOMPARE(menu("ppbtn_fps")->currentIndex(), 3);
    QCOMPARE(menu("ppbtn_fps")->currentText(), QStringLiteral("25"));
    QCOMPARE(menu("ppbtn_size")->currentIndex(), 1);
    QCOMPARE(menu("ppbtn_size")->currentText(), QStringLiteral("320*240"));
    for (QWidget *control : {static_cast<QWidget *>(slider("sld_abr")),
                             static_cast<QWidget *>(menu("ppbtn_channel")),
                             static_cast<QWidget *>(menu("ppbtn_fps")),
                             static_cast<QWidget *>(menu("ppbtn_size")),
                             static_cast<QWidget *>(slider("sld_asr")),
                             static_cast<QWidget *>(slider("sld_vbr"))})
        QVERIFY2(control->isEnabled(), qPrintable(control->objectName()));
}

void tst_winctrl_settings::wavPresetAndBackToVideo()
{
    // Video bit-rate position 4 is set first, to check that the video preset later replaces it.
    slider("sld_vbr")->setValue(4);
    pickFormat(Wav);
    QCOMPARE(menu("ppbtn_setting")->currentIndex(), 7);
    QCOMPARE(text("txt_abr"), QStringLiteral("192"));
    QCOMPARE(menu("ppbtn_channel")->currentText(), QStringLiteral("2(Stereo)"));
    QCOMPARE(text("txt_asr"), QStringLiteral("44100"));
    QCOMPARE(menu("ppbtn_fps")->currentText(), QString());
    QCOMPARE(menu("ppbtn_size")->currentText(), QString());
    QVERIFY(!menu("ppbtn_fps")->isEnabled());
    QVERIFY(!menu("ppbtn_size")->isEnabled());
    // WAV empties frame rate and size, sets the video slider to 0 with no text, and turns the
    // video controls off.
    QCOMPARE(slider("sld_vbr")->value(), 0);
    QVERIFY(!slider("sld_vbr")->isEnabled());
    QCOMPARE(text("txt_vbr"), QString());
    QVERIFY(slider("sld_abr")->isEnabled());
    QVERIFY(slider("sld_asr")->isEnabled());
    QVERIFY(menu("ppbtn_channel")->isEnabled());

    // AVI brings back 25, 320*240 and 1500, the preset values, not the 2500 of the position set
    // earlier.
    pickFormat(QStringLiteral("AVI - Audio Video Interleaved(*.avi)"));
    QCOMPARE(menu("ppbtn_fps")->currentText(), QStringLiteral("25"));
    QCOMPARE(menu("ppbtn_size")->currentText(), QStringLiteral("320*240"));
    QCOMPARE(text("txt_vbr"), QStringLiteral("1500"));
    QVERIFY(slider("sld_vbr")->isEnabled());
}

// With no pass running, a format change retargets every entry, the finished entry 1 included, and
// the model's targetFormat column shows it.
void tst_winctrl_settings::formatChangeRetargetsEveryEntryWhenIdle()
{
    for (const char *name : {"/in/a.avi", "/in/b.avi", "/in/c.avi"})
        m_ctrl->addDatasourceItem(QString::fromLatin1(name), QStringLiteral("00:00:05.00"));
    m_ctrl->datasource()->setStatus(1, MediumFile::Finished);
    pickFormat(Wav);
    for (const MediumFile &file : m_ctrl->datasource()->entries())
        QCOMPARE(file.targetFormat(), QStringLiteral("wav"));
    const int column = FileListModel::columnOf(QStringLiteral("targetFormat"));
    QCOMPARE(m_ctrl->datasource()->index(1, column).data().toString(), QStringLiteral("wav"));
}

// With a pass under way on entry 0, the entry being converted keeps its target.
void tst_winctrl_settings::formatChangeDuringPassSparesCurrentAndDone()
{
    for (const char *name : {"/in/a.avi", "/in/b.avi", "/in/c.avi"})
        m_ctrl->addDatasourceItem(QString::fromLatin1(name), QStringLiteral("00:00:05.00"));
    // The hanging transcoder never ends, so entry 0 stays converting while the format changes.
    m_ctrl->setExecPath(TestSupport::hangingTranscoder());
    m_ctrl->run();
    QCOMPARE(m_ctrl->beRunning(), 1);
    pickFormat(Mp3);
    QStringList targets;
    for (const MediumFile &file : m_ctrl->datasource()->entries())
        targets.append(file.targetFormat());
    // Entry 0 keeps mp4; the other two entries take mp3.
    QCOMPARE(targets,
             QStringList({QStringLiteral("mp4"), QStringLiteral("mp3"), QStringLiteral("mp3")}));
}

void tst_winctrl_settings::slidersShowTruncatedPosition()
{
    // A fractional position is cut down, not rounded: 2.7 shows position 2, 128; 3.99 shows
    // position 3, 48000; 0.5 shows position 0, 512.
    m_ctrl->setAbr(2.7);
    m_ctrl->getAbr();
    QCOMPARE(text("txt_abr"), QStringLiteral("128"));
    m_ctrl->setAsr(3.99);
    m_ctrl->getAsr();
    QCOMPARE(text("txt_asr"), QStringLiteral("48000"));
    m_ctrl->setVbr(0.5);
    m_ctrl->getVbr();
    QCOMPARE(text("txt_vbr"), QStringLiteral("512"));

    // A slider moved by the user shows its table entry beside it.
    QSlider *abr = slider("sld_abr");
    abr->setValue(1);
    abr->setFocus();
    // One key step moves position 1 to 2, which reads 128 and makes abr() 2.0; End moves to the
    // last position, 320.
    QTest::keyClick(abr, Qt::Key_Right);
    QCOMPARE(abr->value(), 2);
    QCOMPARE(m_ctrl->abr(), 2.0);
    QCOMPARE(text("txt_abr"), QStringLiteral("128"));
    QTest::keyClick(abr, Qt::Key_End);
    QCOMPARE(text("txt_abr"), QStringLiteral("320"));
    slider("sld_vbr")->setValue(4);
    QCOMPARE(text("txt_vbr"), QStringLiteral("2500"));
    slider("sld_asr")->setValue(0);
    QCOMPARE(text("txt_asr"), QStringLiteral("22050"));
}

// The rows fix the parser as it stands. Leading blanks, signs and trailing letters pass, while a
// zero side, an x instead of *, a missing side, a third part, letters alone and a bare sign fail.
void tst_winctrl_settings::customSize_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("640*360") << QStringLiteral("640*360") << true;
    QTest::newRow("leading blank") << QStringLiteral(" 640*360") << true;
    QTest::newRow("negative width") << QStringLiteral("-640*360") << true;
    QTest::newRow("letters after the digits") << QStringLiteral("640*360abc") << true;
    QTest::newRow("plus sign") << QStringLiteral("+720*+576") << true;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("x instead of *") << QStringLiteral("640x360") << false;
    QTest::newRow("no height") << QStringLiteral("640*") << false;
    QTest::newRow("no width") << QStringLiteral("*360") << false;
    QTest::newRow("zero width") << QStringLiteral("0*360") << false;
    QTest::newRow("zero height, written long") << QStringLiteral("640*-000") << false;
    QTest::newRow("three parts") << QStringLiteral("640*360*2") << false;
    QTest::newRow("letters") << QStringLiteral("abc*def") << false;
    QTest::newRow("sign without digits") << QStringLiteral("-*360") << false;
}

void tst_winctrl_settings::customSize()
{
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    // The static parser must agree with what the dialog does with the same text.
    QCOMPARE(zul_winctrl::parseCustomeSize(typed), accepted);

    openSizeDialog();
    QLineEdit *field = child<QLineEdit>("txt_customeSize");
    QCOMPARE(field->text(), QString());
    QTest::keyClicks(field, typed);
    QCOMPARE(field->text(), typed);
    QTest::mouseClick(child<QPushButton>("btn_acceptSize"), Qt::LeftButton);

    // The field is emptied either way. Either way index 1 is selected: an accepted size is
    // inserted at index 1, just after "Custom Size", and a rejected one leaves 320*240 at index 1.
    QCOMPARE(field->text(), QString());
    QCOMPARE(menu("ppbtn_size")->currentIndex(), 1);
    if (accepted) {
        QVERIFY(m_dialogs->alerts.isEmpty());
        QVERIFY(!m_ctrl->sizeWin()->isVisible());
        QCOMPARE(items(menu("ppbtn_size")),
                 QStringList({QStringLiteral("Custom Size"),
                              typed,
                              QStringLiteral("320*240"),
                              QStringLiteral("640*480")}));
        QCOMPARE(menu("ppbtn_size")->currentText(), typed);
        QCOMPARE(m_ctrl->controlValues().frameSize, typed);
    } else {
        QCOMPARE(m_dialogs->alerts.size(), 1);
        QCOMPARE(m_dialogs->alerts.first().first, QStringLiteral("Wrong!"));
        QCOMPARE(m_dialogs->alerts.first().second,
                 QStringLiteral("Invalid Size! Please type into a correct size!"));
        // The dialog stays for another try; the menu never stays on "Custom Size".
        QVERIFY(m_ctrl->sizeWin()->isVisible());
        // After a rejection, the menu again holds exactly the sizes from the database.
        QCOMPARE(items(menu("ppbtn_size")), m_ctrl->database().size());
        QCOMPARE(menu("ppbtn_size")->currentText(), QStringLiteral("320*240"));

        // A second, good try closes it.
        QTest::keyClicks(field, QStringLiteral("720*576"));
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(!m_ctrl->sizeWin()->isVisible());
        QCOMPARE(menu("ppbtn_size")->currentText(), QStringLiteral("720*576"));
        QCOMPARE(m_dialogs->alerts.size(), 1);
    }
}

// Each accepted size goes in at index 1, so 1280*720, accepted last, comes before 640*360.
void tst_winctrl_settings::newestCustomSizeComesFirst()
{
    for (const QString &size : {QStringLiteral("640*360"), QStringLiteral("1280*720")}) {
        openSizeDialog();
        child<QLineEdit>("txt_customeSize")->setText(size);
        m_ctrl->acceptSize();
    }
    QCOMPARE(items(menu("ppbtn_size")),
             QStringList({QStringLiteral("Custom Size"),
                          QStringLiteral("1280*720"),
                          QStringLiteral("640*360"),
                          QStringLiteral("320*240"),
                          QStringLiteral("640*480")}));
    // Declining afterwards selects the newest custom size.
    openSizeDialog();
    // Declining after custom sizes leaves index 1 selected, which is now the newest custom size.
    m_ctrl->declineSize();
    QCOMPARE(menu("ppbtn_size")->currentText(), QStringLiteral("1280*720"));

    // Custom sizes do not confuse the presets: MP4 again shows its own size.
    pickFormat(Wav);
    pickFormat(Mp4);
    // Picking MP4 again shows its preset size, not a custom one.
    QCOMPARE(menu("ppbtn_size")->currentText(), QStringLiteral("320*240"));
}

void tst_winctrl_settings::declineSize_data()
{
    // The size dialog can be closed without accepting in three ways.
    QTest::addColumn<QString>("how");
    QTest::newRow("decline button") << QStringLiteral("button");
    QTest::newRow("Escape") << QStringLiteral("escape");
    QTest::newRow("close control") << QStringLiteral("close");
}

void tst_winctrl_settings::declineSize()
{
    QFETCH(QString, how);
    openSizeDialog();
    QLineEdit *field = child<QLineEdit>("txt_customeSize");
    QTest::keyClicks(field, QStringLiteral("800*600"));
    if (how == QLatin1String("button"))
        QTest::mouseClick(child<QPushButton>("btn_declineSize"), Qt::LeftButton);
    else if (how == QLatin1String("escape"))
        QTest::keyClick(field, Qt::Key_Escape);
    else
        m_ctrl->sizeWin()->close();

    QVERIFY(!m_ctrl->sizeWin()->isVisible());
    QCOMPARE(field->text(), QString());
    QCOMPARE(menu("ppbtn_size")->currentIndex(), 1);
    QCOMPARE(menu("ppbtn_size")->currentText(), QStringLiteral("320*240"));
    // Only "Custom Size" and the two preset sizes, so nothing typed was added.
    QCOMPARE(menu("ppbtn_size")->count(), 3);
    QVERIFY(m_dialogs->alerts.isEmpty());

    // It opens again, empty, and still works.
    openSizeDialog();
    QCOMPARE(field->text(), QString());
    field->setText(QStringLiteral("800*600"));
    // The text was cleared when the dialog closed; the new text is accepted as usual.
    m_ctrl->acceptSize();
    QCOMPARE(menu("ppbtn_size")->currentText(), QStringLiteral("800*600"));
}

void tst_winctrl_settings::browse_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("folder");
    // The root stays a single slash, a missing slash is added, an existing one is not doubled, and
    // blanks and accents pass unchanged.
    QTest::newRow("root") << QStringLiteral("/") << QStringLiteral("/");
    QTest::newRow("plain folder") << QStringLiteral("/Volumes/Disk/Out")
                                  << QStringLiteral("/Volumes/Disk/Out/");
    QTest::newRow("trailing slash") << QStringLiteral("/srv/out/") << QStringLiteral("/srv/out/");
    QTest::newRow("blanks and accents")
            << QStringLiteral("/home/me/Vidéos d'été") << QStringLiteral("/home/me/Vidéos d'été/");
}

void tst_winctrl_settings::browse()
{
    QFETCH(QString, chosen);
    QFETCH(QString, folder);
    // The scripted folder dialog answers the next request with this path.
    m_dialogs->folders = {chosen};
    QTest::mouseClick(child<QPushButton>("btn_browse"), Qt::LeftButton);
    QCOMPARE(m_dialogs->folderRequests, 1);
    QCOMPARE(text("txt_save"), folder);
    // Stored at once, where the next window finds it.
    QCOMPARE(QSettings(m_home->preferencesFile(), QSettings::IniFormat)
                     .value(QStringLiteral("path"))
                     .toString(),
             folder);
    recreate();
    QCOMPARE(text("txt_save"), folder);
    // The output goes straight into it.
    const QStringList arguments
            = m_ctrl->organizeArguments(entry(QStringLiteral("/media/in/clip.avi")));
    QVERIFY(arguments.last().startsWith(folder + QStringLiteral("clip@")));
}

// With no folder scripted, browse() still asks once, and neither the field nor the store changes.
void tst_winctrl_settings::browseCancelledChangesNothing()
{
    const QString before = text("txt_save");
    m_ctrl->browse();
    QCOMPARE(m_dialogs->folderRequests, 1);
    QCOMPARE(text("txt_save"), before);
    QVERIFY(!QSettings(m_home->preferencesFile(), QSettings::IniFormat)
                     .contains(QStringLiteral("path")));
}

void tst_winctrl_settings::openShowsExactlyTheFolder()
{
    // A folder name holding shell characters must reach the opener as one unchanged string with
    // only a slash added.
    m_dialogs->folders = {QStringLiteral("/Users/a/My Video; rm -rf $HOME")};
    m_ctrl->browse();
    QTest::mouseClick(child<QPushButton>("btn_open"), Qt::LeftButton);
    QCOMPARE(m_dialogs->opened, QStringList{QStringLiteral("/Users/a/My Video; rm -rf $HOME/")});
}

void tst_winctrl_settings::organizeArgumentsReadsControlsAndStoresPreset()
{
    // Channel item 2 is 5.1, audio position 5 is 320, sample-rate position 3 is 48000, video
    // position 0 is 512 and frame-rate item 2 is 23.97, together with a custom size.
    pick("ppbtn_channel", 2);
    slider("sld_abr")->setValue(5);
    slider("sld_asr")->setValue(3);
    slider("sld_vbr")->setValue(0);
    pick("ppbtn_fps", 2);
    openSizeDialog();
    child<QLineEdit>("txt_customeSize")->setText(QStringLiteral("720*576"));
    m_ctrl->acceptSize();

    const QDateTime before = QDateTime::currentDateTime();
    const QStringList arguments
            = m_ctrl->organizeArguments(entry(QStringLiteral("/media/in/my.clip.avi")));
    QCOMPARE(arguments.size(), 20);
    QCOMPARE(arguments.mid(0, 19),
             QStringList({QStringLiteral("-i"),
                          QStringLiteral("/media/in/my.clip.avi"),
                          QStringLiteral("-acodec"),
                          QStringLiteral("aac"),
                          QStringLiteral("-ab"),
                          QStringLiteral("320"),
                          QStringLiteral("-ac"),
                          QStringLiteral("5.1"),
                          QStringLiteral("-ar"),
                          QStringLiteral("48000"),
                          QStringLiteral("-vcodec"),
                          QStringLiteral("mpeg4"),
                          QStringLiteral("-b"),
                          QStringLiteral("512"),
                          QStringLiteral("-r"),
                          QStringLiteral("23.97"),
                          QStringLiteral("-s"),
                          QStringLiteral("720*576"),
                          QStringLiteral("-y")}));
    // The output name keeps "my.clip" from "my.clip.avi", losing only the last suffix, then "@", a
    // 19-character stamp and ".mp4".
    const QString output = arguments.last();
    const QString prefix = m_home->home() + QStringLiteral("/MyVideo/my.clip@");
    QVERIFY2(output.startsWith(prefix), qPrintable(output));
    QVERIFY(output.endsWith(QStringLiteral(".mp4")));
    const QDateTime stamp = QDateTime::fromString(output.mid(prefix.size(), 19),
                                                  QStringLiteral("yyyy-MM-dd-HH-mm-ss"));
    QVERIFY(stamp.isValid());
    // The stamp is the time of the call, give or take 2 s.
    QVERIFY(qAbs(stamp.secsTo(before)) <= 2);

    // The store keeps the full channel title and a size the table knows.
    const QSettings stored(m_home->preferencesFile(), QSettings::IniFormat);
    QCOMPARE(stored.value(QStringLiteral("setting")).toString(), Mp4);
    // The channel is stored as its full title, 5.1(Dolby), while the argument is 5.1. The custom
    // 720*576 is stored as the preset size 320*240.
    QCOMPARE(stored.value(QStringLiteral("mp4")).toStringList(),
             QStringList({QStringLiteral("aac"),
                          QStringLiteral("320"),
                          QStringLiteral("5.1(Dolby)"),
                          QStringLiteral("48000"),
                          QStringLiteral("mpeg4"),
                          QStringLiteral("512"),
                          QStringLiteral("23.97"),
                          QStringLiteral("320*240")}));

    // This window keeps showing the snapshot it started with; a new window shows the store.
    pickFormat(Wav);
    pickFormat(Mp4);
    // This window still shows its start-up 192 when MP4 is picked again; only a new window reads
    // the stored 320.
    QCOMPARE(text("txt_abr"), QStringLiteral("192"));
    recreate();
    QCOMPARE(text("txt_abr"), QStringLiteral("320"));
    QCOMPARE(menu("ppbtn_channel")->currentText(), QStringLiteral("5.1(Dolby)"));
    QCOMPARE(menu("ppbtn_fps")->currentText(), QStringLiteral("23.97"));
}

void tst_winctrl_settings::organizeArgumentsAudioOnly()
{
    pickFormat(Mp3);
    pick("ppbtn_channel", 0);
    const QStringList arguments
            = m_ctrl->organizeArguments(entry(QStringLiteral("/media/in/take")));
    // 12 arguments: the audio settings, "-y" and the output, with no video flags for an audio
    // format.
    QCOMPARE(arguments.size(), 12);
    QCOMPARE(arguments.mid(0, 11),
             QStringList({QStringLiteral("-i"),
                          QStringLiteral("/media/in/take"),
                          QStringLiteral("-acodec"),
                          QStringLiteral("mp3"),
                          QStringLiteral("-ab"),
                          QStringLiteral("192"),
                          QStringLiteral("-ac"),
                          QStringLiteral("1"),
                          QStringLiteral("-ar"),
                          QStringLiteral("44100"),
                          QStringLiteral("-y")}));
    // An input with no suffix keeps its whole name, "take", before the "@".
    QVERIFY(arguments.last().startsWith(m_home->home() + QStringLiteral("/MyVideo/take@")));
    QVERIFY(arguments.last().endsWith(QStringLiteral(".mp3")));
    const QSettings stored(m_home->preferencesFile(), QSettings::IniFormat);
    QCOMPARE(stored.value(QStringLiteral("setting")).toString(), Mp3);
    QCOMPARE(stored.value(QStringLiteral("mp3")).toStringList(),
             QStringList({QStringLiteral("mp3"),
                          QStringLiteral("192"),
                          QStringLiteral("1(Mono)"),
                          QStringLiteral("44100")}));
}

// A file already at the output path is never named as the output, however the seconds fall.
void tst_winctrl_settings::organizeArgumentsNeverNamesAnExistingFile()
{
    const QString folder = m_home->home() + QStringLiteral("/MyVideo/");
    const QDateTime now = QDateTime::currentDateTime();
    QStringList existing;
    // Files are made for the current second and the two after it, so the stamped names stay taken
    // even if the clock ticks during the call.
    for (int second = 0; second <= 2; ++second) {
        const QString path = folder + QStringLiteral("clip")
                             + ArgumentList::FormatDateTime(now.addSecs(second))
                             + QStringLiteral(".mp4");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("someone else's file");
        existing.append(path);
    }
    const QString output
            = m_ctrl->organizeArguments(entry(QStringLiteral("/media/in/clip.avi"))).last();
    QVERIFY2(!existing.contains(output), qPrintable(output));
    QVERIFY(!QFileInfo::exists(output));
    // The output with every stamp taken ends in "_2.mp4".
    QVERIFY2(output.endsWith(QStringLiteral("_2.mp4")), qPrintable(output));
}

QTEST_MAIN(tst_winctrl_settings)
#include "tst_winctrl_settings.moc"
