// The window's conversion pass in a process of its own, killed outright: its ffmpeg ends with
// it, and what it was writing is left for the next batch to remove. The window program has no
// way to be told to convert from outside, so this program plays it: run with "--window-pass
// INPUT FOLDER" it converts INPUT into FOLDER through the window's queue and waits.
#include "ChildProcesses.h"
#include "ConversionQueue.h"
#include "FileListModel.h"
#include "MediumFile.h"
#include "PartialFile.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstring>

namespace {

int runWindowPass(const QString &input, const QString &folder)
{
    FileListModel model;
    MediumFile entry;
    entry.fillName(input);
    entry.fillTime(QStringLiteral("00:00:20.00"));
    entry.setStatus(MediumFile::Ready);
    model.append(entry);
    ConversionQueue queue(&model);
    queue.setTranscoder(TestSupport::realFfmpeg());
    queue.setArgumentProvider([&](const MediumFile &) {
        ConversionJob job;
        job.inputPath = input;
        job.outputPath = folder + QStringLiteral("/clip.avi");
        job.suffix = QStringLiteral("avi");
        job.audio = {QStringLiteral("mp2"),
                     QStringLiteral("192"),
                     QStringLiteral("2"),
                     QStringLiteral("44100")};
        job.video = VideoParameters{QStringLiteral("mpeg4"),
                                    QStringLiteral("1500"),
                                    QStringLiteral("25"),
                                    QStringLiteral("640*480")};
        return job;
    });
    queue.run();
    return QCoreApplication::exec();
}

bool writesPartial(qint64 pid)
{
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
    return cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(".part");
}

} // namespace

class tst_ParentDeath : public QObject
{
    Q_OBJECT

private slots:
    void killedWindowPassLeavesNoTranscoder();
};

void tst_ParentDeath::killedWindowPassLeavesNoTranscoder()
{
    ZORVI_REQUIRE_FFMPEG();
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("long.avi"));
    QVERIFY(TestSupport::makeClip(input, 20.0, true, QStringLiteral("640x480")));
    const QString out = dir.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(out));

    QProcess window;
    window.setStandardInputFile(QProcess::nullDevice());
    window.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--window-pass"), input, out});
    QVERIFY(window.waitForStarted());
    qint64 transcoder = 0;
    const auto converting = [&] {
        for (const qint64 pid : childrenOf(window.processId())) {
            if (writesPartial(pid))
                transcoder = pid;
        }
        return transcoder != 0;
    };
    QTRY_VERIFY_WITH_TIMEOUT(converting(), 30000);
    // Some output written, so the file is there to be left behind.
    QTRY_VERIFY_WITH_TIMEOUT(
            QDir(out).entryInfoList({QStringLiteral("*.part")}).value(0).size() > 0, 30000);
    ::kill(static_cast<pid_t>(window.processId()), SIGKILL);
    QVERIFY(window.waitForFinished(10000));

    QDeadlineTimer deadline(5000);
    while (processRuns(transcoder) && !deadline.hasExpired())
        QTest::qWait(50);
    QVERIFY2(!processRuns(transcoder),
             qPrintable(QStringLiteral("ffmpeg %1 remains").arg(transcoder)));
    // Its file stays until a batch writes into the folder; then it goes, the lock being free.
    QCOMPARE(QDir(out).entryList(QDir::Files).size(), 1);
    QCOMPARE(PartialFile::removeAbandoned(out), 1);
    QCOMPARE(QDir(out).entryList(QDir::Files), QStringList());
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--window-pass") == 0)
        return runWindowPass(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    tst_ParentDeath test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_parentdeath.moc"
