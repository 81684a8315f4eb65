#include "ProbeQueue.h"

#include "StartFailure.h"
#include "Transcoder.h"
#include "TranscoderOutput.h"

ProbeQueue::ProbeQueue(QObject *parent)
    : QObject(parent)
{
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        if (!m_current)
            return;
        m_timedOut = true;
        decide(Report::Destroyed);
    });
}

ProbeQueue::~ProbeQueue()
{
    // Probes still running end with the queue, through the reaper: none of them may report
    // back into a queue that is going away, and none makes the caller wait.
    releaseCurrent();
}

void ProbeQueue::setTranscoder(const QString &program)
{
    m_program = program;
}

void ProbeQueue::start(const QStringList &paths)
{
    abandon();
    add(paths);
}

void ProbeQueue::add(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    m_waiting += paths;
    if (m_active || m_suspended)
        return;
    m_active = true;
    next();
}

void ProbeQueue::abandon()
{
    ++m_generation;
    m_active = false;
    m_suspended = false;
    releaseCurrent();
    m_waiting.clear();
}

void ProbeQueue::suspend()
{
    if (!m_active)
        return;
    ++m_generation;
    m_active = false;
    m_suspended = true;
    // The file being probed stays first among the waiting ones: it is probed again.
    releaseCurrent();
}

void ProbeQueue::resume()
{
    if (!m_suspended)
        return;
    m_suspended = false;
    m_active = true;
    next();
}

bool ProbeQueue::isActive() const
{
    return m_active;
}

QStringList ProbeQueue::waitingFiles() const
{
    return m_waiting;
}

void ProbeQueue::releaseCurrent()
{
    m_deadline.stop();
    m_standardError.clear();
    if (TranscoderRun *run = m_current.data()) {
        m_current = nullptr;
        run->disconnect(this);
        run->abandon();
        run->deleteLater();
    }
}

void ProbeQueue::startProbe(const QString &path)
{
    m_standardError.clear();
    m_errors.clear();
    m_errors.setPaths(path, {});
    m_timedOut = false;
    auto *run = new TranscoderRun(this);
    connect(run, &TranscoderRun::chunk, this, [this, run](const QByteArray &bytes) {
        readChunk(run, bytes);
    });
    connect(run,
            &TranscoderRun::finished,
            this,
            [this, run](const TranscoderRun::Outcome &outcome) { runEnded(run, outcome); });
    m_current = run;
    m_deadline.start(m_timeLimit);
    run->start(m_program, Transcoder::probeArguments(path));
}

void ProbeQueue::readChunk(TranscoderRun *run, const QByteArray &bytes)
{
    // Output of a probe already decided, or of an abandoned pass, changes nothing.
    if (run != m_current)
        return;
    m_errors.feed(bytes);
    m_standardError += TranscoderOutput::decodeChunk(bytes);
    if (const auto duration = TranscoderOutput::readDuration(m_standardError)) {
        decide(*duration == QLatin1String("N/A") ? Report::NoDuration : Report::Duration,
               *duration);
    }
}

void ProbeQueue::runEnded(TranscoderRun *run, const TranscoderRun::Outcome &outcome)
{
    if (run != m_current)
        return;
    if (StartFailure::cannotRun(
                outcome.started, outcome.crashed, outcome.exitCode, m_standardError)) {
        // It started but is no transcoder at work (a broken install): every file would fare
        // the same, so it is said once, like a missing one.
        decide(Report::NoTranscoder, StartFailure::describeCannotRun(m_program, m_standardError));
        return;
    }
    if (outcome.started) {
        // All of its output has been read: the entry never became complete.
        decide(Report::Destroyed);
        return;
    }
    // Without a transcoder no other path of the pass can fare better: say so once and end.
    decide(Report::NoTranscoder, StartFailure::describe(m_program, outcome.errorString));
}

void ProbeQueue::decide(Report report, const QString &detail)
{
    // Decided here, inside the process's signal; the process is let go (a probe has nothing
    // more to say once decided) and everything that may wait for the user runs later, from
    // the event loop.
    const QString path = m_waiting.isEmpty() ? QString() : m_waiting.takeFirst();
    m_errors.finish();
    QString reason;
    if (m_timedOut)
        reason = QStringLiteral("No answer within %1 seconds (a pipe, a device or a stalled "
                                "network folder?)")
                         .arg(m_timeLimit.count() / 1000.0);
    else if (report == Report::NoDuration)
        reason = QStringLiteral("The file does not say how long it is");
    else if (report == Report::Destroyed)
        reason = m_errors.reason();
    if (reason.isEmpty() && report == Report::Destroyed)
        reason = QStringLiteral("ffmpeg could not read it");
    releaseCurrent();
    const quint64 generation = m_generation;
    QMetaObject::invokeMethod(
            this,
            [this, generation, report, path, detail, reason] {
                deliver(generation, report, path, detail, reason);
            },
            Qt::QueuedConnection);
}

void ProbeQueue::deliver(quint64 generation,
                         Report report,
                         const QString &path,
                         const QString &detail,
                         const QString &reason)
{
    // A pass abandoned or suspended meanwhile has nothing more to report.
    if (generation != m_generation)
        return;
    const QPointer<ProbeQueue> self(this);
    switch (report) {
    case Report::Duration:
        emit durationFound(path, detail);
        break;
    case Report::Destroyed:
        emit alert(QStringLiteral("NOTE!"),
                   QStringLiteral("The file ") + path + QStringLiteral(" destroyed!"));
        break;
    case Report::NoDuration:
        emit alert(QStringLiteral("NOTE!"),
                   QStringLiteral("The file ") + path
                           + QStringLiteral(" has NO DURATION information!"));
        break;
    case Report::NoTranscoder:
        emit alert(QStringLiteral("NOTE!"), detail);
        if (self && generation == m_generation)
            endPass();
        return;
    }
    if (!self || generation != m_generation)
        return;
    if (!reason.isEmpty()) {
        emit problem(path, reason);
        if (!self || generation != m_generation)
            return;
    }
    next();
}

void ProbeQueue::next()
{
    if (!m_waiting.isEmpty())
        startProbe(m_waiting.first());
    else
        endPass();
}

void ProbeQueue::endPass()
{
    ++m_generation;
    m_active = false;
    m_suspended = false;
    m_waiting.clear();
    emit passEnded();
}
