// Conversion overhead: N clips converted to MP4 through the window's conversion queue, one at a
// time or several at once (--files-at-once, 0 one per core), against the same translated
// argument lists run through plain ffmpeg processes one after another.
#include "BenchQueues.h"
#include "BenchSupport.h"
#include "TestSupport.h"
#include "Transcoder.h"

#include <QDir>
#include <QElapsedTimer>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int count = Bench::option(app.arguments(), QStringLiteral("--clips"), 10);
    const int seconds = Bench::option(app.arguments(), QStringLiteral("--seconds"), 10);
    // qMax keeps at least one round, so both totals get time and the ratio at the end never
    // divides an empty bare total.
    const int rounds = qMax(1, Bench::option(app.arguments(), QStringLiteral("--rounds"), 4));
    // Handed to the queue as given; the report prints queue.filesAtOnce() back instead, which is
    // the value the queue took from it.
    const int filesAtOnce = Bench::option(app.arguments(), QStringLiteral("--files-at-once"), 1);
    QTemporaryDir home;
    isolateHome(home);
    const QString program = TestSupport::realFfmpeg();
    if (program.isEmpty()) {
        std::fprintf(stderr, "ffmpeg not found\n");
        return 1;
    }
    QDir(home.path()).mkpath(QStringLiteral("in"));
    QDir(home.path()).mkpath(QStringLiteral("queue"));
    QDir(home.path()).mkpath(QStringLiteral("bare"));

    ConverterDatabase database;
    FileListModel model;
    for (int i = 0; i < count; ++i) {
        const QString clip = home.path() + QStringLiteral("/in/clip%1.avi").arg(i);
        if (!TestSupport::makeClip(clip, seconds, true, QStringLiteral("320x240"))) {
            std::fprintf(stderr, "could not make %s\n", qPrintable(clip));
            return 1;
        }
        // The duration field is two digits wide: --seconds 5 gives "00:00:05.00", and the default
        // 10 gives "00:00:10.00".
        model.append(entryFor(clip,
                              QStringLiteral("00:00:%1.00").arg(seconds, 2, 10, QLatin1Char('0'))));
    }
    const QString mp4 = ConverterDatabase::formatTitles().at(6);

    // The bare transcoder: the very lists the queue would launch, one process after another.
    const QString bareFolder = home.path() + QStringLiteral("/bare");
    // Builds each entry's arguments as the queue's provider does, but into the bare folder and
    // without the queue's output-taken predicate, and waits for each process before starting the
    // next. The bare side therefore runs one file at a time whatever --files-at-once says.
    const auto runBare = [&] {
        for (const MediumFile &entry : model.entries()) {
            const auto build = ArgumentList::build(entry,
                                                   factoryControls(mp4, bareFolder),
                                                   database,
                                                   QDateTime::currentDateTime());
            // The result is not checked: only the queue's side is counted in the exit code.
            Bench::runToEnd(program, Transcoder::launchArguments(build.job));
        }
    };

    ConversionQueue queue(&model);
    queue.setTranscoder(program);
    queue.setFilesAtOnce(filesAtOnce);
    const QString queueFolder = home.path() + QStringLiteral("/queue");
    // The provider reads the queue's output-taken predicate, so an entry's output name can be
    // chosen around outputs the queue already holds.
    queue.setArgumentProvider([&](const MediumFile &entry) {
        return ArgumentList::build(entry,
                                   factoryControls(mp4, queueFolder),
                                   database,
                                   QDateTime::currentDateTime(),
                                   queue.outputTakenPredicate())
                .job;
    });

    // Rounds in the order bare-queue, queue-bare, ... so that a machine growing busier or
    // quieter during the run weighs on both sides alike.
    double bareMs = 0;
    double queueMs = 0;
    QElapsedTimer clock;
    for (int round = 0; round < rounds; ++round) {
        for (int side = 0; side < 2; ++side) {
            // Round 0 gives bare then queue; round 1 gives (true)==(false), false, so queue then
            // bare; the order alternates from there.
            const bool bare = (side == 0) == (round % 2 == 0);
            // start() resets the clock for each side, so each side's time is added to its own
            // total.
            clock.start();
            if (bare)
                runBare();
            else
                runPass(queue);
            (bare ? bareMs : queueMs) += static_cast<double>(clock.nsecsElapsed()) / 1e6;
        }
    }

    int finished = 0;
    // Counts the statuses left in the model, which come from the last queue pass.
    for (const MediumFile &entry : model.entries())
        finished += entry.status() == MediumFile::Finished;
    std::printf("conversion overhead: %d clips x %d s to MP4, %d rounds, %d at once\n",
                count,
                seconds,
                rounds,
                queue.filesAtOnce());
    std::printf("  bare ffmpeg      %10.1f ms\n", bareMs);
    std::printf("  conversion queue %10.1f ms (%d of %d finished)\n", queueMs, finished, count);
    // The goal is 0.55 when the queue runs several files at once and 1.02 when it runs one at a
    // time.
    std::printf("  ratio            %10.3f (goal: at most %s)\n",
                queueMs / bareMs,
                queue.filesAtOnce() > 1 ? "0.55" : "1.02");
    return finished == count ? 0 : 1;
}
