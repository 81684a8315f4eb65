// A paused pass: the time it stood still counts for nothing, neither in the elapsed time, nor
// in the speed the estimate is made from, nor in the countdown of the time left. Every call is
// handed its "now", so the figures are exact.
#include "BatchProgress.h"
#include "MediumFile.h"

#include <QTest>

class tst_BatchPause : public QObject
{
    Q_OBJECT

private slots:
    void pauseCountsForNothing();
    void endWhilePaused();
    void pausedWordIsNoOutcome();
};

void tst_BatchPause::pauseCountsForNothing()
{
    BatchProgress progress;
    // Two files of 100 s, begun at 1 s on some clock.
    progress.begin({100.0, 100.0}, 1000);
    progress.entryStarted(0, 1000);
    progress.progressed(0, 10.0, 11000); // 10 media seconds in 10 s: 1x
    QCOMPARE(progress.remaining(11000), std::optional<qint64>(190000));

    progress.pause(13000);
    QVERIFY(progress.isPaused());
    // Standing still: the figures are those of the moment of the pause, however long it lasts.
    for (const qint64 now : {13000, 40000, 73000}) {
        QCOMPARE(progress.elapsed(now), 12000);
        QCOMPARE(progress.remaining(now), std::optional<qint64>(188000));
    }
    QCOMPARE(progress.runningText(60000),
             QStringLiteral("File 1 of 2 \u00b7 00:12 elapsed \u00b7 about 03:08 left"));

    progress.resume(73000); // a minute later
    QVERIFY(!progress.isPaused());
    QCOMPARE(progress.elapsed(75000), 14000);
    QCOMPARE(progress.remaining(75000), std::optional<qint64>(186000));
    // The speed is measured over the time converted, 20 s in 20 s: still 1x, not 20 in 80.
    progress.progressed(0, 20.0, 81000);
    QCOMPARE(progress.speed(), std::optional<double>(1.0));
    QCOMPARE(progress.remaining(81000), std::optional<qint64>(180000));

    // A second pause adds up with the first.
    progress.pause(91000);
    progress.resume(101000);
    QCOMPARE(progress.elapsed(101000), 30000);
    progress.entryEnded(0, MediumFile::State::Finished, 171000);
    progress.end(181000);
    QCOMPARE(progress.elapsed(500000), 110000);
    QCOMPARE(progress.summaryText(),
             QStringLiteral("2 files: 1 finished, 1 not converted in 01:50"));
}

void tst_BatchPause::endWhilePaused()
{
    BatchProgress progress;
    progress.begin({30.0}, 0);
    progress.entryStarted(0, 0);
    progress.progressed(0, 5.0, 5000);
    progress.pause(6000);
    // Stopped while paused: the pass ends when the stop lands, the pause not counted.
    progress.entryEnded(0, MediumFile::State::Stopped, 66000);
    progress.end(66000);
    QVERIFY(!progress.isPaused());
    QCOMPARE(progress.elapsed(99000), 6000);
    QCOMPARE(progress.summaryText(), QStringLiteral("1 file: 1 stopped in 00:06"));
    // A later pass starts with no pause behind it.
    progress.begin({30.0}, 100000);
    QCOMPARE(progress.elapsed(110000), 10000);
}

void tst_BatchPause::pausedWordIsNoOutcome()
{
    // The list shows "paused"; the words of the outcomes keep their places in the table.
    QCOMPARE(MediumFile::Paused, QStringLiteral("paused"));
    QCOMPARE(MediumFile::stateOf(QStringLiteral("paused")), MediumFile::State::Paused);
    QCOMPARE(MediumFile::statusWord(MediumFile::State::Stopped), QStringLiteral("stoped"));
    QCOMPARE(MediumFile::statusWord(MediumFile::State::Converting), QStringLiteral("converting"));
}

QTEST_GUILESS_MAIN(tst_BatchPause)
#include "tst_batchpause.moc"
