// Responsiveness: the longest time the real window's event loop is blocked while a conversion
// with fast progress output runs, and while many files are probed.
#include "BenchQueues.h"
#include "BenchSupport.h"
#include "BenchWindow.h"
#include "MyDocument.h"
#include "TestSupport.h"
#include "zul_winctrl.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <cstdio>

namespace {

// A stand-in conversion that prints progress lines as fast as a pipe takes them.
void writeFastProgressScript(const QString &input, int lines)
{
    QFile script(input + QStringLiteral(".convert"));
    script.open(QIODevice::WriteOnly);
    for (int i = 0; i < lines; ++i) {
        // `%1` appears twice, so frame and size both take i, and time comes from i%60 and i%100:
        // i=61 gives "time=00:00:01.61".
        const int s = i % 60;
        script.write(QStringLiteral("write frame=%1 fps=250 q=2.0 size=  %1kB time=00:00:%2.%3 "
                                    "bitrate= 900.0kbits/s speed=9.9x    \\r\n")
                             .arg(i)
                             .arg(s, 2, 10, QLatin1Char('0'))
                             .arg(i % 100, 2, 10, QLatin1Char('0'))
                             .toLatin1());
        // True at i=0 and at every 200th line after it, so 20000 lines carry 100 sleep lines.
        if (i % 200 == 0)
            script.write("sleep 1\n");
    }
    // The script ends after all progress lines with output 1024 and exit 0.
    script.write("output 1024\nexit 0\n");
}

// wallMs is the longest gap between two turns of the loop; busyMs is the main thread's own CPU
// time within its longest gap.
struct Gaps
{
    double wallMs;
    double busyMs;
};

// Turns the event loop, waiting up to 50 ms for events each time, until done() is true. Only the
// time between the watch's start and stop is measured.
template<typename Done>
Gaps watchUntil(Done done)
{
    Bench::LoopWatch watch;
    watch.start();
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    watch.stop();
    return {watch.longestGapMs(), watch.longestBusyMs()};
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int files = Bench::option(app.arguments(), QStringLiteral("--files"), 200);
    QTemporaryDir home;
    isolateHome(home);
    QDir(home.path()).mkpath(QStringLiteral("in"));

    ScriptedDialogs dialogs;
    MyDocument document;
    document.makeWindowControllers();
    zul_winctrl *controller = document.mainwinctrl();
    controller->setDialogs(&dialogs);
    controller->window()->show();

    // 1. A conversion of several entries with fast progress output (stand-in transcoder).
    controller->setExecPath(TestSupport::fakeTranscoder());
    for (int i = 0; i < 5; ++i) {
        const QString input = home.path() + QStringLiteral("/in/fast%1.avi").arg(i);
        QFile(input).open(QIODevice::WriteOnly);
        // Five entries of 20000 lines each. Their times stay below 60 s, inside the given duration
        // of one minute.
        writeFastProgressScript(input, 20000);
        controller->addDatasourceItem(input, QStringLiteral("00:01:00.00"));
    }
    // run() returns before the watch starts, so time spent inside the call itself is not in
    // conversionGap.
    controller->run();
    const Gaps conversionGap
            = watchUntil([&] { return !controller->conversionQueue()->isRunning(); });

    // 2. A probe pass over many files with the real ffmpeg.
    const QString program = TestSupport::realFfmpeg();
    const QString first = home.path() + QStringLiteral("/in/probe0.mp4");
    if (program.isEmpty() || !TestSupport::makeClip(first, 1.0, true, QStringLiteral("320x240"))) {
        std::fprintf(stderr, "ffmpeg not found or could not make a clip\n");
        return 1;
    }
    // The scripted dialogs answer add() with these paths, so no dialog waits for input.
    dialogs.files = {first};
    for (int i = 1; i < files; ++i) {
        dialogs.files << home.path() + QStringLiteral("/in/probe%1.mp4").arg(i);
        QFile::copy(first, dialogs.files.last());
    }
    // The executable switches to the real ffmpeg before add(), so the probes run with it.
    controller->setExecPath(program);
    // The count before add() lets the report show how many entries the probe pass added.
    const int before = controller->datasource()->size();
    controller->add();
    const Gaps probeGap = watchUntil([&] { return !controller->probeQueue()->isActive(); });

    std::printf("responsiveness: longest event-loop block in the real window\n");
    std::printf("  wall: the longest gap between two turns of the loop; busy: the main thread's\n"
                "  own CPU time in its longest gap, without the time spent waiting for a core\n");
    std::printf("  converting with fast progress output  wall %8.2f ms  busy %8.2f ms\n",
                conversionGap.wallMs,
                conversionGap.busyMs);
    std::printf("  probing %d files                     wall %8.2f ms  busy %8.2f ms (%d added)\n",
                files,
                probeGap.wallMs,
                probeGap.busyMs,
                controller->datasource()->size() - before);
    std::printf("  goal: under 16 ms\n");
    // Always 0: the goal is printed, not checked.
    return 0;
}
