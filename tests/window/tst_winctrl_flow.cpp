// The window's passes under real timing: Qt's real modal alert (a nested event loop) answered
// by a timer while the real ffmpeg runs, stops that must end, probes that must not hang,
// files chosen during a pass, and the custom size dialog during a conversion.

#include "ChildProcesses.h"
#include "ModalDialogs.h"
#include "TestSupport.h"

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
    QString inputPath(const QString &name) const
    {
        return m_home->home() + QStringLiteral("/in/") + name;
    }
    QString scripted(const QString &name,
                     const QStringList &probe,
                     const QStringList &convert = convertsFine) const;
    QString outputFolder() const { return m_home->home() + QStringLiteral("/MyVideo/"); }
    QStringList outputs() const
    {
        return QDir(outputFolder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    QStringList statuses() const;
    void waitForPassEnd(int timeoutMs = 30000);
    void waitForProbes(int timeoutMs = 30000);

    std::unique_ptr<IsolatedHome> m_home;
    std::unique_ptr<ModalDialogs> m_dialogs;
    std::unique_ptr<zul_winctrl> m_ctrl;
    // Made once with the real ffmpeg.
    QTemporaryDir m_media;
    QString m_clip, m_tone, m_raw, m_text;
};

void tst_winctrl_flow::initTestCase()
{
    if (TestSupport::realFfmpeg().isEmpty())
        return;
    m_clip = m_media.filePath(QStringLiteral("clip.avi"));
    m_tone = m_media.filePath(QStringLiteral("tone.wav"));
    m_raw = m_media.filePath(QStringLiteral("raw.h264"));
    m_text = m_media.filePath(QStringLiteral("notes.avi"));
    QVERIFY(TestSupport::makeClip(m_clip, 0.6));
    QVERIFY(TestSupport::makeClip(m_tone, 2.0, false));
    QVERIFY(TestSupport::runFfmpeg({QStringLiteral("-y"),
                                    QStringLiteral("-f"),
                                    QStringLiteral("lavfi"),
                                    QStringLiteral("-i"),
                                    QStringLiteral("testsrc=size=160x120:rate=25:duration=0.4"),
                                    QStringLiteral("-c:v"),
                                    QStringLiteral("libx264"),
                                    QStringLiteral("-f"),
                                    QStringLiteral("h264"),
                                    m_raw}));
    QFile text(m_text);
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("not a video at all\n");
}

void tst_winctrl_flow::init()
{
    m_home = std::make_unique<IsolatedHome>();
    QVERIFY(QDir(m_home->home()).mkdir(QStringLiteral("in")));
    m_dialogs = std::make_unique<ModalDialogs>();
    m_ctrl = std::make_unique<zul_winctrl>();
    m_ctrl->showWindow();
    QVERIFY(QTest::qWaitForWindowExposed(m_ctrl->window()));
}

void tst_winctrl_flow::cleanup()
{
    m_ctrl.reset();
    m_dialogs.reset();
    m_home.reset();
    QCOMPARE(QApplication::topLevelWidgets().size(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(childProcesses(), QList<qint64>(), 10000);
}

QString tst_winctrl_flow::scripted(const QString &name,
                                   const QStringList &probe,
                                   const QStringList &convert) const
{
    const QString path = inputPath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot make an input file");
    TestSupport::writeScript(path, QStringLiteral("probe"), probe);
    TestSupport::writeScript(path, QStringLiteral("convert"), convert);
    return path;
}

QStringList tst_winctrl_flow::statuses() const
{
    QStringList words;
    for (const MediumFile &entry : m_ctrl->datasource()->entries())
        words.append(entry.status());
    return words;
}

void tst_winctrl_flow::waitForPassEnd(int timeoutMs)
{
    QTRY_VERIFY_WITH_TIMEOUT(!m_ctrl->beRunning(), timeoutMs);
}

void tst_winctrl_flow::waitForProbes(int timeoutMs)
{
    QTRY_VERIFY_WITH_TIMEOUT(!m_ctrl->probeQueue()->isActive(), timeoutMs);
}

// A file without a duration between two good ones, its alert a real modal box: the good ones
// are listed and exactly one alert is shown, every time.
void tst_winctrl_flow::realProbeWithModalAlerts()
{
    ZORVI_REQUIRE_FFMPEG();
    for (int round = 0; round < 20; ++round) {
        m_ctrl->clear();
        m_dialogs->alerts.clear();
        m_dialogs->files = {{m_clip, m_raw, m_tone}};
        m_ctrl->add();
        waitForProbes();
        QStringList listed;
        for (const MediumFile &entry : m_ctrl->datasource()->entries())
            listed.append(entry.fullPath());
        QVERIFY2(listed == QStringList({m_clip, m_tone}), qPrintable(listed.join(u',')));
        QCOMPARE(m_dialogs->alerts.size(), 1);
        QCOMPARE(m_dialogs->alerts.first().second,
                 QStringLiteral("The file ") + m_raw
                         + QStringLiteral(" has NO DURATION information!"));
    }
}

// Good, refused, good, refused, good: two alerts, in order, each while its entry still reads
// "converting", and three real outputs, every time.
void tst_winctrl_flow::realConversionWithModalAlerts()
{
    ZORVI_REQUIRE_FFMPEG();
    m_ctrl->setExecPath(TestSupport::realFfmpeg());
    QStringList statusAtAlert;
    m_dialogs->onAlert = [&](const QString &, const QString &) {
        const int row = m_ctrl->conversionQueue()->currentRow();
        statusAtAlert.append(QString::number(row) + u' ' + m_ctrl->datasource()->at(row).status());
    };
    for (int round = 0; round < 20; ++round) {
        m_ctrl->clear();
        m_dialogs->alerts.clear();
        statusAtAlert.clear();
        const QStringList before = outputs();
        for (const QString &path : {m_clip, m_text, m_clip, m_text, m_clip})
            m_ctrl->addDatasourceItem(path, QStringLiteral("00:00:00.60"));
        m_ctrl->run();
        waitForPassEnd();
        QCOMPARE(statuses(),
                 QStringList({MediumFile::Finished,
                              MediumFile::Unsupported,
                              MediumFile::Finished,
                              MediumFile::Unsupported,
                              MediumFile::Finished}));
        QCOMPARE(m_dialogs->alerts.size(), 2);
        for (const auto &alert : std::as_const(m_dialogs->alerts))
            QCOMPARE(alert.second,
                     QStringLiteral("The file ") + m_text
                             + QStringLiteral(" can not be converted."));
        QCOMPARE(statusAtAlert,
                 QStringList({QStringLiteral("1 converting"), QStringLiteral("3 converting")}));
        QStringList made = outputs();
        for (const QString &old : before)
            made.removeOne(old);
        QCOMPARE(made.size(), 3);
        for (const QString &name : std::as_const(made)) {
            QVERIFY2(name.endsWith(QLatin1String(".mp4")), qPrintable(name));
            QVERIFY2(TestSupport::probe(outputFolder() + name)
                             .contains(QLatin1String("codec_type=\"video\"")),
                     qPrintable(name));
        }
    }
}

void tst_winctrl_flow::stopEndsATranscoderThatIgnoresSigterm()
{
    m_ctrl->setExecPath(TestSupport::fakeTranscoder());
    const QString a
            = scripted(QStringLiteral("a.avi"),
                       probeReports(QStringLiteral("00:00:10.00")),
                       {QStringLiteral("ignoreterm"),
                        QStringLiteral("output 100"),
                        QStringLiteral("write size= 1kB time=00:00:05.00 bitrate= 1kbits/s \\r"),
                        QStringLiteral("hang")});
    const QString b
            = scripted(QStringLiteral("b.avi"), probeReports(QStringLiteral("00:00:10.00")));
    m_ctrl->addDatasourceItem(a, QStringLiteral("00:00:10.00"));
    m_ctrl->addDatasourceItem(b, QStringLiteral("00:00:10.00"));
    m_ctrl->run();
    QTRY_COMPARE_WITH_TIMEOUT(childProcesses().size(), 1, 10000);
    QTRY_VERIFY(QFileInfo::exists(outputFolder()) && !outputs().isEmpty());
    m_ctrl->stop();
    QCOMPARE(m_ctrl->forceStop(), 1);
    // SIGTERM changes nothing; the kill after the grace period does.
    waitForPassEnd(10000);
    QCOMPARE(statuses(), QStringList({MediumFile::Stopped, MediumFile::Ready}));
    QCOMPARE(m_ctrl->forceStop(), 0);
    QVERIFY(m_dialogs->alerts.isEmpty()); // it had shown progress
    QTRY_COMPARE(childProcesses(), QList<qint64>());
    QCOMPARE(outputs(), QStringList());
}

void tst_winctrl_flow::closingDuringAStubbornRunDoesNotWait()
{
    m_ctrl->setExecPath(TestSupport::fakeTranscoder());
    const QString a = scripted(QStringLiteral("a.avi"),
                               probeReports(QStringLiteral("00:00:10.00")),
                               {QStringLiteral("ignoreterm"),
                                QStringLiteral("output 100"),
                                QStringLiteral("write time=00:00:01.00 \\r"),
                                QStringLiteral("hang")});
    m_ctrl->addDatasourceItem(a, QStringLiteral("00:00:10.00"));
    m_ctrl->run();
    QTRY_COMPARE_WITH_TIMEOUT(childProcesses().size(), 1, 10000);
    QTRY_VERIFY(QFileInfo::exists(outputFolder()) && !outputs().isEmpty());

    QElapsedTimer clock;
    clock.start();
    m_ctrl.reset();
    const qint64 closing = clock.elapsed();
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
    const QString fifo = inputPath(QStringLiteral("pipe.avi"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Shorter than the default to keep the test quick, long enough for a busy machine.
    m_ctrl->probeQueue()->setTimeLimit(4000ms);
    m_dialogs->files = {{fifo, m_clip}};
    m_ctrl->add();
    waitForProbes();
    QCOMPARE(m_dialogs->alerts.size(), 1);
    QCOMPARE(m_dialogs->alerts.first().second,
             QStringLiteral("The file ") + fifo + QStringLiteral(" destroyed!"));
    QCOMPARE(m_ctrl->numberOfRowsInTableView(), 1);
    QCOMPARE(m_ctrl->datasource()->at(0).fullPath(), m_clip);
}

void tst_winctrl_flow::realFifoConversionEndsOnStop()
{
    ZORVI_REQUIRE_FFMPEG();
    m_ctrl->setExecPath(TestSupport::realFfmpeg());
    const QString fifo = inputPath(QStringLiteral("pipe.avi"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    m_ctrl->addDatasourceItem(fifo, QStringLiteral("00:00:10.00"));
    m_ctrl->run();
    QTRY_COMPARE_WITH_TIMEOUT(childProcesses().size(), 1, 10000);
    QTest::qWait(200);
    m_ctrl->stop();
    waitForPassEnd(10000);
    QCOMPARE(statuses(), QStringList{MediumFile::Stopped});
    // Stopped before it could show any progress: the user hears that it could not be read.
    QCOMPARE(m_dialogs->alerts.size(), 1);
    QTRY_COMPARE(childProcesses(), QList<qint64>());
    QCOMPARE(outputs(), QStringList());
}

void tst_winctrl_flow::addDuringAProbePassAppends()
{
    m_ctrl->setExecPath(TestSupport::fakeTranscoder());
    QStringList first;
    for (int i = 0; i < 33; ++i)
        first << scripted(QStringLiteral("a%1.avi").arg(i, 2, 10, QLatin1Char('0')),
                          probeReports(QStringLiteral("00:00:10.00"), 20));
    QStringList second;
    for (int i = 0; i < 3; ++i)
        second << scripted(QStringLiteral("b%1.avi").arg(i),
                           probeReports(QStringLiteral("00:00:10.00")));
    m_dialogs->files = {first, second};
    m_ctrl->add();
    QTRY_VERIFY(m_ctrl->numberOfRowsInTableView() >= 2);
    QVERIFY(m_ctrl->probeQueue()->isActive());
    m_ctrl->add();
    waitForProbes();
    QStringList listed;
    for (const MediumFile &entry : m_ctrl->datasource()->entries())
        listed.append(entry.fullPath());
    QCOMPARE(listed, first + second);
    QVERIFY(m_dialogs->alerts.isEmpty());
}

void tst_winctrl_flow::runDuringAProbePassResumesItAfterwards()
{
    m_ctrl->setExecPath(TestSupport::fakeTranscoder());
    QStringList chosen;
    for (int i = 0; i < 30; ++i)
        chosen << scripted(QStringLiteral("a%1.avi").arg(i, 2, 10, QLatin1Char('0')),
                           probeReports(QStringLiteral("00:00:10.00"), 60));
    m_dialogs->files = {chosen};
    m_ctrl->add();
    QTRY_COMPARE_WITH_TIMEOUT(m_ctrl->numberOfRowsInTableView(), 3, 10000);
    m_ctrl->run();
    QVERIFY(m_ctrl->beRunning());
    waitForPassEnd();
    QCOMPARE(statuses(), QStringList(3, MediumFile::Finished));
    waitForProbes();
    QCOMPARE(m_ctrl->numberOfRowsInTableView(), 30);
    QStringList listed;
    for (const MediumFile &entry : m_ctrl->datasource()->entries())
        listed.append(entry.fullPath());
    QCOMPARE(listed, chosen);
    QCOMPARE(statuses(), QStringList(3, MediumFile::Finished) + QStringList(27, MediumFile::Ready));
    QVERIFY(m_dialogs->alerts.isEmpty());
}

// The second entry's turn comes while the custom size dialog is open: it waits, and then
// converts at the size the dialog left selected.
void tst_winctrl_flow::realEntryDueDuringTheSizeDialogWaitsForIt()
{
    ZORVI_REQUIRE_FFMPEG();
    m_ctrl->setExecPath(TestSupport::realFfmpeg());
    m_ctrl->addDatasourceItem(m_clip, QStringLiteral("00:00:00.60"));
    m_ctrl->addDatasourceItem(m_clip, QStringLiteral("00:00:00.60"));
    m_ctrl->run();
    QCOMPARE(m_ctrl->datasource()->at(0).status(), MediumFile::Converting);

    auto *sizes = m_ctrl->window()->findChild<QComboBox *>(QStringLiteral("ppbtn_size"));
    sizes->setCurrentIndex(sizes->findText(zul_winctrl::CustomSizeTitle));
    emit sizes->activated(sizes->currentIndex());
    QTRY_VERIFY(m_ctrl->sizeWin()->isVisible());

    QTRY_COMPARE_WITH_TIMEOUT(m_ctrl->datasource()->at(0).status(), MediumFile::Finished, 20000);
    QTest::qWait(500);
    QCOMPARE(m_ctrl->datasource()->at(1).status(), MediumFile::Ready);
    QCOMPARE(outputs().size(), 1);

    m_ctrl->sizeWin()
            ->findChild<QLineEdit *>(QStringLiteral("txt_customeSize"))
            ->setText(QStringLiteral("176*144"));
    m_ctrl->sizeWin()->findChild<QPushButton *>(QStringLiteral("btn_acceptSize"))->click();
    waitForPassEnd();
    QCOMPARE(statuses(), QStringList({MediumFile::Finished, MediumFile::Finished}));
    const QStringList made = outputs();
    QCOMPARE(made.size(), 2);
    QStringList widths;
    for (const QString &name : made) {
        const QString probed = TestSupport::probe(outputFolder() + name);
        widths << (probed.contains(QLatin1String("width=176"))   ? QStringLiteral("176")
                   : probed.contains(QLatin1String("width=320")) ? QStringLiteral("320")
                                                                 : probed);
    }
    widths.sort();
    QCOMPARE(widths, QStringList({QStringLiteral("176"), QStringLiteral("320")}));
    // "Custom Size" never becomes a stored size.
    QCOMPARE(m_ctrl->database().store().objectForKey(QStringLiteral("mp4")).toStringList().value(7),
             QStringLiteral("320*240"));
}

QTEST_MAIN(tst_winctrl_flow)
#include "tst_winctrl_flow.moc"
