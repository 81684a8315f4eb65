// The converter window end to end: Add probes the chosen files, Run converts the list,
// Stop ends it; with the scripted stand-in for ffmpeg, and once with the real one.

#include "ScriptedDialogs.h"
#include "TestSupport.h"
#include "WindowFixture.h"

#include "ArgumentList.h"
#include "ConversionQueue.h"
#include "FileListModel.h"
#include "MediumFile.h"
#include "Preferences.h"
#include "ProbeQueue.h"
#include "zul_winctrl.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QMap>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTableView>
#include <QTest>

#include <memory>

namespace {

// Drives the converter window through its controls and checks rows, statuses, alerts, button
// states, the progress bar and the files written to MyVideo. Each test gets a fresh window from
// WindowFixture in init and loses it in cleanup. input() pairs each file with a probe script and a
// conversion script for the scripted transcoder. Files are added through the Add button, so the
// probe pass has run and gone idle before a conversion pass starts. The last two tests switch to
// the real ffmpeg, check the streams it writes, and check that earlier files survive later passes.
const QString Mp3 = QStringLiteral("MP3 - MPEG Layer - 3 Audio(*.mp3)");

// Builds a probe script whose text carries a single Duration field; the doubled backslash puts a
// literal backslash and n into the script line, not a newline character. The exit status is 1, so
// a file can be listed only on the strength of the parsed duration, not a zero exit.
QStringList probeReports(const QString &duration)
{
    return {QStringLiteral("write Input #0, avi, from 'x':\\n  Duration: ") + duration
                    + QStringLiteral(", start: 0.000000, bitrate: 872 kb/s\\n"),
            QStringLiteral("exit 1")};
}

// A conversion that shows progress at 5 of 10 seconds and writes its output.
QStringList convertsFine(int pauseMs = 0)
{
    // Progress at 5 s against the 10 s duration that probeReports gives by default is what brings
    // the progress bar to 50.
    QStringList script{QStringLiteral("write frame=  125 fps=0.0 q=2.0 size=  256kB "
                                      "time=00:00:05.00 bitrate= 419.4kbits/s speed=10x    \\r")};
    // A pause keeps the entry in the converting state long enough for a test to observe it
    // mid-pass; with the default of 0 no sleep step is added at all.
    if (pauseMs > 0)
        script.append(QStringLiteral("sleep %1").arg(pauseMs));
    // The output step before a zero exit gives the file that outputs() later finds in MyVideo.
    script << QStringLiteral("output 2000") << QStringLiteral("exit 0");
    return script;
}

} // namespace

// Each slot is one scenario; QtTest calls init before and cleanup after every one, so no window,
// row or alert carries over from one test to the next.
class tst_winctrl_convert : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void addListsProbedFilesInOrder();
    void addCancelledStartsNothing();
    void runConvertsEveryEntryAndReportsTheRejected();
    void stopAfterProgress();
    void stopBeforeProgress();
    void formatChangeDuringPassAppliesFromTheNextEntry();
    void runTakesOverFromAProbePass();
    void secondRunConvertsAgainAndOverwritesNothing();
    void missingTranscoder();
    void destroyingTheWindowEndsTheTranscoder();
    void realFfmpegFromAddToOutput();
    void realFfmpegStopAndRepeatLeaveUsersFilesAlone();

private:
    // Looks a widget up by object name anywhere under the main window; findChild returns null when
    // no widget has that name.
    template<class T>
    T *child(const char *name) const
    {
        return m_window.ctrl->window()->findChild<T *>(QLatin1String(name));
    }
    QPushButton *button(const char *name) const { return child<QPushButton>(name); }
    QString enabledButtons() const;
    // The defaults give a file that probes as 10 s long and converts with one progress line and an
    // output; default arguments are evaluated anew at each call.
    QString input(const QString &name,
                  const QStringList &probe = probeReports(QStringLiteral("00:00:10.00")),
                  const QStringList &convert = convertsFine()) const;
    void addThroughTheWindow(const QStringList &paths);
    QStringList outputs() const;
    void pickFormat(const QString &title);
    void selectRow(int row);

    // Holds the window controller, the scripted dialogs and the temporary home, reached as ctrl,
    // dialogs and home.
    WindowFixture<ScriptedDialogs> m_window;
};

void tst_winctrl_convert::init()
{
    // Every test starts on the scripted transcoder; the real-ffmpeg tests switch the executable
    // path themselves.
    m_window.open(TestSupport::fakeTranscoder());
}

void tst_winctrl_convert::cleanup()
{
    m_window.close();
}

// Encodes the enabled state of Add, Remove, Clear, Run and Stop, in that order, one digit each;
// for example "10110" reads Add on, Remove off, Clear on, Run on, Stop off.
QString tst_winctrl_convert::enabledButtons() const
{
    QString word;
    for (const char *name : {"btn_add", "btn_rem", "btn_clr", "btn_run", "btn_stop"})
        word += button(name)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    return word;
}

QString tst_winctrl_convert::input(const QString &name,
                                   const QStringList &probe,
                                   const QStringList &convert) const
{
    // Delegates to the fixture so each test can replace only the probe script or only the
    // conversion script.
    return m_window.scriptedInput(name, probe, convert);
}

void tst_winctrl_convert::addThroughTheWindow(const QStringList &paths)
{
    // Hands the picker all paths as one selection, so the single click below adds them together.
    m_window.dialogs->files = {paths};
    // Clicking the real button runs the same slot a user triggers, picker request included.
    QTest::mouseClick(button("btn_add"), Qt::LeftButton);
    // Add returns before probing ends; waiting up to 15 s for the probe queue to go idle means
    // every accepted file is listed and every rejection alerted before the test compares.
    QTRY_VERIFY_WITH_TIMEOUT(!m_window.ctrl->probeQueue()->isActive(), 15000);
}

// The files in the output folder, sorted.
QStringList tst_winctrl_convert::outputs() const
{
    // Hidden files are included so that a partial file left under a dot name would still be
    // counted.
    return QDir(m_window.home->home() + QStringLiteral("/MyVideo"))
            .entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

void tst_winctrl_convert::pickFormat(const QString &title)
{
    QComboBox *box = child<QComboBox>("ppbtn_setting");
    box->setCurrentIndex(box->findText(title));
    // setCurrentIndex does not emit activated, which QComboBox keeps for user choices, so the
    // signal is emitted by hand to reach the window's handler.
    emit box->activated(box->currentIndex());
}

void tst_winctrl_convert::selectRow(int row)
{
    QTableView *table = child<QTableView>("tableView");
    const QRect cell = table->visualRect(table->model()->index(row, 0));
    // Clicking the cell centre in the viewport lets the view make the selection itself, as it does
    // for a mouse user.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
}

void tst_winctrl_convert::addListsProbedFilesInOrder()
{
    // The MP3 choice is made before adding, so the probed rows take mp3 as their target.
    pickFormat(Mp3);
    const QString a = input(QStringLiteral("a.avi"));
    // A duration of N/A gives nothing to measure progress against; the file is left out with a NO
    // DURATION alert.
    const QString b = input(
            QStringLiteral("b.avi"),
            {QStringLiteral("write   Duration: N/A, bitrate: N/A\\n"), QStringLiteral("exit 1")});
    // The duration entry arrives in two pieces.
    const QString c = input(QStringLiteral("c d.avi"),
                            {QStringLiteral("write   Dura"),
                             QStringLiteral("sleep 100"),
                             QStringLiteral("write tion: 00:01:02.50, start: 0.000000\\n"),
                             QStringLiteral("exit 1")});
    // Output with no Duration line at all brings the destroyed alert instead.
    const QString d = input(QStringLiteral("d.avi"),
                            {QStringLiteral("write garbage\\n"), QStringLiteral("exit 1")});
    addThroughTheWindow({a, b, c, d});

    // Only a and c are kept, in the order in which they were chosen.
    QCOMPARE(m_window.ctrl->numberOfRowsInTableView(), 2);
    QCOMPARE(m_window.ctrl->datasource()->at(0).fullPath(), a);
    QCOMPARE(m_window.ctrl->datasource()->at(1).fullPath(), c);
    // c's duration arrived split over two writes 100 ms apart, yet it is read whole, so the probe
    // output is parsed across reads.
    QCOMPARE(m_window.ctrl->datasource()->at(1).duration(), QStringLiteral("00:01:02.50"));
    // 00:01:02.50 gives 60 + 2 = 62 seconds; the fraction is dropped.
    QCOMPARE(m_window.ctrl->datasource()->at(1).timeValue(), 62);
    for (const MediumFile &entry : m_window.ctrl->datasource()->entries()) {
        QCOMPARE(entry.status(), QStringLiteral("ready"));
        QCOMPARE(entry.targetFormat(), QStringLiteral("mp3"));
    }
    // One alert per rejected file, in file order, each with its own message.
    QCOMPARE(m_window.dialogs->alerts,
             (QList<QPair<QString, QString>>{
                     {QStringLiteral("NOTE!"),
                      QStringLiteral("The file ") + b
                              + QStringLiteral(" has NO DURATION information!")},
                     {QStringLiteral("NOTE!"),
                      QStringLiteral("The file ") + d + QStringLiteral(" destroyed!")}}));
    // Each file was probed once, with nothing but its path.
    QCOMPARE(TestSupport::recordedCalls(a).size(), 1);
    // The call carries -i and the path; the size check above shows no second call was made.
    QVERIFY(TestSupport::recordedCalls(a).first().contains(QStringLiteral("-i")));
    QVERIFY(TestSupport::recordedCalls(a).first().contains(a));
    // After adding, Remove stays off because no row is selected and Stop is off because nothing
    // runs.
    QCOMPARE(enabledButtons(), QStringLiteral("10110"));
}

void tst_winctrl_convert::addCancelledStartsNothing()
{
    // No files are given to the dialogs, so the picker comes back empty as if cancelled.
    QTest::mouseClick(button("btn_add"), Qt::LeftButton);
    // The picker was asked once, yet no pass starts and no row appears.
    QCOMPARE(m_window.dialogs->fileRequests, 1);
    QCOMPARE(m_window.ctrl->beRunning(), 0);
    QVERIFY(!m_window.ctrl->probeQueue()->isActive());
    QCOMPARE(m_window.ctrl->numberOfRowsInTableView(), 0);
    // With an empty list only Add is on.
    QCOMPARE(enabledButtons(), QStringLiteral("10000"));
}

void tst_winctrl_convert::runConvertsEveryEntryAndReportsTheRejected()
{
    const QString a = input(QStringLiteral("a.avi"));
    // b probes fine but its conversion fails with an encoder error; that must mark it unsupported
    // without ending the pass.
    const QString b
            = input(QStringLiteral("b.avi"),
                    probeReports(QStringLiteral("00:00:10.00")),
                    {QStringLiteral("write Unknown encoder 'xyz'\\n"), QStringLiteral("exit 1")});
    // c pauses 1.5 s after its progress line, long enough to catch it half done.
    const QString c = input(QStringLiteral("c.avi"),
                            probeReports(QStringLiteral("00:00:10.00")),
                            convertsFine(1500));
    addThroughTheWindow({a, b, c});
    QCOMPARE(m_window.ctrl->numberOfRowsInTableView(), 3);

    QTest::mouseClick(button("btn_run"), Qt::LeftButton);
    // beRunning reads 1 as soon as the click returns, with only Stop enabled.
    QCOMPARE(m_window.ctrl->beRunning(), 1);
    QCOMPARE(enabledButtons(), QStringLiteral("00001"));
    QCOMPARE(m_window.ctrl->datasource()->at(0).status(), QStringLiteral("converting"));
    // Selecting during the pass leaves Remove off.
    selectRow(1);
    // Still 00001: a row selected mid-pass does not turn Remove on.
    QCOMPARE(enabledButtons(), QStringLiteral("00001"));
    // The third entry pauses halfway: the bar shows it. (The first entry also passes 50 % on
    // its way, so the bar alone does not tell which entry is under way.)
    QTRY_COMPARE_WITH_TIMEOUT(
            m_window.ctrl->datasource()->at(2).status(), QStringLiteral("converting"), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(child<QProgressBar>("indicator")->value(), 50, 10000);

    m_window.waitForPassEnd();
    // waitForPassEnd has returned, so these statuses are final.
    QCOMPARE(m_window.statuses(),
             QStringList({QStringLiteral("finished"),
                          QStringLiteral("unsupported"),
                          QStringLiteral("finished")}));
    // Only the encoder failure raised an alert; its message starts with the path, and the test
    // pins nothing after the first sentence.
    QCOMPARE(m_window.dialogs->alerts.size(), 1);
    QCOMPARE(m_window.dialogs->alerts.first().first, QStringLiteral("Note!"));
    QVERIFY(m_window.dialogs->alerts.first().second.startsWith(
            QStringLiteral("The file ") + b + QStringLiteral(" can not be converted.")));
    // The bar drops back to 0 once the pass ends.
    QCOMPARE(child<QProgressBar>("indicator")->value(), 0);
    // Idle again; Remove follows the row selected during the pass.
    QCOMPARE(enabledButtons(), QStringLiteral("11110"));

    const QStringList files = outputs();
    QCOMPARE(files.size(), 2);
    // Each output is the source base name, an @, a date and time to the second, and .mp4, the
    // default format; b left no file.
    const QRegularExpression named(
            QStringLiteral("^[ac]@\\d{4}-\\d\\d-\\d\\d-\\d\\d-\\d\\d-\\d\\d\\.mp4$"));
    for (const QString &file : files)
        QVERIFY2(named.match(file).hasMatch(), qPrintable(file));
    // Sorted by name, a's output comes first and c's last.
    QVERIFY(files.first().startsWith(QLatin1Char('a')));
    QVERIFY(files.last().startsWith(QLatin1Char('c')));
    // The conversion stored the format it used.
    QCOMPARE(QSettings(m_window.home->preferencesFile(), QSettings::IniFormat)
                     .value(QStringLiteral("setting"))
                     .toString(),
             QStringLiteral("MP4 - MPEG-4 Part 14(*.mp4)"));
}

void tst_winctrl_convert::stopAfterProgress()
{
    const QString a = input(QStringLiteral("a.avi"));
    // b writes part of an output, reports 5 of 10 s, then has a term step with 255 and hangs, so
    // only the window's stop ends it.
    const QString b
            = input(QStringLiteral("b.avi"),
                    probeReports(QStringLiteral("00:00:10.00")),
                    {QStringLiteral("output 500"),
                     QStringLiteral("write size= 1kB time=00:00:05.00 bitrate= 1kbits/s \\r"),
                     QStringLiteral("term 255"),
                     QStringLiteral("hang")});
    // c is never started: the stop ends the whole pass, not only the current entry.
    const QString c = input(QStringLiteral("c.avi"));
    addThroughTheWindow({a, b, c});
    // A row selected before the run lets the final check see Remove come back on.
    selectRow(2);
    // run() is called directly; the button path is covered by the test above.
    m_window.ctrl->run();
    QTRY_COMPARE_WITH_TIMEOUT(
            m_window.ctrl->datasource()->at(1).status(), QStringLiteral("converting"), 10000);
    QTRY_COMPARE(child<QProgressBar>("indicator")->value(), 50);

    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(button("btn_stop"), Qt::LeftButton);
    QVERIFY(clock.elapsed() < 500); // Stop does not wait for the process
    // forceStop reads 1 while the stop is pending and returns to 0 once the pass ends.
    QCOMPARE(m_window.ctrl->forceStop(), 1);

    m_window.waitForPassEnd();
    // The finished entry stays finished, the stopped one reads "stoped", and the one never reached
    // stays ready.
    QCOMPARE(m_window.statuses(),
             QStringList({QStringLiteral("finished"),
                          QStringLiteral("stoped"),
                          QStringLiteral("ready")}));
    // A stop after progress raises no alert.
    QVERIFY(m_window.dialogs->alerts.isEmpty());
    QCOMPARE(child<QProgressBar>("indicator")->value(), 0);
    QCOMPARE(m_window.ctrl->forceStop(), 0);
    QCOMPARE(enabledButtons(), QStringLiteral("11110"));
    // Only the finished entry left a file; the stopped one left nothing.
    QCOMPARE(outputs().size(), 1);
    QVERIFY(outputs().first().startsWith(QLatin1Char('a')));
    QCOMPARE(TestSupport::recordedCalls(c).size(), 1); // probed, never converted
}

void tst_winctrl_convert::stopBeforeProgress()
{
    // The conversion hangs before printing any progress, so the stop comes while nothing has been
    // measured.
    const QString a = input(QStringLiteral("a.avi"),
                            probeReports(QStringLiteral("00:00:10.00")),
                            {QStringLiteral("term 255"), QStringLiteral("hang")});
    addThroughTheWindow({a});
    m_window.ctrl->run();
    // Two recorded calls, probe and conversion, show the transcoder has started before the stop.
    QTRY_COMPARE(TestSupport::recordedCalls(a).size(), 2);
    m_window.ctrl->stop();
    m_window.waitForPassEnd();
    QCOMPARE(m_window.statuses(), QStringList{QStringLiteral("stoped")});
    // Unlike a stop after progress, this one raises the can not be converted alert, while the
    // status still reads "stoped".
    QCOMPARE(m_window.dialogs->alerts.size(), 1);
    QCOMPARE(m_window.dialogs->alerts.first().first, QStringLiteral("Note!"));
    QVERIFY(m_window.dialogs->alerts.first().second.startsWith(
            QStringLiteral("The file ") + a + QStringLiteral(" can not be converted.")));
    // No row selected: Remove stays off.
    QCOMPARE(enabledButtons(), QStringLiteral("10110"));
}

void tst_winctrl_convert::formatChangeDuringPassAppliesFromTheNextEntry()
{
    QStringList paths;
    // Five entries; only e2 pauses, which gives a window in which to change the format during its
    // conversion.
    for (int i = 0; i < 5; ++i)
        paths.append(input(QStringLiteral("e%1.avi").arg(i),
                           probeReports(QStringLiteral("00:00:10.00")),
                           convertsFine(i == 2 ? 1500 : 0)));
    addThroughTheWindow(paths);
    m_window.ctrl->run();
    QTRY_COMPARE_WITH_TIMEOUT(
            m_window.ctrl->datasource()->at(2).status(), QStringLiteral("converting"), 10000);
    // The format changes while entry 2 is converting.
    pickFormat(Mp3);
    QStringList targets;
    for (const MediumFile &entry : m_window.ctrl->datasource()->entries())
        targets.append(entry.targetFormat());
    // Entries done or under way keep mp4; the ones still waiting switch to mp3 at once.
    QCOMPARE(targets,
             QStringList({QStringLiteral("mp4"),
                          QStringLiteral("mp4"),
                          QStringLiteral("mp4"),
                          QStringLiteral("mp3"),
                          QStringLiteral("mp3")}));

    m_window.waitForPassEnd();
    QCOMPARE(m_window.statuses(), QStringList(5, QStringLiteral("finished")));
    // Outputs sort by name, e0 to e4, so their suffixes line up with the entries.
    QStringList suffixes;
    for (const QString &file : outputs())
        suffixes.append(file.section(QLatin1Char('.'), -1));
    QCOMPARE(suffixes,
             QStringList({QStringLiteral("mp4"),
                          QStringLiteral("mp4"),
                          QStringLiteral("mp4"),
                          QStringLiteral("mp3"),
                          QStringLiteral("mp3")}));
    // Entry 3 was started with the audio-only list.
    const QStringList call = TestSupport::recordedCalls(paths.at(3)).last();
    // The audio-only argument list carries no -vcodec option.
    QVERIFY(!call.contains(QStringLiteral("-vcodec")));
    // The stored setting follows the last choice made in the box.
    QCOMPARE(QSettings(m_window.home->preferencesFile(), QSettings::IniFormat)
                     .value(QStringLiteral("setting"))
                     .toString(),
             Mp3);
}

void tst_winctrl_convert::runTakesOverFromAProbePass()
{
    const QString a = input(QStringLiteral("a.avi"));
    // b's probe sleeps 700 ms first, so the probe pass is still busy with b when run() is called.
    QStringList slowProbe = probeReports(QStringLiteral("00:00:10.00"));
    slowProbe.prepend(QStringLiteral("sleep 700"));
    const QString b = input(QStringLiteral("b.avi"), slowProbe);
    const QString c = input(QStringLiteral("c.avi"));
    m_window.dialogs->files = {{a, b, c}};
    // add() is called directly; the dialogs still answer its picker with the three files.
    m_window.ctrl->add();
    // Once a is listed, b's probe is under way.
    QTRY_COMPARE(m_window.ctrl->numberOfRowsInTableView(), 1);
    QVERIFY(m_window.ctrl->probeQueue()->isActive());
    // run() halts the probe pass before the conversion starts.
    m_window.ctrl->run();
    QVERIFY(!m_window.ctrl->probeQueue()->isActive());
    // The files not probed yet wait for the conversion: none of them joins the pass.
    QCOMPARE(m_window.ctrl->probeQueue()->waitingFiles(), QStringList({b, c}));
    m_window.waitForPassEnd();
    // c was never probed while the pass ran.
    QCOMPARE(TestSupport::recordedCalls(c).size(), 0);
    // Then they are probed (the one cut short, again) and listed, ready for the next run.
    QTRY_COMPARE_WITH_TIMEOUT(m_window.ctrl->numberOfRowsInTableView(), 3, 10000);
    QTRY_VERIFY(!m_window.ctrl->probeQueue()->isActive());
    QCOMPARE(m_window.statuses(),
             QStringList({QStringLiteral("finished"),
                          QStringLiteral("ready"),
                          QStringLiteral("ready")}));
    // Probed again; the probe cut short may have been ended before it logged its call.
    QVERIFY(!TestSupport::recordedCalls(b).isEmpty() && TestSupport::recordedCalls(b).size() <= 2);
    // c is probed exactly once, after the pass.
    QCOMPARE(TestSupport::recordedCalls(c).size(), 1);
    // Idle again with no selection.
    QCOMPARE(enabledButtons(), QStringLiteral("10110"));
}

// Two runs in quick succession write new files and replace none.
void tst_winctrl_convert::secondRunConvertsAgainAndOverwritesNothing()
{
    const QString a = input(QStringLiteral("same.avi"));
    // The first row comes through the probe; the second is added straight to the list with a
    // duration.
    addThroughTheWindow({a});
    // The same file listed twice: both runs of a pass aim at one name in the same second.
    m_window.ctrl->addDatasourceItem(a, QStringLiteral("00:00:10.00"));
    // Both rows convert the same source in one pass.
    m_window.ctrl->run();
    m_window.waitForPassEnd();
    QCOMPARE(m_window.statuses(), QStringList(2, QStringLiteral("finished")));
    // Two outputs from one source: the second got a name of its own.
    QCOMPARE(outputs().size(), 2);
    m_window.ctrl->run();
    m_window.waitForPassEnd();
    QCOMPARE(m_window.statuses(), QStringList(2, QStringLiteral("finished")));
    const QStringList files = outputs();
    // Four files after two passes, each still starting with same@ and ending with .mp4.
    QCOMPARE(files.size(), 4);
    for (const QString &file : files)
        QVERIFY2(file.startsWith(QStringLiteral("same@")) && file.endsWith(QStringLiteral(".mp4")),
                 qPrintable(file));
}

void tst_winctrl_convert::missingTranscoder()
{
    // A path under the temporary home that does not exist.
    const QString missing = m_window.home->home() + QStringLiteral("/no/ffmpeg");
    m_window.ctrl->setExecPath(missing);
    const QString a = input(QStringLiteral("a.avi"));
    const QString b = input(QStringLiteral("b.avi"));
    // Both probes fail, yet only one alert appears, naming the missing path.
    addThroughTheWindow({a, b});
    QCOMPARE(m_window.ctrl->numberOfRowsInTableView(), 0);
    QCOMPARE(m_window.dialogs->alerts.size(), 1);
    QCOMPARE(m_window.dialogs->alerts.first().first, QStringLiteral("NOTE!"));
    QVERIFY2(m_window.dialogs->alerts.first().second.contains(missing),
             qPrintable(m_window.dialogs->alerts.first().second));

    // The row is added without probing, so the conversion itself runs into the missing program.
    m_window.ctrl->addDatasourceItem(a, QStringLiteral("00:00:10.00"));
    m_window.ctrl->run();
    m_window.waitForPassEnd();
    // The failed start leaves the entry unsupported, with the usual can not be converted alert.
    QCOMPARE(m_window.statuses(), QStringList{QStringLiteral("unsupported")});
    QCOMPARE(m_window.dialogs->alerts.size(), 2);
    QVERIFY(m_window.dialogs->alerts.last().second.startsWith(
            QStringLiteral("The file ") + a + QStringLiteral(" can not be converted.")));
    QCOMPARE(enabledButtons(), QStringLiteral("10110"));
    QVERIFY(outputs().isEmpty());
}

void tst_winctrl_convert::destroyingTheWindowEndsTheTranscoder()
{
    // The conversion writes part of its output, reports 1 s and hangs with no term step, so
    // nothing but the window's teardown ends it.
    const QString a = input(QStringLiteral("a.avi"),
                            probeReports(QStringLiteral("00:00:10.00")),
                            {QStringLiteral("output 500"),
                             QStringLiteral("write time=00:00:01.00 \\r"),
                             QStringLiteral("hang")});
    addThroughTheWindow({a});
    m_window.ctrl->run();
    QTRY_COMPARE(TestSupport::recordedCalls(a).size(), 2);
    // Exactly one child process, the hanging conversion, runs before the window goes.
    QTRY_COMPARE(childProcesses().size(), 1);
    // Destroying the controller must end the transcoder: the child list empties within 10 s and no
    // output is left.
    m_window.ctrl.reset();
    QTRY_COMPARE_WITH_TIMEOUT(childProcesses(), QList<qint64>(), 10000);
    QVERIFY(outputs().isEmpty());
}

// The road of a file with the real ffmpeg: a video named with blanks and accents, a wav,
// and a text file posing as a video, added, converted to MP4, then to MP3.
void tst_winctrl_convert::realFfmpegFromAddToOutput()
{
    // Skips the test when no real ffmpeg is available.
    ZORVI_REQUIRE_FFMPEG();
    m_window.ctrl->setExecPath(TestSupport::realFfmpeg());
    const QString video = m_window.home->home() + QStringLiteral("/in/Vidéo d'été.avi");
    const QString tone = m_window.home->home() + QStringLiteral("/in/tone.wav");
    const QString fake = m_window.home->home() + QStringLiteral("/in/notes.avi");
    // makeClip's last argument asks for a video stream; the wav gets audio only.
    QVERIFY(TestSupport::makeClip(video, 2.0, true));
    QVERIFY(TestSupport::makeClip(tone, 2.0, false));
    {
        // A text file under a video extension is what the probe rejects as destroyed.
        QFile text(fake);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a video at all\n");
    }
    addThroughTheWindow({video, tone, fake});
    // Only the video and the wav are listed; the text file gets the single alert.
    QCOMPARE(m_window.ctrl->numberOfRowsInTableView(), 2);
    QCOMPARE(m_window.dialogs->alerts.size(), 1);
    QCOMPARE(m_window.dialogs->alerts.first().second,
             QStringLiteral("The file ") + fake + QStringLiteral(" destroyed!"));

    m_window.ctrl->run();
    m_window.waitForPassEnd(60000);
    QCOMPARE(m_window.statuses(), QStringList(2, QStringLiteral("finished")));
    // The second pass converts the same two rows to MP3, and no new alert appears.
    pickFormat(Mp3);
    m_window.ctrl->run();
    m_window.waitForPassEnd(60000);
    QCOMPARE(m_window.statuses(), QStringList(2, QStringLiteral("finished")));
    QCOMPARE(m_window.dialogs->alerts.size(), 1);

    const QString folder = m_window.home->home() + QStringLiteral("/MyVideo/");
    const QStringList files = outputs();
    QCOMPARE(files.size(), 4);
    const QRegularExpression named(QStringLiteral(
            "^(Vidéo d'été|tone)@\\d{4}-\\d\\d-\\d\\d-\\d\\d-\\d\\d-\\d\\d\\.(mp4|mp3)$"));
    for (const QString &file : files) {
        QVERIFY2(named.match(file).hasMatch(), qPrintable(file));
        // probe returns the output's stream fields as text; the checks look for codec names, a
        // video stream type and a width.
        const QString streams = TestSupport::probe(folder + file);
        if (file.endsWith(QStringLiteral(".mp3"))) {
            QVERIFY2(streams.contains(QStringLiteral("codec_name=\"mp3\"")), qPrintable(streams));
            QVERIFY2(!streams.contains(QStringLiteral("codec_type=\"video\"")),
                     qPrintable(streams));
        } else {
            QVERIFY2(streams.contains(QStringLiteral("codec_name=\"aac\"")), qPrintable(streams));
            // Only the video source has a picture; the wav in MP4 carries audio alone.
            if (file.startsWith(QStringLiteral("Vid")))
                QVERIFY2(streams.contains(QStringLiteral("width=320")), qPrintable(streams));
        }
    }
}

// With the real ffmpeg through the window: the same file listed twice and converted twice in
// quick succession gives four outputs and leaves every earlier output, and a file of the
// user's under an output-like name, byte for byte as they were; a stop in the middle of a
// file leaves neither an output nor a partial file behind.
void tst_winctrl_convert::realFfmpegStopAndRepeatLeaveUsersFilesAlone()
{
    ZORVI_REQUIRE_FFMPEG();
    m_window.ctrl->setExecPath(TestSupport::realFfmpeg());
    const QString clip = m_window.home->home() + QStringLiteral("/in/clip.avi");
    QVERIFY(TestSupport::makeClip(clip, 1.0, true));
    addThroughTheWindow({clip});
    // Lists the same clip a second time, reusing the duration probed for the first row.
    m_window.ctrl->addDatasourceItem(clip, m_window.ctrl->datasource()->at(0).duration());

    // A file of the user's under the name this second's first output would take.
    const QString folder = m_window.home->home() + QStringLiteral("/MyVideo/");
    // The stamp as the program makes it now; a user's file under it collides with the first output
    // if the pass starts in the same second.
    const QString stamp = ArgumentList::FormatDateTime();
    const QString users = folder + QStringLiteral("clip") + stamp + QStringLiteral(".mp4");
    {
        QFile file(users);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("the user's own file");
    }

    // Maps each name in the output folder to its bytes, so changed content shows up as well as new
    // names.
    const auto snapshot = [&] {
        QMap<QString, QByteArray> contents;
        for (const QString &name : outputs()) {
            QFile file(folder + name);
            if (file.open(QIODevice::ReadOnly))
                contents.insert(name, file.readAll());
        }
        return contents;
    };
    m_window.ctrl->run();
    m_window.waitForPassEnd(60000);
    QCOMPARE(m_window.statuses(), QStringList(2, QStringLiteral("finished")));
    const auto afterFirst = snapshot();
    // The user's file plus two outputs: the pass wrote around the taken name.
    QCOMPARE(afterFirst.size(), 3);
    m_window.ctrl->run();
    m_window.waitForPassEnd(60000);
    QCOMPARE(m_window.statuses(), QStringList(2, QStringLiteral("finished")));
    const auto afterSecond = snapshot();
    // Two more outputs and nothing replaced.
    QCOMPARE(afterSecond.size(), 5);
    // Every file present after the first pass has the same bytes after the second.
    for (auto it = afterFirst.cbegin(); it != afterFirst.cend(); ++it)
        QVERIFY2(afterSecond.value(it.key()) == it.value(), qPrintable(it.key()));
    QCOMPARE(afterSecond.value(QFileInfo(users).fileName()), QByteArray("the user's own file"));

    // A long clip, stopped at its first progress figure.
    const QString longClip = m_window.home->home() + QStringLiteral("/in/long.avi");
    QVERIFY(TestSupport::makeClip(longClip, 60.0, true));
    // Clears the list so the stop works on the long clip alone.
    m_window.ctrl->clear();
    addThroughTheWindow({longClip});
    QCOMPARE(m_window.ctrl->numberOfRowsInTableView(), 1);
    // Clicks Stop at the first positive progress figure, while ffmpeg is partway through a 60 s
    // clip.
    QMetaObject::Connection stopAtProgress
            = connect(m_window.ctrl->conversionQueue(),
                      &ConversionQueue::progressChanged,
                      this,
                      [this](double percent) {
                          if (percent > 0)
                              QTest::mouseClick(button("btn_stop"), Qt::LeftButton);
                      });
    m_window.ctrl->run();
    m_window.waitForPassEnd(60000);
    // Disconnects so the lambda, which captures this, does not fire in later work.
    disconnect(stopAtProgress);
    QCOMPARE(m_window.statuses(), QStringList{QStringLiteral("stoped")});
    // The same names as before the long clip: neither an output nor a partial file was left.
    QCOMPARE(snapshot().keys(), afterSecond.keys());
    // No alert in the whole test, the stop included.
    QCOMPARE(m_window.dialogs->alerts.size(), 0);
}

QTEST_MAIN(tst_winctrl_convert)
#include "tst_winctrl_convert.moc"
