// Pictures of the window for people to look at: mid-batch with the status line, and the About
// box. Saved as PNG under the build folder's screenshots/ (or $ZORVI_SCREENSHOT_DIR); the
// checks here only make sure the pictures show what they are meant to.

#include "ChildProcesses.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"

#include "AboutBox.h"
#include "BatchStatus.h"
#include "ConversionQueue.h"
#include "DocumentList.h"
#include "FileListModel.h"
#include "MyDocument.h"
#include "zul_menuctrl.h"
#include "zul_winctrl.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QStatusBar>
#include <QTest>

#include <memory>

// Each test builds its window through a DocumentList and grabs pictures of it. cleanup checks that
// no top-level widgets and no child processes remain, using QTRY because windows and processes
// close asynchronously.
class tst_screenshots : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void windowMidBatch();
    void aboutBox();

private:
    // Renders the widget and writes a PNG into m_out. An empty return means grabbing or saving
    // failed, and callers check for that with QVERIFY.
    QString save(QWidget *widget, const QString &name);

    QDir m_out;
    std::unique_ptr<IsolatedHome> m_home;
};

void tst_screenshots::initTestCase()
{
    // Without this, closing the last window between tests would make QApplication quit.
    QApplication::setQuitOnLastWindowClosed(false);
    // The pictures then show the application's own icon.
    QApplication::setWindowIcon(zul_menuctrl::applicationIcon());
    // The environment variable overrides the folder set at compile time.
    const QString dir = qEnvironmentVariableIsEmpty("ZORVI_SCREENSHOT_DIR")
                                ? QStringLiteral(ZORVI_SCREENSHOT_DIR)
                                : qEnvironmentVariable("ZORVI_SCREENSHOT_DIR");
    QVERIFY(QDir().mkpath(dir));
    m_out = QDir(dir);
}

void tst_screenshots::cleanup()
{
    m_home.reset();
    QTRY_COMPARE(QApplication::topLevelWidgets().size(), 0);
    // This expects no child processes at all, because no private bus runs here.
    QTRY_COMPARE(childProcesses(), QList<qint64>());
}

QString tst_screenshots::save(QWidget *widget, const QString &name)
{
    const QString path = m_out.filePath(name);
    const QPixmap picture = widget->grab();
    if (picture.isNull() || !picture.save(path, "PNG"))
        return {};
    qInfo("saved %s (%dx%d)", qPrintable(path), picture.width(), picture.height());
    return path;
}

void tst_screenshots::windowMidBatch()
{
    m_home = std::make_unique<IsolatedHome>();
    ScriptedDialogs dialogs;
    DocumentList list;
    MyDocument *document = list.newDocument();
    zul_winctrl *ctrl = document->mainwinctrl();
    ctrl->setExecPath(TestSupport::fakeTranscoder());
    qint64 clock = 0;
    // The batch line reads the time from this variable. That fixes the elapsed time shown in the
    // picture, whatever the real wall time is.
    ctrl->batchStatus()->setClock([&clock] { return clock; });
    QMainWindow *window = ctrl->window();
    // A fixed size keeps pictures taken on different machines alike.
    window->resize(900, 560);

    // The second clip's script waits at an await on this path. Creating the file later lets that
    // script go on.
    const QString gate = m_home->home() + QStringLiteral("/gate");
    struct Clip
    {
        const char *name;
        const char *duration;
    };
    const Clip clips[] = {{"holiday-beach.avi", "00:02:10.00"},
                          {"interview take 2.mov", "00:04:00.00"},
                          {"concert.mkv", "00:03:20.50"},
                          {"voice memo.wav", "00:00:45.00"},
                          {"birthday.mp4", "00:01:30.00"}};
    QStringList inputs;
    for (const Clip &clip : clips) {
        // Each input first gets a script that writes its duration and exits 1. The conversion
        // scripts for the first two clips are written separately below.
        inputs.append(TestSupport::scriptedInput(
                m_home->home() + QStringLiteral("/Videos/") + QLatin1String(clip.name),
                {QStringLiteral("write   Duration: ") + QLatin1String(clip.duration)
                         + QStringLiteral(", start: 0.0\\n"),
                 QStringLiteral("exit 1")}));
    }
    // The first converts at once; the second holds at 1:30 of its 4:00 until the gate opens.
    TestSupport::writeScript(inputs.at(0),
                             QStringLiteral("convert"),
                             {QStringLiteral("write time=00:02:10.00 \\r"),
                              QStringLiteral("output 100"),
                              QStringLiteral("exit 0")});
    TestSupport::writeScript(
            inputs.at(1),
            QStringLiteral("convert"),
            {QStringLiteral("write frame= 2250 fps=48 q=4.0 size=  9216kB "
                            "time=00:01:30.00 bitrate= 838.9kbits/s speed=1.9x \\r"),
             QStringLiteral("await ") + gate,
             QStringLiteral("exit 255")});
    ctrl->addFiles(inputs);
    QTRY_COMPARE(ctrl->numberOfRowsInTableView(), 5);

    // 41 s in: the first file (2:10) took 30 s, the second is at 1:30.
    ctrl->run();
    // Set before the first file can finish, so its conversion is timed at 30 s.
    clock = 30000;
    QTRY_COMPARE(ctrl->batchStatus()->progress().current(), 1);
    // 41000 ms makes the batch line read "00:41 elapsed".
    clock = 41000;
    QTRY_VERIFY(window->findChild<QProgressBar *>(QStringLiteral("indicator"))->value() > 30);
    QTRY_VERIFY(window->findChild<QLabel *>(QStringLiteral("lbl_batch"))
                        ->text()
                        .startsWith(QStringLiteral("File 2 of 5 · 00:41 elapsed · about ")));
    QVERIFY(window->statusBar()->isVisible());
    QVERIFY(!save(window, QStringLiteral("window-mid-batch.png")).isEmpty());

    // Paused for a minute: the row reads "paused", the button "Resume", and the clock of the
    // batch line stands still.
    ctrl->action(Command::Pause)->trigger();
    // Another 60 s passes on the clock. The line below must still read 00:41, so the time spent
    // paused is not counted.
    clock = 101000;
    QTRY_VERIFY(window->findChild<QLabel *>(QStringLiteral("lbl_batch"))
                        ->text()
                        .startsWith(QStringLiteral("File 2 of 5 · 00:41 elapsed · about ")));
    // Row 1 is the held second clip.
    QCOMPARE(ctrl->datasource()->at(1).status(), QStringLiteral("paused"));
    QVERIFY(!save(window, QStringLiteral("window-paused.png")).isEmpty());

    QFile open(gate);
    // Opening the gate for writing creates it, which releases the held script. stop then ends the
    // pass.
    QVERIFY(open.open(QIODevice::WriteOnly));
    ctrl->stop();
    QTRY_VERIFY(!ctrl->conversionQueue()->isRunning());
    // No alert is expected, even though the released script exits 255.
    QVERIFY(dialogs.alerts.isEmpty());
}

void tst_screenshots::aboutBox()
{
    ZORVI_REQUIRE_FFMPEG();
    m_home = std::make_unique<IsolatedHome>();
    ScriptedDialogs dialogs;
    DocumentList list;
    MyDocument *document = list.newDocument();
    document->mainwinctrl()
            ->window()
            ->findChild<QAction *>(QStringLiteral("action_about"))
            ->trigger();
    // The action opens the box modally. QTRY waits until it is the active modal widget.
    QTRY_VERIFY(qobject_cast<AboutBox *>(QApplication::activeModalWidget()));
    auto *box = qobject_cast<AboutBox *>(QApplication::activeModalWidget());
    // The transcoder line fills in later, so the picture is taken only once it shows.
    QTRY_VERIFY(box->transcoderText().startsWith(QStringLiteral("ffmpeg 5.")));
    QVERIFY(!save(box, QStringLiteral("about-box.png")).isEmpty());
    // Closes the box so that cleanup finds no top-level widgets.
    box->reject();
}

QTEST_MAIN(tst_screenshots)
#include "tst_screenshots.moc"
