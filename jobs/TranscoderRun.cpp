#include "TranscoderRun.h"

#include "ProcessReaper.h"

#include <csignal>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <utility>

TranscoderRun::TranscoderRun(QObject *parent)
    : QObject(parent)
    , m_process(new QProcess)
{
    m_process->setStandardInputFile(QProcess::nullDevice());
    m_process->setStandardOutputFile(QProcess::nullDevice());
    // Recorded before the fork: the child compares it with its parent once it has asked to hear
    // of that parent's death.
    const pid_t starter = ::getpid();
    m_process->setChildProcessModifier([starter] {
        // The transcoder takes every core it can get; a lower priority leaves the window
        // enough to stay smooth, and costs the conversion nothing on an otherwise idle machine.
        ::setpriority(PRIO_PROCESS, 0, 10);
        // However this program ends (SIGKILL, a crash, the OOM killer), its transcoders end
        // with it: SIGTERM lets ffmpeg close its file, which the next batch then removes. The
        // signal comes when the thread that started the process ends, and every run is
        // started from the main thread. A parent gone before the request took effect is
        // caught by the check after it.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != starter)
            ::_exit(127);
    });
    connect(m_process, &QProcess::readyReadStandardError, this, &TranscoderRun::readAvailable);
    connect(m_process, &QProcess::finished, this, &TranscoderRun::onFinished);
    connect(m_process, &QProcess::errorOccurred, this, &TranscoderRun::onError);
    // A process that ignores SIGTERM (or is stuck in the kernel on a FIFO) still ends.
    m_killTimer.setSingleShot(true);
    m_killTimer.setInterval(ProcessReaper::GracePeriod);
    connect(&m_killTimer, &QTimer::timeout, this, [this] {
        if (m_process)
            m_process->kill();
    });
}

TranscoderRun::~TranscoderRun()
{
    // Nothing may outlive the window that started it, and closing it must not wait either.
    abandon();
}

void TranscoderRun::abandon(std::function<void()> cleanup)
{
    m_killTimer.stop();
    resume();
    QProcess *process = std::exchange(m_process, nullptr);
    if (!process) {
        if (cleanup)
            cleanup();
        return;
    }
    // The signals are cut first, so an owner that let go hears nothing of this end.
    process->disconnect(this);
    ProcessReaper::reap(process, std::move(cleanup));
}

void TranscoderRun::start(const QString &program, const QStringList &arguments)
{
    if (program.isEmpty()) {
        // QProcess would report this too, but only after a trip through the event loop with
        // an unhelpful message.
        m_ended = true;
        Outcome outcome;
        outcome.errorString = QStringLiteral("no transcoder program was found");
        QMetaObject::invokeMethod(
                this, [this, outcome] { emit finished(outcome); }, Qt::QueuedConnection);
        return;
    }
    if (m_process)
        m_process->start(program, arguments, QIODevice::ReadOnly);
}

void TranscoderRun::stop()
{
    if (!isRunning())
        return;
    m_stopRequested = true;
    resume();
    m_process->terminate();
    if (!m_killTimer.isActive())
        m_killTimer.start();
}

void TranscoderRun::pause()
{
    if (m_paused || !isRunning() || m_stopRequested)
        return;
    const qint64 pid = m_process->processId();
    if (pid > 0 && ::kill(static_cast<pid_t>(pid), SIGSTOP) == 0)
        m_paused = true;
}

void TranscoderRun::resume()
{
    if (!std::exchange(m_paused, false) || !m_process)
        return;
    const qint64 pid = m_process->processId();
    if (pid > 0)
        ::kill(static_cast<pid_t>(pid), SIGCONT);
}

bool TranscoderRun::isRunning() const
{
    return m_process && m_process->state() != QProcess::NotRunning;
}

void TranscoderRun::readAvailable()
{
    if (!m_process)
        return;
    const QByteArray bytes = m_process->readAllStandardError();
    if (!bytes.isEmpty())
        emit chunk(bytes);
}

void TranscoderRun::onFinished(int exitCode, QProcess::ExitStatus status)
{
    if (m_ended)
        return;
    // Whatever the process wrote last is examined before its end is judged.
    readAvailable();
    // Whoever heard the last words may have let go of the process already.
    if (!m_process)
        return;
    m_killTimer.stop();
    m_ended = true;
    Outcome outcome;
    outcome.started = true;
    outcome.crashed = status == QProcess::CrashExit;
    outcome.exitCode = exitCode;
    outcome.stopRequested = m_stopRequested;
    if (outcome.crashed)
        outcome.errorString = m_process->errorString();
    emit finished(outcome);
}

void TranscoderRun::onError(QProcess::ProcessError error)
{
    // A crash also brings finished(), which reports it; only a failed start comes alone.
    if (error != QProcess::FailedToStart || m_ended)
        return;
    m_ended = true;
    m_killTimer.stop();
    Outcome outcome;
    outcome.errorString = m_process->errorString();
    outcome.stopRequested = m_stopRequested;
    emit finished(outcome);
}
