// Pause and resume through the window with the real ffmpeg: the running transcoder is frozen
// (its /proc state is T) and its row reads "paused"; the batch line's clock stands still;
// Resume finishes the files, and Stop or closing the window ends a paused pass at once.
#include "ChildProcesses.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"
#include "WindowFixture.h"

#include "BatchStatus.h"
#include "ConversionQueue.h"
#include "WindowCommands.h"
#include "zul_winctrl.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

class tst_winctrl_pause : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void pauseFreezesTheTranscoder_data();
    void pauseFreezesTheTranscoder();

private:
    QPushButton *button(const char *name) const
    {
        return m_window.ctrl->window()->findChild<QPushButton *>(QLatin1String(name));
    }
    QStringList outputs() const
    {
        return QDir(m_window.home->home() + QStringLiteral("/MyVideo"))
                .entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    QTemporaryDir m_wrapperDir;
    WindowFixture<ScriptedDialogs> m_window;
};

void tst_winctrl_pause::init()
{
    // At the clips' own pace the first one is still converting when Pause is pressed, however
    // fast the machine converts.
    QVERIFY(m_wrapperDir.isValid());
    m_window.open(TestSupport::realFfmpegAtNativeRate(m_wrapperDir.path()));
}

void tst_winctrl_pause::cleanup()
{
    m_window.close();
}

void tst_winctrl_pause::pauseFreezesTheTranscoder_data()
{
    QTest::addColumn<QString>("then");
    QTest::newRow("resume") << QStringLiteral("resume");
    QTest::newRow("stop") << QStringLiteral("stop");
    QTest::newRow("close") << QStringLiteral("close");
}

void tst_winctrl_pause::pauseFreezesTheTranscoder()
{
    ZORVI_REQUIRE_FFMPEG();
    QFETCH(QString, then);
    for (const char *name : {"first.avi", "second.avi"}) {
        const QString clip = m_window.inputPath(QLatin1String(name));
        QVERIFY(TestSupport::makeClip(clip, 20.0, true, QStringLiteral("640x480")));
        m_window.ctrl->addDatasourceItem(clip, QStringLiteral("00:00:20.00"));
    }
    qint64 clock = 0;
    m_window.ctrl->batchStatus()->setClock([&clock] { return clock; });
    QPushButton *pause = button("btn_pause");
    QAction *action = m_window.ctrl->action(Command::Pause);
    QVERIFY(!pause->isEnabled());
    QCOMPARE(action->objectName(), QStringLiteral("action_pause"));

    m_window.ctrl->run();
    QVERIFY(pause->isEnabled());
    auto *bar = m_window.ctrl->window()->findChild<QProgressBar *>(QStringLiteral("indicator"));
    QTRY_VERIFY_WITH_TIMEOUT(bar->value() > 0, 60000);
    const QList<qint64> running = childProcesses();
    QCOMPARE(running.size(), 1);

    clock = 5000;
    QTest::mouseClick(pause, Qt::LeftButton);
    QCOMPARE(m_window.statuses(), (QStringList{QStringLiteral("paused"), QStringLiteral("ready")}));
    QCOMPARE(pause->text(), QStringLiteral("Resume"));
    QCOMPARE(action->text(), QStringLiteral("&Resume"));
    QTRY_COMPARE(processState(running.first()), 'T');
    const QString elapsedAtPause = m_window.ctrl->batchStatus()->text();
    QVERIFY2(elapsedAtPause.contains(QStringLiteral("00:05 elapsed")), qPrintable(elapsedAtPause));
    // Frozen: nothing moves, however long the pause.
    const QStringList written = outputs();
    const qint64 size
            = QFileInfo(m_window.home->home() + QStringLiteral("/MyVideo/") + written.value(0))
                      .size();
    clock = 65000;
    QTest::qWait(1500);
    QCOMPARE(processState(running.first()), 'T');
    QCOMPARE(outputs(), written);
    QCOMPARE(QFileInfo(m_window.home->home() + QStringLiteral("/MyVideo/") + written.value(0))
                     .size(),
             size);
    QCOMPARE(m_window.ctrl->batchStatus()->text(), elapsedAtPause);
    QVERIFY(m_window.ctrl->beRunning());

    if (then == QLatin1String("resume")) {
        QTest::mouseClick(pause, Qt::LeftButton);
        QCOMPARE(pause->text(), QStringLiteral("Pause"));
        QCOMPARE(m_window.statuses().first(), QStringLiteral("converting"));
        QTRY_VERIFY(processState(running.first()) != 'T');
        QVERIFY2(m_window.ctrl->batchStatus()->text().contains(QStringLiteral("00:05 elapsed")),
                 qPrintable(m_window.ctrl->batchStatus()->text()));
        m_window.waitForPassEnd(180000);
        QCOMPARE(m_window.statuses(), QStringList(2, QStringLiteral("finished")));
        QCOMPARE(outputs().size(), 2);
        QVERIFY(!outputs().join(QLatin1Char(' ')).contains(QLatin1String(".part")));
        QVERIFY(!pause->isEnabled());
    } else if (then == QLatin1String("stop")) {
        // Continued, then stopped: the stop ladder works as it does on a running file.
        QTest::mouseClick(button("btn_stop"), Qt::LeftButton);
        QVERIFY(!pause->isEnabled());
        m_window.waitForPassEnd(30000);
        QCOMPARE(m_window.statuses(),
                 (QStringList{QStringLiteral("stoped"), QStringLiteral("ready")}));
        QCOMPARE(pause->text(), QStringLiteral("Pause"));
        QTRY_COMPARE_WITH_TIMEOUT(childProcesses(), QList<qint64>(), 10000);
        QCOMPARE(outputs(), QStringList());
    } else {
        // Closing the window lets go of a frozen transcoder too: cleanup() checks it ends.
        m_window.closeWindow();
        QTRY_COMPARE_WITH_TIMEOUT(childProcesses(), QList<qint64>(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(outputs(), QStringList(), 10000);
    }
}

QTEST_MAIN(tst_winctrl_pause)
#include "tst_winctrl_pause.moc"
