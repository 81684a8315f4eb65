// The window converting several files at once with the real ffmpeg: the preference that sets
// how many, rows converting side by side in list order, a failure's alert holding back new
// starts while the others run on, and Stop ending every running conversion.

#include "ScriptedDialogs.h"
#include "TestSupport.h"
#include "WindowFixture.h"

#include "BatchStatus.h"
#include "ConversionQueue.h"
#include "FileListModel.h"
#include "MediumFile.h"
#include "Preferences.h"
#include "PreferencesDialog.h"
#include "Settings.h"
#include "zul_winctrl.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSpinBox>
#include <QTest>

// Each test opens a window through the fixture, sets how many files convert at once through the
// preferences dialog, and lists copies of one generated clip. All tests except the preference test
// convert them with the real ffmpeg.
class tst_winctrl_atonce : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void preferenceIsStoredFromTheDialog();
    void threeAtOnceConvertSixClips();
    void failureHoldsNewStartsUntilDismissed();
    void stopEndsEveryRunningConversion();

private:
    // Copies of one clip of seconds, named clip0.avi…; listed in the window as probed.
    QStringList listClips(int count, double seconds);
    // Sets the count through the dialog's spin box and then closes the dialog.
    // preferenceIsStoredFromTheDialog shows that a value set this way reaches the stored
    // preferences.
    void setFilesAtOnce(int count);
    // Names of every file in MyVideo, hidden ones included, sorted by name. Files still being
    // written end in .part.
    QStringList outputs() const;
    // The number of rows whose status is exactly word.
    int count(const QString &word) const { return m_window.statuses().count(word); }

    WindowFixture<ScriptedDialogs> m_window;
};

void tst_winctrl_atonce::init()
{
    m_window.open();
}

void tst_winctrl_atonce::cleanup()
{
    m_window.close();
}

QStringList tst_winctrl_atonce::listClips(int count, double seconds)
{
    const QString first = m_window.inputPath(QStringLiteral("source.avi"));
    // The clip is encoded once and then copied, instead of being generated count times. Any
    // failure returns an empty list, and callers check the size.
    if (!TestSupport::makeClip(first, seconds, true))
        return {};
    QStringList paths;
    for (int index = 0; index < count; ++index) {
        const QString path = m_window.inputPath(QStringLiteral("clip%1.avi").arg(index));
        if (!QFile::copy(first, path))
            return {};
        paths.append(path);
    }
    const QString duration
            = QStringLiteral("00:00:%1.00").arg(qRound(seconds), 2, 10, QLatin1Char('0'));
    for (const QString &path : paths)
        m_window.ctrl->addDatasourceItem(path, duration);
    return paths;
}

void tst_winctrl_atonce::setFilesAtOnce(int count)
{
    PreferencesDialog *dialog = m_window.ctrl->showPreferences();
    QVERIFY(dialog);
    auto *spin = dialog->findChild<QSpinBox *>(QStringLiteral("spn_filesAtOnce"));
    QVERIFY(spin);
    spin->setValue(count);
    dialog->close();
}

QStringList tst_winctrl_atonce::outputs() const
{
    return QDir(m_window.home->home() + QStringLiteral("/MyVideo"))
            .entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

void tst_winctrl_atonce::preferenceIsStoredFromTheDialog()
{
    QAction *action = m_window.ctrl->preferencesAction();
    QVERIFY(action);
    QCOMPARE(action->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Comma));
    action->trigger();
    auto *spin = m_window.ctrl->window()->findChild<QSpinBox *>(QStringLiteral("spn_filesAtOnce"));
    QVERIFY(spin);
    // The stored default is 1.
    QCOMPARE(spin->value(), 1);
    spin->setValue(0);
    // 0 shows "One per core" instead of a number.
    QCOMPARE(spin->text(), QStringLiteral("One per core"));
    spin->setValue(17);
    // 17 is clamped to the maximum.
    QCOMPARE(spin->value(), Settings::MaxFilesAtOnce);
    spin->setValue(4);
    m_window.ctrl->showPreferences()->close();

    // sync flushes the value, so a separate QSettings reading the file sees 4.
    Preferences::standard().sync();
    const QSettings file(Preferences::standard().fileName(), QSettings::IniFormat);
    QCOMPARE(file.value(Preferences::FilesAtOnceKey).toInt(), 4);
}

void tst_winctrl_atonce::threeAtOnceConvertSixClips()
{
    ZORVI_REQUIRE_FFMPEG();
    m_window.ctrl->setExecPath(TestSupport::realFfmpeg());
    setFilesAtOnce(3);
    QCOMPARE(listClips(6, 6.0).size(), 6);

    // Seen when the third entry has started.
    QStringList seen;
    QString line;
    // Fires when row 2, the third entry, starts. The queued call records the statuses and the
    // batch line only after the start has been handled, so rows 0 to 2 read converting and rows 3
    // to 5 ready.
    connect(m_window.ctrl->conversionQueue(), &ConversionQueue::entryStarted, this, [&](int row) {
        if (row != 2)
            return;
        QMetaObject::invokeMethod(
                this,
                [&] {
                    seen = m_window.statuses();
                    line = m_window.ctrl->batchStatus()->text();
                },
                Qt::QueuedConnection);
    });
    m_window.ctrl->run();
    m_window.waitForPassEnd(120000);

    const QString converting = QStringLiteral("converting");
    const QString ready = QStringLiteral("ready");
    QCOMPARE(seen, (QStringList{converting, converting, converting, ready, ready, ready}));
    QVERIFY2(line.startsWith(QStringLiteral("Files 1\u20133 of 6")), qPrintable(line));
    QCOMPARE(m_window.statuses(), QStringList(6, QStringLiteral("finished")));
    QVERIFY(m_window.dialogs->alerts.isEmpty());

    const QStringList files = outputs();
    QCOMPARE(files.size(), 6);
    QStringList stems;
    for (const QString &file : files) {
        QVERIFY2(file.endsWith(QStringLiteral(".mp4")), qPrintable(file));
        // The part of each output name before the first '@' must be one of the input names.
        // Sorting makes the comparison independent of listing order.
        stems.append(file.section(QLatin1Char('@'), 0, 0));
        const QString streams
                = TestSupport::probe(m_window.home->home() + QStringLiteral("/MyVideo/") + file);
        QVERIFY2(streams.contains(QStringLiteral("codec_type=\"video\"")), qPrintable(streams));
        QVERIFY2(streams.contains(QStringLiteral("codec_type=\"audio\"")), qPrintable(streams));
    }
    stems.sort();
    QCOMPARE(stems,
             (QStringList{QStringLiteral("clip0"),
                          QStringLiteral("clip1"),
                          QStringLiteral("clip2"),
                          QStringLiteral("clip3"),
                          QStringLiteral("clip4"),
                          QStringLiteral("clip5")}));
}

void tst_winctrl_atonce::failureHoldsNewStartsUntilDismissed()
{
    ZORVI_REQUIRE_FFMPEG();
    m_window.ctrl->setExecPath(TestSupport::realFfmpeg());
    setFilesAtOnce(3);
    const QStringList clips = listClips(5, 4.0);
    QCOMPARE(clips.size(), 5);
    // A damaged file listed second: it fails at once, while the first and third convert.
    const QString bad = m_window.inputPath(QStringLiteral("damaged.avi"));
    {
        QFile file(bad);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 4096 'x' bytes, which are not a valid media file.
        file.write(QByteArray(4096, 'x'));
    }
    // listClips listed five rows; they are listed again so that the damaged file sits at row 1,
    // making six rows.
    m_window.ctrl->datasource()->clear();
    m_window.ctrl->addDatasourceItem(clips.at(0), QStringLiteral("00:00:04.00"));
    m_window.ctrl->addDatasourceItem(bad, QStringLiteral("00:00:04.00"));
    for (int index = 1; index < clips.size(); ++index)
        m_window.ctrl->addDatasourceItem(clips.at(index), QStringLiteral("00:00:04.00"));

    QStringList atAlert;
    QStringList whileOpen;
    int runningWhileOpen = -1;
    // Runs while the alert is shown. Rows 3 to 5 must stay ready both when the alert opens and 4 s
    // later, while rows 0 and 2 keep running.
    m_window.dialogs->onAlert = [&](const QString &, const QString &) {
        atAlert = m_window.statuses();
        runningWhileOpen = m_window.ctrl->conversionQueue()->pass().runningCount();
        // Long enough for the two running conversions to end on their own.
        QTest::qWait(4000);
        whileOpen = m_window.statuses();
    };
    m_window.ctrl->run();
    m_window.waitForPassEnd(120000);

    QCOMPARE(m_window.dialogs->alerts.size(), 1);
    QVERIFY2(m_window.dialogs->alerts.first().second.contains(bad),
             qPrintable(m_window.dialogs->alerts.first().second));
    // Rows 0 and 2 keep converting while the alert is open.
    QCOMPARE(runningWhileOpen, 2);
    const QString ready = QStringLiteral("ready");
    QCOMPARE(atAlert.mid(3), QStringList(3, ready));
    QCOMPARE(whileOpen.mid(3), QStringList(3, ready));
    const QStringList statuses = m_window.statuses();
    // Every row except the damaged one finishes, so new starts resume once the alert is dismissed.
    QVERIFY(statuses.at(1) != QStringLiteral("finished"));
    for (int row : {0, 2, 3, 4, 5})
        QCOMPARE(statuses.at(row), QStringLiteral("finished"));
}

void tst_winctrl_atonce::stopEndsEveryRunningConversion()
{
    ZORVI_REQUIRE_FFMPEG();
    m_window.ctrl->setExecPath(TestSupport::realFfmpeg());
    setFilesAtOnce(3);
    // 60-second clips are still converting when Stop comes, which makes sure all three are
    // interrupted.
    QCOMPARE(listClips(6, 60.0).size(), 6);

    m_window.ctrl->run();
    QTRY_COMPARE_WITH_TIMEOUT(count(QStringLiteral("converting")), 3, 10000);
    // Every one of them under way, output files open.
    QTRY_VERIFY_WITH_TIMEOUT(outputs().filter(QStringLiteral(".part")).size() == 3, 20000);
    m_window.ctrl->action(Command::Stop)->trigger();
    m_window.waitForPassEnd(30000);

    // The three running rows read "stoped", spelled as the code spells it, and the three that
    // never started stay ready.
    QCOMPARE(m_window.statuses().mid(0, 3), QStringList(3, QStringLiteral("stoped")));
    QCOMPARE(m_window.statuses().mid(3), QStringList(3, QStringLiteral("ready")));
    // No partial output is left behind after the stop.
    QVERIFY2(outputs().filter(QStringLiteral(".part")).isEmpty(),
             qPrintable(outputs().join(QLatin1Char(' '))));
    // Each ffmpeg process has exited.
    QTRY_COMPARE_WITH_TIMEOUT(childProcesses(), QList<qint64>(), 10000);
}

QTEST_MAIN(tst_winctrl_atonce)
#include "tst_winctrl_atonce.moc"
