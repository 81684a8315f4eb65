#include "ProbeQueue.h"

#include "StartFailure.h"
#include "Transcoder.h"
#include "TranscoderOutput.h"

ProbeQueue::ProbeQueue(QObject *parent)
    : QObject(parent)
{}

ProbeQueue::~ProbeQueue()
{
    // Probes still running belong to this queue and end with it; none of them may report
    // back into a queue that is going away.
    const auto runs = findChildren<TranscoderRun *>(QString(), Qt::FindDirectChildrenOnly);
    for (TranscoderRun *run : runs) {
        run->disconnect(this);
        delete run;
    }
}

void ProbeQueue::setTranscoder(const QString &program)
{
    m_program = program;
}

void ProbeQueue::start(const QStringList &paths)
{
    abandon();
    m_filesOpened = paths;
    m_taskOrder = 0;
    m_taskNumber = static_cast<int>(paths.size());
    m_active = true;
    next();
}

void ProbeQueue::abandon()
{
    ++m_generation;
    m_active = false;
    // The running probe is not stopped: it is left to end by itself and freed then.
    m_current = nullptr;
    m_filesOpened.clear();
    m_stdErrorContext.clear();
}

bool ProbeQueue::isActive() const
{
    return m_active;
}

void ProbeQueue::startTask(const QString &path)
{
    m_stdErrorContext.clear();
    auto *run = new TranscoderRun(this);
    connect(run, &TranscoderRun::chunk, this, [this, run](const QByteArray &bytes) {
        readChunk(run, bytes);
    });
    connect(run,
            &TranscoderRun::finished,
            this,
            [this, run](const TranscoderRun::Outcome &outcome) { runEnded(run, outcome); });
    m_current = run;
    run->start(m_program, Transcoder::translateForLaunch({QStringLiteral("-i"), path}));
}

void ProbeQueue::readChunk(TranscoderRun *run, const QByteArray &bytes)
{
    // Output of a probe already decided, or of an abandoned pass, changes nothing.
    if (run != m_current)
        return;
    m_stdErrorContext += TranscoderOutput::decodeChunk(bytes);
    if (const auto duration = TranscoderOutput::getDuration(m_stdErrorContext))
        finishCurrent(duration);
}

void ProbeQueue::runEnded(TranscoderRun *run, const TranscoderRun::Outcome &outcome)
{
    // Every probe process is freed once it has ended, whichever pass it belonged to.
    run->deleteLater();
    if (run != m_current)
        return;
    if (outcome.started) {
        // All of its output has been read: the entry never became complete.
        finishCurrent(std::nullopt);
        return;
    }
    // Without a transcoder no other path of the pass can fare better: say so once and end.
    m_current = nullptr;
    const quint64 generation = m_generation;
    const QPointer<ProbeQueue> self(this);
    emit alert(QStringLiteral("NOTE!"), StartFailure::describe(m_program, outcome.errorString));
    if (!self || generation != m_generation)
        return;
    endPass();
}

void ProbeQueue::finishCurrent(const std::optional<QString> &duration)
{
    const QString path = m_filesOpened.value(m_taskOrder);
    // The probe is decided before anyone hears of it, so output that reaches the event loop
    // while a receiver shows an alert finds no current probe to act on.
    m_current = nullptr;
    m_stdErrorContext.clear();
    ++m_taskOrder;

    const quint64 generation = m_generation;
    const QPointer<ProbeQueue> self(this);
    if (!duration)
        emit alert(QStringLiteral("NOTE!"),
                   QStringLiteral("The file ") + path + QStringLiteral(" destroyed!"));
    else if (*duration == QLatin1String("N/A"))
        emit alert(QStringLiteral("NOTE!"),
                   QStringLiteral("The file ") + path
                           + QStringLiteral(" has NO DURATION information!"));
    else
        emit durationFound(path, *duration);
    if (!self || generation != m_generation)
        return;
    next();
}

void ProbeQueue::next()
{
    if (m_taskOrder < m_taskNumber)
        startTask(m_filesOpened.at(m_taskOrder));
    else
        endPass();
}

void ProbeQueue::endPass()
{
    m_active = false;
    m_filesOpened.clear();
    emit passEnded();
}
