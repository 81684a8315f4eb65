#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

// Small helpers shared by the benchmark programs.
namespace Bench {

QString ffmpeg();
QString standIn(); // the scripted stand-in transcoder built beside the tests
// Runs a program to its end (benchmark set-up and the bare baselines); true on exit 0.
bool runToEnd(const QString &program, const QStringList &arguments);
// Resident memory of this process in kB.
long residentKb();
// Command-line "--name value" as an int, else the fallback.
int option(const QStringList &arguments, const QString &name, int fallback);

// The main thread's own CPU time, in ns.
qint64 threadCpuNs();

// Measures the longest stretch in which the event loop did not come round: a zero-interval
// timer notes the gap since its previous tick. The wall-clock gap includes time the thread
// was merely waiting for a core (the transcoders share the machine); the CPU time spent in
// the gap is what the program itself did before the loop came round again.

class LoopWatch : public QObject
{
public:
    LoopWatch();
    void start();
    void stop() { m_timer.stop(); }
    double longestGapMs() const { return m_longestNs / 1e6; }
    double longestBusyMs() const { return m_longestCpuNs / 1e6; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longestNs = 0;
    qint64 m_lastCpu = 0;
    qint64 m_longestCpuNs = 0;
};

// CPU time of every child process this program has waited for, and their children: a share
// of the machine that other users' load does not change, unlike the wall clock.
double childrenCpuMs();

} // namespace Bench
