// The window's passes under real timing: Qt's real modal alert (a nested event loop) answered
// by a timer while the real ffmpeg runs, stops that must end, probes that must not hang,
// files chosen during a pass, and the custom size dialog during a conversion.

#include "ModalDialogs.h"
#include "TestSupport.h"
#include "WindowFixture.h"

#include "ConversionQueue.h"
#include "ConverterDatabase.h"
#include "FileListModel.h"
#include "MediumFile.h"
#include "Preferences.h"
#include "ProbeQueue.h"
#include "zul_winctrl.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <sys/stat.h>

using namespace std::chrono_literals;

namespace {

// Runs the window through whole probe and conversion passes under real timing, with a
// WindowFixture using ModalDialogs opened before each test and closed after it. Media files are
// made once with the real ffmpeg in initTestCase; tests that need them skip when none is found.
// Other tests use a fake transcoder driven by per-file scripts. probeReports builds a probe
// script: an optional sleep, then one Duration line for the given time, then exit 1. Passes are
// awaited by polling the probe queue or the fixture. Afterwards the child process list and output
// folder show that stops leave no process or partial file behind.
QStringList probeReports(const QString &duration, int pauseMs = 0)
{
    QStringList script;
    if (pauseMs > 0)
        script << QStringLiteral("sleep %1").arg(pauseMs);
    script << QStringLiteral("write   Duration: ") + duration
                      + QStringLiteral(", start: 0.000000, bitrate: 872 kb/s\\n")
           << QStringLiteral("exit 1");
    return script;
}

// Conversion script used wherever a test gives none: one progress line at five seconds, an output
// step, then a clean exit.
const QStringList convertsFine{
        QStringLiteral("write size= 1kB time=00:00:05.00 bitrate= 1kbits/s \\r"),
        QStringLiteral("output 2000"),
        QStringLiteral("exit 0")};

} // namespace

class tst_winctrl_flow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void realProbeWithModalAlerts();
    void realConversionWithModalAlerts();
    void stopEndsATranscoderThatIgnoresSigterm();
    void closingDuringAStubbornRunDoesNotWait();
    void realFifoProbeIsEndedAfterTheTimeLimit();
    void realFifoConversionEndsOnStop();
    void addDuringAProbePassAppends();
    void runDuringAProbePassResumesItAfterwards();
    void realEntryDueDuringTheSizeDialogWaitsForIt();

private:
    QString scripted(const QString &name,
                     const QStringList &probe,
                     const QStringList &convert = convertsFine) const;
    // The folder path ends in a slash, so output names can be appended to it directly.
    QString outputFolder() const { return m_window.home->home() + QStringLiteral("/MyVideo/"); }
    QStringList outputs() const
    {
        // Hidden files are counted too, sorted by name, so any file left in the folder shows up.
        return QDir(outputFolder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    void waitForProbes(int timeoutMs = 30000);

    WindowFixture<ModalDialogs> m_window;
    // Made once with the real ffmpeg.
    QTemporaryDir m_media;
    QString m_clip, m_tone, m_raw, m_text;
};

void tst_winctrl_flow::initTestCase()
{
    // Without ffmpeg the media paths stay empty, and the tests that need them skip.
    if (TestSupport::realFfmpeg().isEmpty())
        return;
    m_clip = m_media.filePath(QStringLiteral("clip.avi"));
    m_tone = m_media.filePath(QStringLiteral("tone.wav"));
    m_raw = m_media.filePath(QStringLiteral("raw.h264"));
    m_text = m_media.filePath(QStringLiteral("notes.avi"));
    QVERIFY(TestSupport::makeClip(m_clip, 0.6));
    QVERIFY(TestSupport::makeClip(m_tone, 2.0, false));
    QVERIFY(TestSupport::makeRawH264(m_raw, 0.4));
    // A text file with a video suffix, which the conversion refuses.
    QFile text(m_text);
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("not a video at all\n");
}

void tst_winctrl_flow::init()
{
    m_window.open();
}

void tst_winctrl_flow::cleanup()
{
    m_window.close();
}

QString tst_winctrl_flow::scripted(const QString &name,
                                   const QStringList &probe,
                                   const QStringList &convert) const
{
    return m_window.scriptedInput(name, probe, convert);
}

void tst_winctrl_flow::waitForProbes(int timeoutMs)
{
    // QTRY keeps the event loop running while it polls, so the probe queue can make progress.
    QTRY_VERIFY_WITH_TIMEOUT(!m_window.ctrl->probeQueue()->isActive(), timeoutMs);
}

// A file without a duration between two good ones, its alert a real modal box: the good ones
// are listed and exactly one alert is shown, every time.
void tst_winctrl_flow::realProbeWithModalAlerts()
{
    ZORVI_REQUIRE_FFMPEG();
    // Twenty rounds check that the outcome holds on every repeat, not just once.
    for (int round = 0; round < 20; ++round) {
        // List and alerts are emptied each round, so counts and order belong to this round alone.
        m_window.ctrl->clear();
        m_window.dialogs->alerts.clear();
        m_window.dialogs->files = {{m_clip, m_raw, m_tone}};
        m_window.ctrl->add();
        waitForProbes();
        QStringList listed;
        for (const MediumFile &entry : m_window.ctrl->datasource()->entries())
            listed.append(entry.fullPath());
        // The raw file, which has no duration, is left out; the other two stay in the order
        // chosen.
        QVERIFY2(listed == QStringList({m_clip, m_tone}), qPrintable(listed.join(u',')));
        QCOMPARE(m_window.dialogs->alerts.size(), 1);
        QCOMPARE(m_window.dialogs->alerts.first().second,
                 QStringLiteral("The file ") + m_raw
                         + QStringLiteral(" has NO DURATION information!"));
    }
}

// Good, refused, good, refused, good: two alerts, in order, each while its entry still reads
// "converting", and three real outputs, every time.
void tst_winctrl_flow::realConversionWithModalAlerts()
{
    ZORVI_REQUIRE_FFMPEG();
    m_window.ctrl->setExecPath(TestSupport::realFfmpeg());
    QStringList statusAtAlert;
    // Runs while the modal alert is up, recording the row being converted and its status at that
    // moment.
    m_window.dialogs->onAlert = [&](const QString &, const QString &) {
        const int row = m_window.ctrl->conversionQueue()->currentRow();
        statusAtAlert.append(QString::number(row) + u' '
                             + m_window.ctrl->datasource()->at(row).status());
    };
    for (int round = 0; round < 20; ++round) {
        m_window.ctrl->clear();
        m_window.dialogs->alerts.clear();
        statusAtAlert.clear();
        // Outputs pile up across rounds, so the folder's contents before this round are noted and
        // subtracted later.
        const QStringList before = outputs();
        // Entries are added directly with a duration, skipping the probe, so only conversion
        // decides their fate.
        for (const QString &path : {m_clip, m_text, m_clip, m_text, m_clip})
            m_window.ctrl->addDatasourceItem(path, QStringLiteral("00:00:00.60"));
        m_window.ctrl->run();
        m_window.waitForPassEnd();
        QCOMPARE(m_window.statuses(),
                 QStringList({MediumFile::Finished,
                              MediumFile::Unsupported,
                              MediumFile::Finished,
                              MediumFile::Unsupported,
                              MediumFile::Finished}));
        QCOMPARE(m_window.dialogs->alerts.size(), 2);
        for (const auto &alert : std::as_const(m_window.dialogs->alerts))
            QCOMPARE(alert.second,
                     QStringLiteral("The file ") + m_text
                             + QStringLiteral(" can not be converted."));
        // The refused rows 1 and 3 still read "converting" while their alert is shown.
        QCOMPARE(statusAtAlert,
                 QStringList({QStringLiteral("1 converting"), QStringLiteral("3 converting")}));
        QStringList made = outputs();
        for (const QString &old : before)
            made.removeOne(old);
        QCOMPARE(made.size(), 3);
        for (const QString &name : std::as_const(made)) {
            QVERIFY2(name.endsWith(QLatin1String(".mp4")), qPrintable(name));
            // Each new file must hold a video stream according to the probe.
            QVERIFY2(TestSupport::probe(outputFolder() + name)
                             .contains(QLatin1String("codec_type=\"video\"")),
                     qPrintable(name));
        }
    }
}

void tst_winctrl_flow::stopEndsATranscoderThatIgnoresSigterm()
{
    m_window.ctrl->setExecPath(TestSupport::fakeTranscoder());
    // The script ignores SIGTERM, writes output and one progress line, then hangs, so only a kill
    // can end it.
    const QString a
            = scripted(QStringLiteral("a.avi"),
                       probeReports(QStringLiteral("00:00:10.00")),
                       {QStringLiteral("ignoreterm"),
                        QStringLiteral("output 100"),
                        QStringLiteral("write size= 1kB time=00:00:05.00 bitrate= 1kbits/s \\r"),
                        QStringLiteral("hang")});
    const QString b
            = scripted(QStringLiteral("b.avi"), probeReports(QStringLiteral("00:00:10.00")));
    m_window.ctrl->addDatasourceItem(a, QStringLiteral("00:00:10.00"));
    m_window.ctrl->addDatasourceItem(b, QStringLiteral("00:00:10.00"));
    m_window.ctrl->run();
    QTRY_COMPARE_WITH_TIMEOUT(childProcesses().size(), 1, 10000);
    // Waits until a partial output exists, so the test can check that stopping removes it.
    QTRY_VERIFY(QFileInfo::exists(outputFolder()) && !outputs().isEmpty());
    m_window.ctrl->stop();
    // Right after stop the process is still alive, so forceStop reports 1; once the pass ends it
    // reports 0.
    QCOMPARE(m_window.ctrl->forceStop(), 1);
    // SIGTERM changes nothing; the kill after the grace period does.
    m_window.waitForPassEnd(10000);
    // The first entry is marked Stopped, and the second never starts and stays Ready.
    QCOMPARE(m_window.statuses(), QStringList({MediumFile::Stopped, MediumFile::Ready}));
    QCOMPARE(m_window.ctrl->forceStop(), 0);
    QVERIFY(m_window.dialogs->alerts.isEmpty()); // it had shown progress
    QTRY_COMPARE(childProcesses(), QList<qint64>());
    // The partial output file was removed.
    QCOMPARE(outputs(), QStringList());
}

void tst_winctrl_flow::closingDuringAStubbornRunDoesNotWait()
{
    m_window.ctrl->setExecPath(TestSupport::fakeTranscoder());
    const QString a = scripted(QStringLiteral("a.avi"),
                               probeReports(QStringLiteral("00:00:10.00")),
                               {QStringLiteral("ignoreterm"),
                                QStringLiteral("output 100"),
                                QStringLiteral("write time=00:00:01.00 \\r"),
                                QStringLiteral("hang")});
    m_window.ctrl->addDatasourceItem(a, QStringLiteral("00:00:10.00"));
    m_window.ctrl->run();
    QTRY_COMPARE_WITH_TIMEOUT(childProcesses().size(), 1, 10000);
    QTRY_VERIFY(QFileInfo::exists(outputFolder()) && !outputs().isEmpty());

    QElapsedTimer clock;
    clock.start();
    m_window.ctrl.reset();
    const qint64 closing = clock.elapsed();
    // Destroying the controller must return within 50 ms instead of waiting for the stubborn
    // child.
    QVERIFY2(closing < 50, qPrintable(QStringLiteral("closing took %1 ms").arg(closing)));
    // Ended once the grace period is over, and its partial file removed.
    QTRY_COMPARE_WITH_TIMEOUT(childProcesses(), QList<qint64>(), 10000);
    QCOMPARE(outputs(), QStringList());
}

// A FIFO never delivers a byte: its probe is ended after the time limit and reported like a
// file without a duration; the file after it is probed as usual.
void tst_winctrl_flow::realFifoProbeIsEndedAfterTheTimeLimit()
{
    ZORVI_REQUIRE_FFMPEG();
    const QString fifo = m_window.inputPath(QStringLiteral("pipe.avi"));
    // A FIFO with no writer: any reader blocks on it.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Shorter than the default to keep the test quick, long enough for a busy machine.
    m_window.ctrl->probeQueue()->setTimeLimit(4000ms);
    // The FIFO comes before the clip, so the clip is probed only after the FIFO's probe is ended.
    m_window.dialogs->files = {{fifo, m_clip}};
    m_window.ctrl->add();
    waitForProbes();
    QCOMPARE(m_window.dialogs->alerts.size(), 1);
    QCOMPARE(m_window.dialogs->alerts.first().second,
             QStringLiteral("The file ") + fifo + QStringLiteral(" destroyed!"));
    // Only the clip is listed; the FIFO entry was dropped after its alert.
    QCOMPARE(m_window.ctrl->numberOfRowsInTableView(), 1);
    QCOMPARE(m_window.ctrl->datasource()->at(0).fullPath(), m_clip);
}

void tst_winctrl_flow::realFifoConversionEndsOnStop()
{
    ZORVI_REQUIRE_FFMPEG();
    m_window.ctrl->setExecPath(TestSupport::realFfmpeg());
    const QString fifo = m_window.inputPath(QStringLiteral("pipe.avi"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    m_window.ctrl->addDatasourceItem(fifo, QStringLiteral("00:00:10.00"));
    m_window.ctrl->run();
    QTRY_COMPARE_WITH_TIMEOUT(childProcesses().size(), 1, 10000);
    // Gives ffmpeg time to block on the FIFO before stop is sent.
    QTest::qWait(200);
    m_window.ctrl->stop();
    m_window.waitForPassEnd(10000);
    QCOMPARE(m_window.statuses(), QStringList{MediumFile::Stopped});
    // Stopped before it could show any progress: the user hears that it could not be read.
    QCOMPARE(m_window.dialogs->alerts.size(), 1);
    // No child process is left and no output file either.
    QTRY_COMPARE(childProcesses(), QList<qint64>());
    QCOMPARE(outputs(), QStringList());
}

void tst_winctrl_flow::addDuringAProbePassAppends()
{
    m_window.ctrl->setExecPath(TestSupport::fakeTranscoder());
    QStringList first;
    // Zero-padded names a00 to a32 keep name order equal to choice order; each probe sleeps 20 ms,
    // so the pass lasts long enough to overlap the second add.
    for (int i = 0; i < 33; ++i)
        first << scripted(QStringLiteral("a%1.avi").arg(i, 2, 10, QLatin1Char('0')),
                          probeReports(QStringLiteral("00:00:10.00"), 20));
    QStringList second;
    for (int i = 0; i < 3; ++i)
        second << scripted(QStringLiteral("b%1.avi").arg(i),
                           probeReports(QStringLiteral("00:00:10.00")));
    m_window.dialogs->files = {first, second};
    m_window.ctrl->add();
    // Waiting for two listed entries puts the second add in the middle of the first pass.
    QTRY_VERIFY(m_window.ctrl->numberOfRowsInTableView() >= 2);
    QVERIFY(m_window.ctrl->probeQueue()->isActive());
    m_window.ctrl->add();
    waitForProbes();
    QStringList listed;
    for (const MediumFile &entry : m_window.ctrl->datasource()->entries())
        listed.append(entry.fullPath());
    // The second group is appended after the whole first group, each in its own order.
    QCOMPARE(listed, first + second);
    QVERIFY(m_window.dialogs->alerts.isEmpty());
}

void tst_winctrl_flow::runDuringAProbePassResumesItAfterwards()
{
    m_window.ctrl->setExecPath(TestSupport::fakeTranscoder());
    QStringList chosen;
    // Thirty probes of 60 ms each; the run starts once three are listed.
    for (int i = 0; i < 30; ++i)
        chosen << scripted(QStringLiteral("a%1.avi").arg(i, 2, 10, QLatin1Char('0')),
                           probeReports(QStringLiteral("00:00:10.00"), 60));
    m_window.dialogs->files = {chosen};
    m_window.ctrl->add();
    QTRY_COMPARE_WITH_TIMEOUT(m_window.ctrl->numberOfRowsInTableView(), 3, 10000);
    m_window.ctrl->run();
    QVERIFY(m_window.ctrl->beRunning());
    m_window.waitForPassEnd();
    // Only the three entries listed when the run began are converted.
    QCOMPARE(m_window.statuses(), QStringList(3, MediumFile::Finished));
    // The paused probe pass resumes after the conversion and lists the other 27 as Ready.
    waitForProbes();
    QCOMPARE(m_window.ctrl->numberOfRowsInTableView(), 30);
    QStringList listed;
    for (const MediumFile &entry : m_window.ctrl->datasource()->entries())
        listed.append(entry.fullPath());
    QCOMPARE(listed, chosen);
    QCOMPARE(m_window.statuses(),
             QStringList(3, MediumFile::Finished) + QStringList(27, MediumFile::Ready));
    QVERIFY(m_window.dialogs->alerts.isEmpty());
}

// The second entry's turn comes while the custom size dialog is open: it waits, and then
// converts at the size the dialog left selected.
void tst_winctrl_flow::realEntryDueDuringTheSizeDialogWaitsForIt()
{
    ZORVI_REQUIRE_FFMPEG();
    m_window.ctrl->setExecPath(TestSupport::realFfmpeg());
    m_window.ctrl->addDatasourceItem(m_clip, QStringLiteral("00:00:00.60"));
    m_window.ctrl->addDatasourceItem(m_clip, QStringLiteral("00:00:00.60"));
    m_window.ctrl->run();
    // The first entry starts converting as soon as run() returns.
    QCOMPARE(m_window.ctrl->datasource()->at(0).status(), MediumFile::Converting);

    auto *sizes = m_window.ctrl->window()->findChild<QComboBox *>(QStringLiteral("ppbtn_size"));
    // setCurrentIndex does not emit activated, so the signal is emitted by hand to act like a
    // user's choice.
    sizes->setCurrentIndex(sizes->findText(zul_winctrl::CustomSizeTitle));
    emit sizes->activated(sizes->currentIndex());
    QTRY_VERIFY(m_window.ctrl->sizeWin()->isVisible());

    // The first entry may finish while the dialog is open.
    QTRY_COMPARE_WITH_TIMEOUT(
            m_window.ctrl->datasource()->at(0).status(), MediumFile::Finished, 20000);
    // Half a second later the second entry still waits for the dialog.
    QTest::qWait(500);
    QCOMPARE(m_window.ctrl->datasource()->at(1).status(), MediumFile::Ready);
    QCOMPARE(outputs().size(), 1);

    m_window.ctrl->sizeWin()
            ->findChild<QLineEdit *>(QStringLiteral("txt_customeSize"))
            ->setText(QStringLiteral("176*144"));
    // Accepting the dialog lets the pass go on with the second entry at 176*144.
    m_window.ctrl->sizeWin()->findChild<QPushButton *>(QStringLiteral("btn_acceptSize"))->click();
    m_window.waitForPassEnd();
    QCOMPARE(m_window.statuses(), QStringList({MediumFile::Finished, MediumFile::Finished}));
    const QStringList made = outputs();
    QCOMPARE(made.size(), 2);
    QStringList widths;
    for (const QString &name : made) {
        const QString probed = TestSupport::probe(outputFolder() + name);
        // Each output is labelled by its width; any other result keeps the full probe text so a
        // failure shows it.
        widths << (probed.contains(QLatin1String("width=176"))   ? QStringLiteral("176")
                   : probed.contains(QLatin1String("width=320")) ? QStringLiteral("320")
                                                                 : probed);
    }
    // Sorting makes the check independent of the order of the output names.
    widths.sort();
    QCOMPARE(widths, QStringList({QStringLiteral("176"), QStringLiteral("320")}));
    // "Custom Size" never becomes a stored size.
    QCOMPARE(m_window.ctrl->database()
                     .store()
                     .objectForKey(QStringLiteral("mp4"))
                     .toStringList()
                     .value(7),
             QStringLiteral("320*240"));
}

QTEST_MAIN(tst_winctrl_flow)
#include "tst_winctrl_flow.moc"
