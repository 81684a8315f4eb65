/*
 * Helpers for timing benchmark runs: running a child process to its end, reading this process's
 * resident memory from /proc, reading integer options, and sampling thread and child-process CPU
 * time. LoopWatch pairs a zero-interval timer with a wall clock and the thread's CPU clock.
 * start() resets both baselines before the first tick.
 */
#include "BenchSupport.h"

#include <QFile>
#include <QProcess>

#include <ctime>
#include <sys/resource.h>

namespace Bench {

bool runToEnd(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    // Standard error stays piped and is drained after the process ends.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, arguments);
    // Waits at most 600000 ms, that is ten minutes, and gives false on timeout.
    if (!process.waitForFinished(600000))
        return false;
    process.readAllStandardError();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

int option(const QStringList &arguments, const QString &name, int fallback)
{
    const qsizetype at = arguments.indexOf(name);
    // A name given last, with no value after it, gives the fallback, as does a value that is not a
    // number.
    if (at < 0 || at + 1 >= arguments.size())
        return fallback;
    bool ok = false;
    const int value = arguments.at(at + 1).toInt(&ok);
    return ok ? value : fallback;
}

qint64 threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    // For example, 2 s and 500 ns give 2000000500.
    return static_cast<qint64>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

LoopWatch::LoopWatch()
{
    m_timer.setInterval(0);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
        const qint64 now = m_clock.nsecsElapsed();
        const qint64 cpu = threadCpuNs();
        // The first tick measures from the moment start() began the clock, because m_last is reset
        // to 0.
        m_longestNs = qMax(m_longestNs, now - m_last);
        m_longestCpuNs = qMax(m_longestCpuNs, cpu - m_lastCpu);
        m_last = now;
        m_lastCpu = cpu;
    });
}

void LoopWatch::start()
{
    m_clock.start();
    m_last = 0;
    m_longestNs = 0;
    m_lastCpu = threadCpuNs();
    m_longestCpuNs = 0;
    m_timer.start();
}

double childrenCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto ms = [](const timeval &t) {
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
    };
    // User plus system time, so 1 s and 250000 µs give 1250 ms.
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

} // namespace Bench
