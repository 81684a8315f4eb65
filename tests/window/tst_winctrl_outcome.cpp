// How each conversion went, beyond its status word: a run that keeps going past failures,
// the mark on a finished file that came out short, and the transcoder's words for a row.

#include "ScriptedDialogs.h"
#include "TestSupport.h"
#include "WindowFixture.h"

#include "ConversionQueue.h"
#include "FileListModel.h"
#include "MediumFile.h"
#include "Preferences.h"
#include "ProbeQueue.h"
#include "zul_winctrl.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSettings>
#include <QSlider>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <limits>

#include <memory>
#include <unistd.h>

namespace {

// Script the fake transcoder plays for an input that converts: one progress line, an "output 2000"
// line, then exit status 0. keepGoing expects every entry given it to end Finished.
const QStringList convertsFine{QStringLiteral("write size= 1kB time=00:00:05.00 bitrate=1k \\r"),
                               QStringLiteral("output 2000"),
                               QStringLiteral("exit 0")};
// Script for an input the transcoder turns down: it writes the invalid-data message and exits with
// status 1. keepGoing expects entries given it to end Unsupported and to be named in an alert.
const QStringList refuses{
        QStringLiteral("write in.avi: Invalid data found when processing input\\n"),
        QStringLiteral("exit 1")};

} // namespace

// Each slot gets a fresh window from init() and loses it in cleanup(), so one test's preferences,
// rows and recorded alerts never reach the next.
class tst_winctrl_outcome : public QObject
{
    Q_OBJECT

private slots:
    // The window starts on the fake transcoder; the tests named real switch it to ffmpeg with
    // setExecPath before they run.
    void init();
    void cleanup();

    void keepGoing_data();
    void keepGoing();
    void keepGoingIsRemembered();
    void realShortOutputIsMarked();
    void realFailureShowsTheTranscodersWords();
    void realReasonOnTheRow_data();
    void realReasonOnTheRow();
    void realProbeProblemInStatusBarAndList();

private:
    // Makes a scripted input file through the fixture, with an empty middle list and the given
    // script as the conversion it plays.
    QString input(const QString &name, const QStringList &convert) const;
    // Looks the box up by object name on each call; if the window had no such box this would
    // return null, and callers use the result without checking.
    QCheckBox *keepGoingBox() const
    {
        return m_window.ctrl->window()->findChild<QCheckBox *>(QStringLiteral("chk_keepGoing"));
    }

    // Holds the controller, its home folder and the ScriptedDialogs, which records alerts and
    // answers instead of showing anything on screen.
    WindowFixture<ScriptedDialogs> m_window;
};

void tst_winctrl_outcome::init()
{
    m_window.open(TestSupport::fakeTranscoder());
}

void tst_winctrl_outcome::cleanup()
{
    m_window.close();
}

QString tst_winctrl_outcome::input(const QString &name, const QStringList &convert) const
{
    return m_window.scriptedInput(name, {}, convert);
}

// Each failure-reporting mode is run once over the same four files.
void tst_winctrl_outcome::keepGoing_data()
{
    QTest::addColumn<bool>("keepGoing");
    QTest::newRow("off: an alert for each failure, as it happens") << false;
    QTest::newRow("on: one summary at the end") << true;
}

// Refusing files b and d sit between two that convert, so the test can see whether the pass stops
// at b and whether c and d still run.
void tst_winctrl_outcome::keepGoing()
{
    QFETCH(bool, keepGoing);
    const QString a = input(QStringLiteral("a.avi"), convertsFine);
    const QString b = input(QStringLiteral("b.avi"), refuses);
    const QString c = input(QStringLiteral("c.avi"), convertsFine);
    const QString d = input(QStringLiteral("d.avi"), refuses);
    // The rows keep this order, which is the order statuses() reports them in.
    for (const QString &path : {a, b, c, d})
        m_window.ctrl->addDatasourceItem(path, QStringLiteral("00:00:10.00"));
    // Set before run(), so the whole pass is made in the chosen mode.
    keepGoingBox()->setChecked(keepGoing);

    QStringList statusesAtAlerts;
    // Each alert records a snapshot of every row's status, which shows when during the pass the
    // alert was raised.
    m_window.dialogs->onAlert = [&](const QString &, const QString &) {
        statusesAtAlerts << m_window.statuses().join(u',');
    };
    m_window.ctrl->run();
    // The pass is over once beRunning() is false; the wait gives up after 15 s.
    QTRY_VERIFY_WITH_TIMEOUT(!m_window.ctrl->beRunning(), 15000);
    QCOMPARE(m_window.statuses(),
             QStringList({MediumFile::Finished,
                          MediumFile::Unsupported,
                          MediumFile::Finished,
                          MediumFile::Unsupported}));
    // With the box off, one alert per refused file, so 2. At the first alert b still reads
    // "converting" and c and d read "ready": the alert comes before b gets its final word and
    // before c starts.
    if (!keepGoing) {
        QCOMPARE(m_window.dialogs->alerts.size(), 2);
        QCOMPARE(m_window.dialogs->alerts.at(0).second,
                 QStringLiteral("The file ") + b + QStringLiteral(" can not be converted."));
        QCOMPARE(statusesAtAlerts.first(), QStringLiteral("finished,converting,ready,ready"));
        return;
    }
    // Nothing held the pass: one alert, once every entry had its word.
    QCOMPARE(m_window.dialogs->alerts.size(), 1);
    // The single snapshot already holds all four final words, so the summary came after d was
    // done.
    QCOMPARE(statusesAtAlerts,
             QStringList{QStringLiteral("finished,unsupported,finished,unsupported")});
    const QString summary = m_window.dialogs->alerts.first().second;
    // The summary opens with the count, failed of total, here "2 of 4", then lists the failed
    // paths.
    QVERIFY2(summary.startsWith(QStringLiteral("2 of 4 files could not be converted:\n")),
             qPrintable(summary));
    QVERIFY(summary.contains(b) && summary.contains(d) && !summary.contains(a));
}

// On a fresh home the box starts unchecked. Checking it must store KeepGoingKey, and a new window
// must start checked with its queue keeping going.
void tst_winctrl_outcome::keepGoingIsRemembered()
{
    QVERIFY(!keepGoingBox()->isChecked());
    keepGoingBox()->setChecked(true);
    // The window is destroyed before sync(), so whatever it stores on the way out also reaches the
    // file that is read next.
    m_window.ctrl.reset();
    Preferences::standard().sync();
    // The INI file is read directly rather than through Preferences, to prove the value is on
    // disk.
    QCOMPARE(QSettings(m_window.home->preferencesFile(), QSettings::IniFormat)
                     .value(Preferences::KeepGoingKey)
                     .toBool(),
             true);
    // A new controller in the same home reads the stored preferences at start-up.
    m_window.ctrl = std::make_unique<zul_winctrl>();
    QVERIFY(keepGoingBox()->isChecked());
    QVERIFY(m_window.ctrl->conversionQueue()->keepsGoing());
}

// The first 600 KB of a 10-s MKV: ffmpeg converts what is there and exits 0. The entry is
// finished, but marked; a whole file is not.
void tst_winctrl_outcome::realShortOutputIsMarked()
{
    ZORVI_REQUIRE_FFMPEG();
    const QString whole = m_window.home->home() + QStringLiteral("/in/whole.mkv");
    // 10 s at 1000 kb/s is about 1.25 MB, so cutting off the first 600 KB keeps roughly half of
    // the stream.
    QVERIFY(TestSupport::runFfmpeg({QStringLiteral("-y"),
                                    QStringLiteral("-f"),
                                    QStringLiteral("lavfi"),
                                    QStringLiteral("-i"),
                                    QStringLiteral("testsrc=size=320x240:rate=25:duration=10"),
                                    // Noise keeps the encoder from squeezing it small.
                                    QStringLiteral("-vf"),
                                    QStringLiteral("noise=alls=40:allf=t"),
                                    QStringLiteral("-c:v"),
                                    QStringLiteral("mpeg4"),
                                    QStringLiteral("-b:v"),
                                    QStringLiteral("1000k"),
                                    whole}));
    const QString cut = m_window.home->home() + QStringLiteral("/in/cut.mkv");
    QFile source(whole);
    QVERIFY(source.open(QIODevice::ReadOnly));
    QFile target(cut);
    QVERIFY(target.open(QIODevice::WriteOnly));
    // Copies the first 614400 bytes; the rest of the file is dropped.
    target.write(source.read(600 * 1024));
    target.close();

    m_window.ctrl->setExecPath(TestSupport::realFfmpeg());
    // Both rows are given 10 s, which becomes the "10.0 s" in the warning.
    m_window.ctrl->addDatasourceItem(cut, QStringLiteral("00:00:10.00"));
    m_window.ctrl->addDatasourceItem(whole, QStringLiteral("00:00:10.00"));
    m_window.ctrl->run();
    QTRY_VERIFY_WITH_TIMEOUT(!m_window.ctrl->beRunning(), 60000);
    // A short output still counts as finished and raises no alert; only the warning shows it.
    QCOMPARE(m_window.statuses(), QStringList({MediumFile::Finished, MediumFile::Finished}));
    QVERIFY(m_window.dialogs->alerts.isEmpty());

    const FileListModel *model = m_window.ctrl->datasource();
    const int status = FileListModel::columnOf(QStringLiteral("status"));
    // The warning lives on the status column under WarningRole, and its tooltip repeats it. The
    // whole file has no warning, and its tooltip is its path.
    const QString warning = model->index(0, status).data(FileListModel::WarningRole).toString();
    QVERIFY2(warning.startsWith(QStringLiteral("output is "))
                     && warning.endsWith(QStringLiteral(" s of 10.0 s; the input may be damaged")),
             qPrintable(warning));
    QCOMPARE(model->index(0, status).data(Qt::ToolTipRole).toString(), warning);
    QCOMPARE(model->index(1, status).data(FileListModel::WarningRole).toString(), QString());
    QCOMPARE(model->index(1, status).data(Qt::ToolTipRole).toString(), whole);
}

// A text file posing as a video: the row keeps what ffmpeg said, and a double-click shows it
// in a read-only view.
void tst_winctrl_outcome::realFailureShowsTheTranscodersWords()
{
    ZORVI_REQUIRE_FFMPEG();
    const QString text = m_window.home->home() + QStringLiteral("/in/notes.avi");
    QFile file(text);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Text content with a video suffix, so ffmpeg itself has to reject the file.
    file.write("not a video\n");
    file.close();
    m_window.ctrl->setExecPath(TestSupport::realFfmpeg());
    m_window.ctrl->addDatasourceItem(text, QStringLiteral("00:00:10.00"));
    m_window.ctrl->run();
    QTRY_VERIFY_WITH_TIMEOUT(!m_window.ctrl->beRunning(), 30000);
    // With keep-going off by default, the single failure raises one alert.
    QCOMPARE(m_window.statuses(), QStringList{MediumFile::Unsupported});
    QCOMPARE(m_window.dialogs->alerts.size(), 1);

    const QModelIndex row = m_window.ctrl->datasource()->index(0, 0);
    // DetailsRole holds the transcoder's own output for the row.
    QVERIFY(row.data(FileListModel::DetailsRole)
                    .toString()
                    .contains(QStringLiteral("Invalid data found when processing input")));
    auto *table = m_window.ctrl->window()->findChild<QTableView *>(QStringLiteral("tableView"));
    // Row 0, column 0 of the table's model: the only entry.
    const QModelIndex cell = table->model()->index(0, 0);
    // A double-click as a mouse makes it: a press first, then the double-click.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(cell).center());
    // A double-click on the cell opens the output view.
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(cell).center());
    QDialog *view = nullptr;
    // The view appears only after events are processed, so the lookup is retried; the assignment
    // keeps the dialog that was found.
    QTRY_VERIFY((view = m_window.ctrl->window()->findChild<QDialog *>(
                         QStringLiteral("conversionOutput"))));
    auto *output = view->findChild<QPlainTextEdit *>(QStringLiteral("txt_ffmpegOutput"));
    // The text box holds ffmpeg's output and cannot be edited.
    QVERIFY(output->isReadOnly());
    QVERIFY2(output->toPlainText().contains(
                     QStringLiteral("Invalid data found when processing input")),
             qPrintable(output->toPlainText()));
    // The view is closed before cleanup() closes the window.
    view->close();
}

// kind chooses the setup, reason is the exact status tooltip expected, and inDetails is a phrase
// that must appear in the details.
void tst_winctrl_outcome::realReasonOnTheRow_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("inDetails");
    QTest::newRow("MP3 with 5.1 channels, converted anyway")
            << QStringLiteral("mp3 5.1") << QStringLiteral("MP3 cannot carry 5.1 channels")
            << QStringLiteral("Specified channel layout '5.1' is not supported");
    QTest::newRow("input deleted between Add and Run")
            << QStringLiteral("deleted")
            << QStringLiteral("The input file is gone (No such file or directory)")
            << QStringLiteral("No such file or directory");
    QTest::newRow("output folder on a full disk (100 kB)")
            << QStringLiteral("full") << QStringLiteral("No space left on device")
            << QStringLiteral("No space left on device");
}

void tst_winctrl_outcome::realReasonOnTheRow()
{
    ZORVI_REQUIRE_FFMPEG();
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QFETCH(QString, inDetails);
    m_window.ctrl->setExecPath(TestSupport::realFfmpeg());
    const QString clip = m_window.home->home() + QStringLiteral("/in/clip.avi");
    // The full-disk row uses an 8 s clip, long enough to fill 100 kB at the top bit rate; the
    // others use 1 s.
    QVERIFY(TestSupport::makeClip(
            clip, kind == QLatin1String("full") ? 8.0 : 1.0, true, QStringLiteral("320x240")));
    QString mounted;
    // setCurrentIndex alone does not emit activated, so the signal is emitted by hand to make the
    // controller react as it would to a user's pick.
    if (kind == QLatin1String("mp3 5.1")) {
        auto *formats
                = m_window.ctrl->window()->findChild<QComboBox *>(QStringLiteral("ppbtn_setting"));
        formats->setCurrentIndex(formats->findText(QStringLiteral("MP3"), Qt::MatchStartsWith));
        emit formats->activated(formats->currentIndex());
        auto *channels
                = m_window.ctrl->window()->findChild<QComboBox *>(QStringLiteral("ppbtn_channel"));
        channels->setCurrentIndex(channels->findText(QStringLiteral("5.1(Dolby)")));
        emit channels->activated(channels->currentIndex());
    } else if (kind == QLatin1String("full")) {
        const QString folder = m_window.home->home() + QStringLiteral("/small");
        QVERIFY(QDir().mkpath(folder));
        // Mounting needs root; if the user is not root, the mount is not tried at all and the row
        // is skipped.
        if (::geteuid() != 0
            || QProcess::execute(QStringLiteral("mount"),
                                 {QStringLiteral("-t"),
                                  QStringLiteral("tmpfs"),
                                  QStringLiteral("-o"),
                                  QStringLiteral("size=100k"),
                                  QStringLiteral("tmpfs"),
                                  folder})
                       != 0)
            QSKIP("cannot mount a small file system here");
        // Kept so the folder can be unmounted after the pass and its leftovers listed.
        mounted = folder;
        // The trailing slash matches how output folders are written elsewhere.
        m_window.ctrl->window()
                ->findChild<QLineEdit *>(QStringLiteral("txt_save"))
                ->setText(folder + u'/');
        // A big video bit rate fills 100 kB within the clip.
        auto *vbr = m_window.ctrl->window()->findChild<QSlider *>(QStringLiteral("sld_vbr"));
        // The slider's last position gives the biggest video bit rate.
        vbr->setValue(vbr->maximum());
        // The check before each entry would pause the pass for the small disk; this row is
        // about a disk that fills while ffmpeg writes, so it is told there is room.
        m_window.ctrl->conversionQueue()->setFreeSpace(
                [](const QString &) { return std::numeric_limits<qint64>::max(); });
    }
    // An 8 s duration is entered for every row, whatever the clip's length.
    m_window.ctrl->addDatasourceItem(clip, QStringLiteral("00:00:08.00"));
    // The file is removed after Add, so the row exists but the input is missing when Run starts.
    if (kind == QLatin1String("deleted"))
        QVERIFY(QFile::remove(clip));
    // The 5.1 MP3 row is a refused combination, and Run asks before it starts; yes lets the pass
    // go on.
    m_window.dialogs->confirmAnswer = true;
    m_window.ctrl->run();
    QTRY_VERIFY_WITH_TIMEOUT(!m_window.ctrl->beRunning(), 60000);
    // The files are listed before unmounting, because after umount the folder shows the directory
    // underneath instead.
    const QStringList left
            = mounted.isEmpty() ? QStringList() : QDir(mounted).entryList(QDir::Files);
    // Unmounted before any check, so a failed QCOMPARE, which leaves the test at once, cannot
    // leave the tmpfs mounted.
    if (!mounted.isEmpty())
        QProcess::execute(QStringLiteral("umount"), {mounted});
    QCOMPARE(m_window.statuses(), QStringList{MediumFile::Unsupported});
    QCOMPARE(left, QStringList()); // no partial file on the full disk
    const int status = FileListModel::columnOf(QStringLiteral("status"));
    const QModelIndex cell = m_window.ctrl->datasource()->index(0, status);
    // The tooltip carries the short reason; the details keep ffmpeg's longer words.
    QCOMPARE(cell.data(Qt::ToolTipRole).toString(), reason);
    QVERIFY2(cell.data(FileListModel::DetailsRole).toString().contains(inDetails),
             qPrintable(cell.data(FileListModel::DetailsRole).toString()));
    // The alert keeps its fixed words.
    QCOMPARE(m_window.dialogs->alerts.size(), 1);
    // The alert names the file and gives no reason.
    QCOMPARE(m_window.dialogs->alerts.first().second,
             QStringLiteral("The file ") + clip + QStringLiteral(" can not be converted."));
}

// A text file posing as a video is left out with the fixed alert; why comes after it in the
// status bar and stays in the problems list.
void tst_winctrl_outcome::realProbeProblemInStatusBarAndList()
{
    ZORVI_REQUIRE_FFMPEG();
    m_window.ctrl->setExecPath(TestSupport::realFfmpeg());
    const QString text = m_window.home->home() + QStringLiteral("/in/tone.avi");
    QFile file(text);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Plain text with a video suffix, so probing it fails.
    file.write("just words\n");
    file.close();
    QString statusAtAlert;
    // Records the status bar as it stands when the alert is raised.
    m_window.dialogs->onAlert = [&](const QString &, const QString &) {
        statusAtAlert = m_window.ctrl->window()->statusBar()->currentMessage();
    };
    // The scripted open dialog returns this one file, and add() sends it to the probe queue
    // instead of adding a row directly.
    m_window.dialogs->files = {{text}};
    m_window.ctrl->add();
    // Probing runs in the background; the test waits until the queue is idle.
    QTRY_VERIFY_WITH_TIMEOUT(!m_window.ctrl->probeQueue()->isActive(), 15000);
    QCOMPARE(m_window.dialogs->alerts.size(), 1);
    QCOMPARE(m_window.dialogs->alerts.first().second,
             QStringLiteral("The file ") + text + QStringLiteral(" destroyed!"));
    // An empty message at alert time shows the reason was put in the status bar only after the
    // alert.
    QCOMPARE(statusAtAlert, QString()); // after the alert, not before
    // The status bar uses only the file name, while the problems list keeps the full path.
    QCOMPARE(m_window.ctrl->window()->statusBar()->currentMessage(),
             QStringLiteral("tone.avi: Invalid data found when processing input"));
    QCOMPARE(m_window.ctrl->problems(),
             QStringList{text + QStringLiteral(": Invalid data found when processing input")});
    auto *button
            = m_window.ctrl->window()->findChild<QToolButton *>(QStringLiteral("btn_problems"));
    // The problems button shows once a problem exists, and clicking it opens a view listing each
    // problem's path.
    QVERIFY(button->isVisible());
    button->click();
    auto *view = m_window.ctrl->window()->findChild<QDialog *>(QStringLiteral("problemsView"));
    QVERIFY(view);
    QVERIFY(view->findChild<QPlainTextEdit *>()->toPlainText().contains(text));
    view->close();
}

QTEST_MAIN(tst_winctrl_outcome)
#include "tst_winctrl_outcome.moc"
