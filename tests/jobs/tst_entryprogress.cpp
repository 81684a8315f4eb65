// How far a run got, when several progress lines arrive in one chunk: a short, fast run (or a
// busy machine reading late) delivers its first and last progress lines together, and the
// furthest one decides whether the run made any media.

#include "ConversionQueue.h"
#include "FileListModel.h"
#include "MediumFile.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class EntryProgressTest : public QObject
{
    Q_OBJECT

private slots:
    void furthestProgressOfAChunk_data();
    void furthestProgressOfAChunk();
};

void EntryProgressTest::furthestProgressOfAChunk_data()
{
    QTest::addColumn<QString>("chunk");
    QTest::addColumn<QString>("status");
    // The two progress lines are joined by an escaped carriage return, so they come in one chunk;
    // the last reaches 1.01 s, past the entry's 1.00 s length, so the run counts as having made
    // media.
    QTest::newRow("first at zero, last at one second") << QStringLiteral(
            "write size=       1kB time=00:00:00.00 bitrate=N/A speed=N/A    \\r"
            "size=      25kB time=00:00:01.01 bitrate= 202.0kbits/s speed= 104x    \\n")
                                                       << QStringLiteral("finished");
    // With only a 0 s progress line, the run made no media, so the entry ends as unsupported.
    QTest::newRow("only zero") << QStringLiteral(
            "write size=       1kB time=00:00:00.00 bitrate=N/A speed=N/A    \\n")
                               << QStringLiteral("unsupported");
}

void EntryProgressTest::furthestProgressOfAChunk()
{
    QFETCH(QString, chunk);
    QFETCH(QString, status);
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("tone.wav"));
    {
        QFile file(input);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("input");
    }
    TestSupport::writeScript(input,
                             QStringLiteral("convert"),
                             {chunk, QStringLiteral("output 100"), QStringLiteral("exit 0")});
    FileListModel model;
    MediumFile entry;
    entry.fillName(input);
    // The entry's length of 1 s sets the scale that the chunk's progress times are read against.
    entry.fillTime(QStringLiteral("00:00:01.00"));
    entry.setStatus(MediumFile::Ready);
    entry.setTargetFormat(QStringLiteral("mp3"));
    model.append(entry);

    ConversionQueue queue(&model);
    queue.setTranscoder(TestSupport::fakeTranscoder());
    const QString output = dir.filePath(QStringLiteral("tone.mp3"));
    // Every job writes to one fixed path, so the final check knows which file to look for.
    queue.setArgumentProvider([&](const MediumFile &file) {
        ConversionJob job;
        job.inputPath = file.fullPath();
        job.outputPath = output;
        job.suffix = QStringLiteral("mp3");
        job.audio.codec = QStringLiteral("mp3");
        return job;
    });
    // The queued connection answers any alert from the queue on a later turn of the event loop, so
    // the pass needs no user to continue.
    QObject::connect(&queue,
                     &ConversionQueue::alertRequested,
                     &queue,
                     &ConversionQueue::acknowledge,
                     Qt::QueuedConnection);
    // The spy is created before run() so that an early passEnded is still counted.
    QSignalSpy ended(&queue, &ConversionQueue::passEnded);
    queue.run();
    QVERIFY(ended.wait(10000));
    QCOMPARE(model.at(0).status(), status);
    // The output file must exist exactly when the entry finished, and be absent otherwise.
    QCOMPARE(QFile::exists(output), status == QLatin1String("finished"));
}

QTEST_GUILESS_MAIN(EntryProgressTest)
#include "tst_entryprogress.moc"
