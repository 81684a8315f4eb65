// Per-file overhead: the conversion queue over many entries with an instant stand-in
// transcoder, against starting the same stand-in processes bare; the difference per entry is
// the queue's own cost beyond the process start.
#include "BenchQueues.h"
#include "BenchSupport.h"
#include "TestSupport.h"
#include "Transcoder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int count = Bench::option(app.arguments(), QStringLiteral("--entries"), 1000);
    QTemporaryDir home;
    isolateHome(home);
    QDir(home.path()).mkpath(QStringLiteral("in"));
    QDir(home.path()).mkpath(QStringLiteral("out"));
    QDir(home.path()).mkpath(QStringLiteral("bare"));

    ConverterDatabase database;
    FileListModel model;
    const QString mp3 = ConverterDatabase::formatTitles().at(8);
    for (int i = 0; i < count; ++i) {
        const QString input = home.path() + QStringLiteral("/in/entry%1.wav").arg(i);
        QFile(input).open(QIODevice::WriteOnly);
        QFile script(input + QStringLiteral(".convert"));
        script.open(QIODevice::WriteOnly);
        script.write("write size=   1kB time=00:00:01.00 bitrate= 1.0kbits/s speed=1x    "
                     "\\n\noutput 64\nexit 0\n");
        model.append(entryFor(input, QStringLiteral("00:00:01.00")));
    }

    QElapsedTimer clock;
    clock.start();
    // The bare side builds each entry's arguments and starts one process after another. Argument
    // building is inside the time, as it is for the queue.
    for (const MediumFile &entry : model.entries()) {
        const auto build
                = ArgumentList::build(entry,
                                      factoryControls(mp3, home.path() + QStringLiteral("/bare")),
                                      database,
                                      QDateTime::currentDateTime());
        // runToEnd's result is not counted; only the queue's finished entries decide the exit
        // code.
        Bench::runToEnd(TestSupport::fakeTranscoder(), Transcoder::launchArguments(build.job));
    }
    const double bareMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;

    ConversionQueue queue(&model);
    // No files-at-once is set, so the queue runs with its own default.
    queue.setTranscoder(TestSupport::fakeTranscoder());
    const QString folder = home.path() + QStringLiteral("/out");
    // The same build as the bare side, into its own folder and with the queue's output-taken
    // predicate.
    queue.setArgumentProvider([&](const MediumFile &entry) {
        return ArgumentList::build(entry,
                                   factoryControls(mp3, folder),
                                   database,
                                   QDateTime::currentDateTime(),
                                   queue.outputTakenPredicate())
                .job;
    });
    // Restarted only after the provider is set, so setting up the queue is outside the queue's
    // time.
    clock.restart();
    runPass(queue);
    const double queueMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;

    int finished = 0;
    for (const MediumFile &entry : model.entries())
        finished += entry.status() == MediumFile::Finished;
    std::printf("per-file overhead: %d entries, instant stand-in transcoder\n", count);
    std::printf("  bare process starts %10.1f ms (%.3f ms each)\n", bareMs, bareMs / count);
    std::printf("  conversion queue    %10.1f ms (%d of %d finished)\n", queueMs, finished, count);
    // For example, 3000 ms for the queue against 2000 ms bare over 1000 entries gives 1.000 ms per
    // entry.
    std::printf("  queue's own cost    %10.3f ms per entry (goal: under 2 ms)\n",
                (queueMs - bareMs) / count);
    return finished == count ? 0 : 1;
}
