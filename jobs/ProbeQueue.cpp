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
    m_decided.reset();
    m_afterAlert = nullptr;
    m_active = false;
    m_suspended = false;
    releaseCurrent();
    m_waiting.clear();
}

void ProbeQueue::suspend()
{
    if (!m_active)
        return;
    m_decided.reset();
    m_afterAlert = nullptr;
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

void ProbeQueue::acknowledge()
{
    if (const auto afterwards = std::exchange(m_afterAlert, nullptr))
        afterwards();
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
        reason = ProbeVerdict::reason(ProbeVerdict::Problem::NoAnswer, {}, m_timeLimit);
    else if (report == Report::NoDuration)
        reason = ProbeVerdict::reason(ProbeVerdict::Problem::NoDuration);
    else if (report == Report::Destroyed)
        reason = ProbeVerdict::reason(ProbeVerdict::Problem::Unreadable, m_errors.reason());
    releaseCurrent();
    m_decided = Decided{report, path, detail, reason};
    QMetaObject::invokeMethod(this, &ProbeQueue::deliver, Qt::QueuedConnection);
}

void ProbeQueue::deliver()
{
    // A pass abandoned or suspended meanwhile has nothing more to report.
    if (!m_decided)
        return;
    const Decided decided = *std::exchange(m_decided, std::nullopt);
    const auto reportProblem = [this, decided] {
        if (!decided.reason.isEmpty())
            emit problem(decided.path, decided.reason);
        next();
    };
    switch (decided.report) {
    case Report::Duration:
        emit durationFound(decided.path, decided.detail);
        next();
        return;
    case Report::Destroyed:
        requestAlert(QStringLiteral("The file ") + decided.path + QStringLiteral(" destroyed!"),
                     reportProblem);
        return;
    case Report::NoDuration:
        requestAlert(QStringLiteral("The file ") + decided.path
                             + QStringLiteral(" has NO DURATION information!"),
                     reportProblem);
        return;
    case Report::NoTranscoder:
        // Without a transcoder no other path of the pass can fare better: said once, the end.
        requestAlert(decided.detail, [this] { endPass(); });
        return;
    }
}

void ProbeQueue::requestAlert(const QString &message, std::function<void()> afterwards)
{
    m_afterAlert = std::move(afterwards);
    emit alertRequested(QStringLiteral("NOTE!"), message);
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
    m_decided.reset();
    m_afterAlert = nullptr;
    m_active = false;
    m_suspended = false;
    m_waiting.clear();
    emit passEnded();
}
