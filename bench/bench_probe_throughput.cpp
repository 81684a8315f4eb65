// Probe throughput: the probe pass over many files against a loop of "ffmpeg -i" over the same
// files.
#include "BenchQueues.h"
#include "BenchSupport.h"
#include "TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int count = Bench::option(app.arguments(), QStringLiteral("--files"), 200);
    QTemporaryDir home;
    isolateHome(home);
    QDir(home.path()).mkpath(QStringLiteral("in"));
    const QString program = TestSupport::realFfmpeg();
    const QString first = home.path() + QStringLiteral("/in/file0.mp4");
    if (program.isEmpty() || !TestSupport::makeClip(first, 1.0, true, QStringLiteral("320x240"))) {
        std::fprintf(stderr, "ffmpeg not found or could not make a clip\n");
        return 1;
    }
    QStringList paths{first};
    // Copies of one clip keep every file alike and cost no ffmpeg run per file. The copies'
    // results are not checked.
    for (int i = 1; i < count; ++i) {
        paths << home.path() + QStringLiteral("/in/file%1.mp4").arg(i);
        QFile::copy(first, paths.last());
    }

    QElapsedTimer clock;
    clock.start();
    for (const QString &path : std::as_const(paths))
        Bench::runToEnd(program, {QStringLiteral("-nostdin"), QStringLiteral("-i"), path});
    const double bareMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;

    ProbeQueue queue;
    queue.setTranscoder(program);
    int found = 0;
    // Only files whose duration was found count, and the exit code is 0 only when every file gave
    // one.
    QObject::connect(&queue, &ProbeQueue::durationFound, [&found] { ++found; });
    clock.restart();
    runProbePass(queue, paths);
    const double queueMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;

    std::printf("probe throughput: %d files\n", count);
    std::printf("  ffmpeg -i loop %10.1f ms\n", bareMs);
    std::printf("  probe pass     %10.1f ms (%d of %d durations)\n", queueMs, found, count);
    std::printf("  ratio          %10.3f (goal: at most 1.05)\n", queueMs / bareMs);
    return found == count ? 0 : 1;
}
