// zorvi-convert with -j 2 and -j 1 over N clips to MP4, against the same translated argument
// lists run through plain ffmpeg one after another, in alternating rounds.
#include "BenchQueues.h"
#include "BenchSupport.h"
#include "TestSupport.h"
#include "Transcoder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int count = Bench::option(app.arguments(), QStringLiteral("--clips"), 10);
    const int seconds = Bench::option(app.arguments(), QStringLiteral("--seconds"), 10);
    // At least one round, so each side is timed at least once.
    const int rounds = qMax(1, Bench::option(app.arguments(), QStringLiteral("--rounds"), 2));
    QTemporaryDir home;
    isolateHome(home);
    const QString program = TestSupport::realFfmpeg();
    if (program.isEmpty()) {
        std::fprintf(stderr, "ffmpeg not found\n");
        return 1;
    }
    const QDir dir(home.path());
    dir.mkpath(QStringLiteral("in"));

    ConverterDatabase database;
    QStringList clips;
    for (int i = 0; i < count; ++i) {
        clips.append(dir.filePath(QStringLiteral("in/clip%1.avi").arg(i)));
        if (!TestSupport::makeClip(clips.last(), seconds, true, QStringLiteral("320x240"))) {
            std::fprintf(stderr, "could not make %s\n", qPrintable(clips.last()));
            return 1;
        }
    }
    const QString mp4 = ConverterDatabase::formatTitles().at(6);
    // The clip length as hh:mm:ss.cc, so 10 seconds give "00:00:10.00" and 5 give "00:00:05.00".
    const QString duration = QStringLiteral("00:00:%1.00").arg(seconds, 2, 10, QLatin1Char('0'));

    // The bare transcoder: the very lists zorvi-convert launches, one process after another.
    const auto runBare = [&](const QString &folder) {
        bool ok = true;
        for (const QString &clip : std::as_const(clips)) {
            const auto build = ArgumentList::build(entryFor(clip, duration),
                                                   factoryControls(mp4, folder),
                                                   database,
                                                   QDateTime::currentDateTime());
            // runToEnd is evaluated before ok, so a failed clip does not stop the ones after it.
            ok = Bench::runToEnd(program, Transcoder::launchArguments(build.job)) && ok;
        }
        return ok;
    };
    // No preferences file in this home: zorvi-convert's defaults are the factory MP4 preset.
    const auto runCli = [&](int jobs, const QString &folder) {
        // The program path comes from the ZORVI_CONVERT_PROGRAM macro.
        return Bench::runToEnd(QStringLiteral(ZORVI_CONVERT_PROGRAM),
                               QStringList{QStringLiteral("-j"),
                                           QString::number(jobs),
                                           QStringLiteral("--format"),
                                           QStringLiteral("mp4"),
                                           QStringLiteral("-o"),
                                           folder}
                                       + clips);
    };

    // Rounds rotate the order of the three sides, so a machine growing busier or quieter
    // during the run weighs on all of them alike.
    double ms[3] = {0, 0, 0}; // bare, -j 1, -j 2
    double cpu[3] = {0, 0, 0};
    bool ok = true;
    QElapsedTimer clock;
    for (int round = 0; round < rounds; ++round) {
        for (int step = 0; step < 3; ++step) {
            // Round 0 runs sides 0, 1, 2; round 1 runs 1, 2, 0; round 2 runs 2, 0, 1. Sides 1 and
            // 2 are also the -j value handed to runCli.
            const int side = (step + round) % 3;
            // A fresh folder for each side and round, so outputs never collide and the file count
            // below sees only this step.
            const QString folder = dir.filePath(QStringLiteral("out%1-%2").arg(side).arg(round));
            dir.mkpath(folder);
            const double cpuBefore = Bench::childrenCpuMs();
            clock.start();
            ok = (side == 0 ? runBare(folder) : runCli(side, folder)) && ok;
            ms[side] += static_cast<double>(clock.nsecsElapsed()) / 1e6;
            // Only child processes waited for during this step add to the difference.
            cpu[side] += Bench::childrenCpuMs() - cpuBefore;
            // A step counts as failed unless its folder holds exactly one output per clip.
            ok = QDir(folder).entryList(QDir::Files).size() == count && ok;
        }
    }

    std::printf("zorvi-convert: %d clips x %d s to MP4, %d rounds, %d cores\n",
                count,
                seconds,
                rounds,
                QThread::idealThreadCount());
    std::printf("                    wall clock   ratio     CPU time   ratio\n");
    std::printf("  bare ffmpeg loop  %10.1f ms        %10.1f ms\n", ms[0], cpu[0]);
    // Each ratio divides by the bare loop's total, so values under 1 mean zorvi-convert was
    // faster.
    std::printf("  zorvi-convert -j1 %10.1f ms %6.3f  %10.1f ms %6.3f (goal: wall at most 1.02)\n",
                ms[1],
                ms[1] / ms[0],
                cpu[1],
                cpu[1] / cpu[0]);
    std::printf("  zorvi-convert -j2 %10.1f ms %6.3f  %10.1f ms %6.3f (goal: wall at most 0.75)\n",
                ms[2],
                ms[2] / ms[0],
                cpu[2],
                cpu[2] / cpu[0]);
    if (!ok)
        std::printf("  some conversions failed\n");
    return ok ? 0 : 1;
}
