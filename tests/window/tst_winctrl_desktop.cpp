// The converter window on the desktop: files and folders dropped on it, the Add picker's
// remembered folder, the status line of a whole batch, and the controls that grey out.
// With the scripted stand-in for ffmpeg, whose gates let the test set the clock between steps.

#include "ChildProcesses.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"

#include "BatchStatus.h"
#include "ConversionQueue.h"
#include "FileDrop.h"
#include "FileListModel.h"
#include "MediumFile.h"
#include "Preferences.h"
#include "ProbeQueue.h"
#include "zul_winctrl.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMimeData>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QStatusBar>
#include <QTest>

#include <cstdio>
#include <unistd.h>

#include <memory>

namespace {

// Exercises the converter window's desktop behaviour: drag and drop onto the main window, the
// folder the Add picker opens in and its stored value, the batch line in the status bar, and the
// controls that grey out. init builds an isolated home, scripted dialogs and the controller, and
// gives the batch status a clock that returns m_clock, so tests set the time in milliseconds
// before letting the next step run. Conversion scripts can await gate files that open() creates,
// so the test decides when each step of the transcoder goes ahead.
const QString Mp3 = QStringLiteral("MP3 - MPEG Layer - 3 Audio(*.mp3)");
const QString Avi = QStringLiteral("AVI - Audio Video Interleaved(*.avi)");

// Same probe script as in the conversion tests: one Duration line, then exit status 1.
QStringList probeReports(const QString &duration)
{
    return {QStringLiteral("write Input #0, avi, from 'x':\\n  Duration: ") + duration
                    + QStringLiteral(", start: 0.000000, bitrate: 872 kb/s\\n"),
            QStringLiteral("exit 1")};
}

// A conversion progress line at the given time; the doubled backslash puts a literal backslash and
// r into the script text.
QString progressLine(const QString &time)
{
    return QStringLiteral("write frame=  125 fps=0.0 q=2.0 size=  256kB time=") + time
           + QStringLiteral(" bitrate= 419.4kbits/s speed=10x    \\r");
}

} // namespace

// Owns its window directly so the clock can be set before the window is shown.
class tst_winctrl_desktop : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void dropAddsFilesThenFolderContentsInOrder();
    void dropDuringAConversionIsRefused();
    void remoteUrlsAreRefusedWithAMessage();
    void folderWalkSurvivesALinkLoop();
    void dropNameThatIsNotUtf8();
    void addPickerOpensWhereFilesCameFrom();
    void statusLineAtEachStepOfABatch();
    void statusLineAfterAStop();
    void videoLabelsGreyOutAndValueBoxesLookReadOnly();

private:
    // Looks a widget up by object name under the main window.
    template<class T>
    T *child(const char *name) const
    {
        return m_ctrl->window()->findChild<T *>(QLatin1String(name));
    }
    // An empty input file with the stand-in's probe and conversion scripts beside it.
    QString input(const QString &relative,
                  const QString &duration = QStringLiteral("00:00:10.00"),
                  const QStringList &convert = {progressLine(QStringLiteral("00:00:10.00")),
                                                QStringLiteral("output 100"),
                                                QStringLiteral("exit 0")}) const;
    // Drags data over the window and drops it; whether the window took it.
    bool drop(QMimeData *data);
    // Entry paths relative to the temporary home.
    QStringList listedPaths() const;
    // Path of a gate file under the home; a script's await step on it holds the transcoder until
    // open() creates the file.
    QString gate(const QString &name) const
    {
        return m_home->home() + QStringLiteral("/gate-") + name;
    }
    void open(const QString &gateName) const;
    // The label text the window shows for the current batch.
    QString batchLine() const { return child<QLabel>("lbl_batch")->text(); }

    // Destroyed in cleanup in the reverse order of their creation in init: controller, dialogs,
    // home.
    std::unique_ptr<IsolatedHome> m_home;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<zul_winctrl> m_ctrl;
    // Milliseconds handed to the batch status; it moves only when a test assigns it.
    qint64 m_clock = 0;
};

void tst_winctrl_desktop::init()
{
    m_home = std::make_unique<IsolatedHome>();
    m_dialogs = std::make_unique<ScriptedDialogs>();
    m_ctrl = std::make_unique<zul_winctrl>();
    m_ctrl->setExecPath(TestSupport::fakeTranscoder());
    m_clock = 0;
    // The lambda reads m_clock on each call, so later assignments take effect without calling
    // setClock again.
    m_ctrl->batchStatus()->setClock([this] { return m_clock; });
    m_ctrl->showWindow();
    // Drag events and visibility checks need the window on screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_ctrl->window()));
}

void tst_winctrl_desktop::cleanup()
{
    // Tears down in reverse order of init.
    m_ctrl.reset();
    m_dialogs.reset();
    m_home.reset();
    // No top-level widget may outlive a test.
    QCOMPARE(QApplication::topLevelWidgets().size(), 0);
    // And no child process: any hanging script must have been ended by now.
    QTRY_COMPARE(childProcesses(), QList<qint64>());
}

QString tst_winctrl_desktop::input(const QString &relative,
                                   const QString &duration,
                                   const QStringList &convert) const
{
    // Places the input under the home and attaches its probe and conversion scripts.
    return TestSupport::scriptedInput(
            m_home->home() + QLatin1Char('/') + relative, probeReports(duration), convert);
}

bool tst_winctrl_desktop::drop(QMimeData *data)
{
    // Takes ownership so the data is deleted on every return; declared before the events, it also
    // outlives them.
    std::unique_ptr<QMimeData> owned(data);
    QMainWindow *window = m_ctrl->window();
    const QPoint centre = window->rect().center();
    // Enter and move are both sent, as a real drag sends them; the window accepts or refuses in
    // its handlers.
    QDragEnterEvent enter(centre, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(window, &enter);
    QDragMoveEvent move(centre, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(window, &move);
    // A refused drag ends here without a drop, as on a desktop.
    if (!enter.isAccepted() || !move.isAccepted())
        return false;
    QDropEvent dropped(centre, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(window, &dropped);
    // A drop counts only when accepted as a copy.
    return dropped.isAccepted() && dropped.dropAction() == Qt::CopyAction;
}

QStringList tst_winctrl_desktop::listedPaths() const
{
    QStringList paths;
    // Strips the home folder and the slash after it; a path outside the home, such as
    // /earlier/x.avi, gives a meaningless remainder, which is why the test compares from index 1.
    for (const MediumFile &entry : m_ctrl->datasource()->entries())
        paths.append(entry.fullPath().mid(m_home->home().size() + 1));
    return paths;
}

void tst_winctrl_desktop::open(const QString &gateName) const
{
    // Creating the empty gate file releases the script waiting on it; failure ends the whole run,
    // since that script would wait forever.
    QFile file(gate(gateName));
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot open a gate");
}

void tst_winctrl_desktop::dropAddsFilesThenFolderContentsInOrder()
{
    const QString a = input(QStringLiteral("in/a.avi"));
    const QString b = input(QStringLiteral("in/b.wav"));
    // Three media files (one with its extension in capitals), a text file, and a nested
    // folder with one more; the folder's own files come first, each level in name order.
    input(QStringLiteral("in/clips/c.mp4"));
    input(QStringLiteral("in/clips/B.MKV"));
    input(QStringLiteral("in/clips/a.mov"));
    input(QStringLiteral("in/clips/deeper/d.avi"));
    {
        QFile text(m_home->home() + QStringLiteral("/in/clips/notes.txt"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a film\n");
    }
    // A row added without probing, so the drop must append after it.
    m_ctrl->addDatasourceItem(QStringLiteral("/earlier/x.avi"), QStringLiteral("00:00:01.00"));

    auto *data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(a),
                   QUrl::fromLocalFile(b),
                   QUrl::fromLocalFile(m_home->home() + QStringLiteral("/in/clips"))});
    // setUrls stores the list as text/uri-list, the format the window's drop handling receives.
    QVERIFY(data->hasFormat(QStringLiteral("text/uri-list")));
    QVERIFY(drop(data));
    // The drop starts the probe pass at once.
    QVERIFY(m_ctrl->probeQueue()->isActive());
    QTRY_VERIFY_WITH_TIMEOUT(!m_ctrl->probeQueue()->isActive(), 15000);

    // Appended after what was there, each through the probe pass.
    QCOMPARE(m_ctrl->datasource()->at(0).fullPath(), QStringLiteral("/earlier/x.avi"));
    // Top-level items in drop order, then the folder's files in name order ignoring case (a, B, c)
    // with notes.txt left out, then the nested folder.
    QCOMPARE(listedPaths().mid(1),
             QStringList({QStringLiteral("in/a.avi"),
                          QStringLiteral("in/b.wav"),
                          QStringLiteral("in/clips/a.mov"),
                          QStringLiteral("in/clips/B.MKV"),
                          QStringLiteral("in/clips/c.mp4"),
                          QStringLiteral("in/clips/deeper/d.avi")}));
    // The file with a capitalised extension is probed, once.
    QCOMPARE(TestSupport::recordedCalls(m_home->home() + QStringLiteral("/in/clips/B.MKV")).size(),
             1);
    QVERIFY(m_dialogs->alerts.isEmpty());
    QVERIFY(child<QPushButton>("btn_run")->isEnabled());
}

void tst_winctrl_desktop::dropDuringAConversionIsRefused()
{
    // This conversion hangs after one progress line, so the pass stays running.
    const QString running
            = input(QStringLiteral("in/long.avi"),
                    QStringLiteral("00:00:10.00"),
                    {QStringLiteral("write time=00:00:01.00 \\r"), QStringLiteral("hang")});
    m_ctrl->addFiles({running});
    QTRY_COMPARE(m_ctrl->numberOfRowsInTableView(), 1);
    m_ctrl->run();
    QVERIFY(m_ctrl->conversionQueue()->isRunning());

    const QString late = input(QStringLiteral("in/late.avi"));
    auto *data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(late)});
    // The drag is refused while the pass runs.
    QVERIFY(!drop(data));
    // Even a drop that arrives without the drag before it.
    QMimeData direct;
    direct.setUrls({QUrl::fromLocalFile(late)});
    // A bare drop event with no enter before it.
    QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, &direct, Qt::LeftButton, {});
    QApplication::sendEvent(m_ctrl->window(), &dropped);
    QVERIFY(!dropped.isAccepted());

    // Gives a stray probe time to start, then checks that none did.
    QTest::qWait(200);
    QVERIFY(!m_ctrl->probeQueue()->isActive());
    QCOMPARE(m_ctrl->numberOfRowsInTableView(), 1);
    // late was never probed.
    QVERIFY(TestSupport::recordedCalls(late).isEmpty());

    m_ctrl->stop();
    QTRY_VERIFY(!m_ctrl->conversionQueue()->isRunning());
    // Once the pass has ended, drops are welcome again.
    auto *again = new QMimeData;
    again->setUrls({QUrl::fromLocalFile(late)});
    QVERIFY(drop(again));
    QTRY_COMPARE(m_ctrl->numberOfRowsInTableView(), 2);
}

void tst_winctrl_desktop::remoteUrlsAreRefusedWithAMessage()
{
    const QString local = input(QStringLiteral("in/here.avi"));
    auto *data = new QMimeData;
    data->setUrls({QUrl(QStringLiteral("https://example.org/films/far.mp4")),
                   QUrl::fromLocalFile(local),
                   QUrl(QStringLiteral("sftp://host/clip.avi"))});
    // Accepted because one of the URLs is local.
    QVERIFY(drop(data));
    // The message waits until the drop is over.
    QVERIFY(m_dialogs->alerts.isEmpty());
    // The alert comes later, after the drop event has returned.
    QTRY_COMPARE(m_dialogs->alerts.size(), 1);
    const QString message = m_dialogs->alerts.first().second;
    // Both remote URLs appear in the one message.
    QVERIFY2(message.contains(QStringLiteral("https://example.org/films/far.mp4"))
                     && message.contains(QStringLiteral("sftp://host/clip.avi")),
             qPrintable(message));
    QTRY_VERIFY(!m_ctrl->probeQueue()->isActive());
    QCOMPARE(listedPaths(), QStringList({QStringLiteral("in/here.avi")}));

    // Only remote ones: nothing to probe, the message all the same; plain text is no drop.
    auto *remote = new QMimeData;
    remote->setUrls({QUrl(QStringLiteral("http://example.org/a.avi"))});
    // Remote only: accepted, nothing listed, and a second alert.
    QVERIFY(drop(remote));
    QTRY_COMPARE(m_dialogs->alerts.size(), 2);
    auto *text = new QMimeData;
    text->setText(QStringLiteral("hello"));
    // Plain text carries no URLs and is refused.
    QVERIFY(!drop(text));
    QCOMPARE(m_ctrl->numberOfRowsInTableView(), 1);
}

void tst_winctrl_desktop::folderWalkSurvivesALinkLoop()
{
    input(QStringLiteral("loop/one.avi"));
    input(QStringLiteral("loop/inner/two.AVI"));
    // inner/back points to loop, closing a cycle.
    QVERIFY(QFile::link(m_home->home() + QStringLiteral("/loop"),
                        m_home->home() + QStringLiteral("/loop/inner/back")));
    // Called directly: the walk ends and lists each file once, keeping two.AVI despite its capital
    // extension.
    const QStringList files = FileDrop::filesInFolder(m_home->home() + QStringLiteral("/loop"));
    QCOMPARE(files,
             QStringList({m_home->home() + QStringLiteral("/loop/one.avi"),
                          m_home->home() + QStringLiteral("/loop/inner/two.AVI")}));
}

// A file named "caf\xe9.wav" on an old Latin-1 disk, dropped from a file manager and
// converted by the real ffmpeg: listed with the byte replaced, and converted from its bytes.
void tst_winctrl_desktop::dropNameThatIsNotUtf8()
{
    ZORVI_REQUIRE_FFMPEG();
    m_ctrl->setExecPath(TestSupport::realFfmpeg());
    QVERIFY(QDir(m_home->home()).mkpath(QStringLiteral("in")));
    const QString clean = m_home->home() + QStringLiteral("/in/clean.wav");
    // A one-second audio clip written under a plain name, then renamed.
    QVERIFY(TestSupport::makeClip(clean, 1.0, false));
    // QString cannot name the file: it is renamed by its bytes.
    const QByteArray raw = QFile::encodeName(m_home->home()) + QByteArrayLiteral("/in/caf\xe9.wav");
    // POSIX rename works on the raw bytes, which no QString path can spell.
    QCOMPARE(::rename(QFile::encodeName(clean).constData(), raw.constData()), 0);
    // Unlinks the renamed file when the test leaves, whether it passed or not.
    const auto removeRaw = qScopeGuard([&raw] { ::unlink(raw.constData()); });

    // A file manager sends the bytes percent-encoded.
    auto *data = new QMimeData;
    // Percent-encodes every byte but the slash, so the byte that is not UTF-8 travels as an
    // escape.
    data->setUrls({QUrl::fromEncoded("file://" + raw.toPercentEncoding("/"))});
    QVERIFY(drop(data));
    QTRY_VERIFY_WITH_TIMEOUT(!m_ctrl->probeQueue()->isActive(), 15000);
    // No alert: the file probed and was listed.
    QCOMPARE(m_dialogs->alerts, {});
    QCOMPARE(m_ctrl->datasource()->entries().size(), 1);
    const MediumFile &entry = m_ctrl->datasource()->entries().first();
    // The listed path shows U+FFFD in place of the byte, yet the conversion below still finds the
    // file on disk.
    QVERIFY2(entry.fullPath().endsWith(QStringLiteral("/caf\uFFFD.wav")),
             qPrintable(entry.fullPath()));

    m_ctrl->run();
    // Up to 60 s for the real conversion.
    QTRY_VERIFY_WITH_TIMEOUT(!m_ctrl->beRunning(), 60000);
    QCOMPARE(m_ctrl->datasource()->entries().first().status(), QStringLiteral("finished"));
    const QDir folder(m_home->home() + QStringLiteral("/MyVideo"));
    const QStringList written = folder.entryList(QDir::Files);
    QCOMPARE(written.size(), 1);
    // The output name carries the same replacement character, then the @ and the stamp.
    QVERIFY2(written.first().startsWith(QStringLiteral("caf\uFFFD@")), qPrintable(written.first()));
    const QString streams = TestSupport::probe(folder.filePath(written.first()));
    QVERIFY2(streams.contains(QStringLiteral("codec_type=\"audio\"")), qPrintable(streams));
}

void tst_winctrl_desktop::addPickerOpensWhereFilesCameFrom()
{
    const QString clip = input(QStringLiteral("in/sub/clip.avi"));
    QPushButton *add = child<QPushButton>("btn_add");
    // First time: the home folder.
    QTest::mouseClick(add, Qt::LeftButton);
    // fileFolders records the start folder of each picker request; the first, with nothing stored,
    // uses the home path.
    QCOMPARE(m_dialogs->fileFolders, QStringList({QDir::homePath()}));

    // The second request picks the clip; the third opens where the clip lives.
    m_dialogs->files = {{clip}};
    QTest::mouseClick(add, Qt::LeftButton);
    QTRY_COMPARE(m_ctrl->numberOfRowsInTableView(), 1);
    QTest::mouseClick(add, Qt::LeftButton);
    QCOMPARE(m_dialogs->fileFolders.last(), m_home->home() + QStringLiteral("/in/sub"));

    // Kept in the preferences file for the next run of the program.
    Preferences::standard().sync();
    // sync writes the preferences out before a separate QSettings reads the file.
    QSettings stored(m_home->preferencesFile(), QSettings::IniFormat);
    QCOMPARE(stored.value(Preferences::AddFolderKey).toString(),
             m_home->home() + QStringLiteral("/in/sub"));

    // A folder gone since: back to the home folder.
    QVERIFY(QDir(m_home->home() + QStringLiteral("/in/sub")).removeRecursively());
    // The stored folder no longer exists, so the picker falls back to the home path.
    QTest::mouseClick(add, Qt::LeftButton);
    QCOMPARE(m_dialogs->fileFolders.last(), QDir::homePath());
}

// File 1, 2 and 3 of 3 with the clock set between the stand-in's steps: the time left is
// the media still to convert over the media seconds converted per second so far.
void tst_winctrl_desktop::statusLineAtEachStepOfABatch()
{
    // a is 10 s long: after gate a1 it reports 5 s, after a2 it writes its output and succeeds.
    const QString a = input(QStringLiteral("in/a.avi"),
                            QStringLiteral("00:00:10.00"),
                            {QStringLiteral("await ") + gate(QStringLiteral("a1")),
                             progressLine(QStringLiteral("00:00:05.00")),
                             QStringLiteral("await ") + gate(QStringLiteral("a2")),
                             QStringLiteral("output 100"),
                             QStringLiteral("exit 0")});
    // b is 20 s long: it reports 10 s after b1 and finishes after b2.
    const QString b = input(QStringLiteral("in/b.avi"),
                            QStringLiteral("00:00:20.00"),
                            {QStringLiteral("await ") + gate(QStringLiteral("b1")),
                             progressLine(QStringLiteral("00:00:10.00")),
                             QStringLiteral("await ") + gate(QStringLiteral("b2")),
                             QStringLiteral("output 100"),
                             QStringLiteral("exit 0")});
    // c is 30 s long: after gate c it fails with invalid data, so it ends unsupported with an
    // alert.
    const QString c = input(QStringLiteral("in/c.avi"),
                            QStringLiteral("00:00:30.00"),
                            {QStringLiteral("await ") + gate(QStringLiteral("c")),
                             QStringLiteral("write Invalid data found\\n"),
                             QStringLiteral("exit 1")});
    m_ctrl->addFiles({a, b, c});
    QTRY_COMPARE(m_ctrl->numberOfRowsInTableView(), 3);
    // No batch line before a run.
    QCOMPARE(batchLine(), QString());
    QVERIFY(child<QStatusBar>("statusbar")->isVisible());

    // A message left from adding files gives way to the batch line.
    child<QStatusBar>("statusbar")->showMessage(QStringLiteral("x.avi: not a media file"));
    BatchStatus *status = m_ctrl->batchStatus();
    QTest::mouseClick(child<QPushButton>("btn_run"), Qt::LeftButton);
    // The message is already gone when the click returns, so the run slot clears it itself.
    QCOMPARE(child<QStatusBar>("statusbar")->currentMessage(), QString());
    QVERIFY(child<QLabel>("lbl_batch")->isVisible());
    // Nothing measured yet: no estimate.
    QCOMPARE(batchLine(), QStringLiteral("File 1 of 3 · 00:00 elapsed"));

    m_clock = 2000;
    open(QStringLiteral("a1"));
    // Waits until the progress from a's first step has been counted.
    QTRY_COMPARE(status->progress().converted(), 5.0);
    // 5 s of media in 2 s: 2.5 per second; 5 + 20 + 30 s to go.
    QCOMPARE(status->text(), QStringLiteral("File 1 of 3 · 00:02 elapsed · about 00:22 left"));
    // Between progress lines the estimate counts down.
    m_clock = 3000;
    // 3 s now: the 22 s estimated at 2 s, less the 1 s since, gives 21.
    QCOMPARE(status->text(), QStringLiteral("File 1 of 3 · 00:03 elapsed · about 00:21 left"));
    // The label catches up with the status text on its own refresh.
    QTRY_COMPARE(batchLine(), status->text());

    // One of three done: the whole of a (10 s) in 4 s.
    m_clock = 4000;
    // At 4 s a is done: 10 s of media in 4 s is 2.5 per second, and 20 + 30 = 50 s left gives 20
    // s.
    open(QStringLiteral("a2"));
    QTRY_COMPARE(batchLine(), QStringLiteral("File 2 of 3 · 00:04 elapsed · about 00:20 left"));

    m_clock = 6000;
    open(QStringLiteral("b1"));
    // 10 s of a plus 10 s of b.
    QTRY_COMPARE(status->progress().converted(), 20.0);
    // 20 s in 6 s is 10/3 per second; 10 + 30 = 40 s left over that rate is 12 s.
    QCOMPARE(status->text(), QStringLiteral("File 2 of 3 · 00:06 elapsed · about 00:12 left"));

    m_clock = 9000;
    open(QStringLiteral("b2"));
    // At 9 s b is done: 30 s in 9 s is 10/3 per second, and c's 30 s gives 9 s.
    QTRY_COMPARE(batchLine(), QStringLiteral("File 3 of 3 · 00:09 elapsed · about 00:09 left"));

    // All three: the end line stays.
    m_clock = 12000;
    open(QStringLiteral("c"));
    QTRY_VERIFY(!m_ctrl->conversionQueue()->isRunning());
    // c failed, so the end line counts 2 finished and 1 unsupported over 12 s.
    QCOMPARE(batchLine(), QStringLiteral("3 files: 2 finished, 1 unsupported in 00:12"));
    // The clock moves on, yet the end line keeps the batch's own 12 s.
    m_clock = 60000;
    QCOMPARE(status->text(), QStringLiteral("3 files: 2 finished, 1 unsupported in 00:12"));
    // The one alert is c's.
    QCOMPARE(m_dialogs->alerts.size(), 1);
}

void tst_winctrl_desktop::statusLineAfterAStop()
{
    const QString a = input(QStringLiteral("in/a.avi"));
    // b is 60 s long, reports 30 s, then hangs until stopped.
    const QString b = input(QStringLiteral("in/b.avi"),
                            QStringLiteral("00:01:00.00"),
                            {progressLine(QStringLiteral("00:00:30.00")), QStringLiteral("hang")});
    const QString c = input(QStringLiteral("in/c.avi"));
    m_ctrl->addFiles({a, b, c});
    QTRY_COMPARE(m_ctrl->numberOfRowsInTableView(), 3);
    m_ctrl->run();
    m_clock = 1000;
    // 10 s of a plus 30 s of b.
    QTRY_COMPARE(m_ctrl->batchStatus()->progress().converted(), 40.0);
    QTRY_VERIFY(batchLine().startsWith(QStringLiteral("File 2 of 3 · 00:01 elapsed · about ")));
    // 75 s shows as 01:15 in the end line.
    m_clock = 75000;
    m_ctrl->stop();
    QTRY_VERIFY(!m_ctrl->conversionQueue()->isRunning());
    // a finished, b stopped, c never started.
    QCOMPARE(batchLine(),
             QStringLiteral("3 files: 1 finished, 1 stopped, 1 not converted in 01:15"));
}

void tst_winctrl_desktop::videoLabelsGreyOutAndValueBoxesLookReadOnly()
{
    QComboBox *format = child<QComboBox>("ppbtn_setting");
    // Sets the format as the conversion tests do, emitting activated by hand.
    const auto pick = [format](const QString &title) {
        format->setCurrentIndex(format->findText(title));
        emit format->activated(format->currentIndex());
    };
    // The labels that only apply to video.
    const char *video[] = {"lbl_fps", "lbl_size", "lbl_vbr", "lbl_vbrUnit"};
    pick(Mp3);
    for (const char *name : video)
        QVERIFY2(!child<QWidget>(name)->isEnabled(), name);
    // The frame-rate chooser greys out too, while the audio bitrate label stays on.
    QVERIFY(!child<QWidget>("ppbtn_fps")->isEnabled());
    QVERIFY(child<QWidget>("lbl_abr")->isEnabled());
    // Back on a video format, the labels come back.
    pick(Avi);
    for (const char *name : video)
        QVERIFY2(child<QWidget>(name)->isEnabled(), name);

    // The value boxes only show values: read only, frameless, not focusable, not drop targets, and
    // painted in the window colour.
    for (const char *name : {"txt_abr", "txt_asr", "txt_vbr"}) {
        auto *box = child<QLineEdit>(name);
        QVERIFY2(box->isReadOnly() && !box->hasFrame() && box->focusPolicy() == Qt::NoFocus, name);
        QVERIFY2(!box->acceptDrops(), name);
        QVERIFY2(box->palette().color(QPalette::Base) == box->palette().color(QPalette::Window),
                 name);
    }
}

QTEST_MAIN(tst_winctrl_desktop)
#include "tst_winctrl_desktop.moc"
