#include "ConversionPass.h"

#include "PathRules.h"
#include "TranscoderOutput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QThread>

#include <cmath>

#include <utility>

ConversionPass::ConversionPass(QObject *parent)
    : QObject(parent)
{}

ConversionPass::~ConversionPass()
{
    const auto runs = std::exchange(m_runs, {});
    for (const Run &run : runs) {
        if (EntryConversion *conversion = run.conversion.data()) {
            conversion->disconnect(this);
            delete conversion;
        }
    }
}

void ConversionPass::setConcurrency(int count)
{
    m_concurrency = count > 0 ? count : qMax(1, QThread::idealThreadCount());
    fill();
}

void ConversionPass::start(int count, EntrySource source)
{
    if (m_active || count <= 0 || !source)
        return;
    m_source = std::move(source);
    m_count = count;
    m_next = 0;
    m_active = true;
    m_stopRequested = false;
    m_noMoreStarts = false;
    m_spaceChecked = -1;
    m_failures.clear();
    m_ended.clear();
    m_alerted.reset();
    m_awaiting = Awaiting::Nothing;
    fill();
    endPassIfDone();
}

void ConversionPass::stop()
{
    if (!m_active)
        return;
    // The runs hear the stop once continued (TranscoderRun does that); a pass paused between
    // two entries has nothing running and simply ends.
    const bool wasPaused = std::exchange(m_paused, false);
    if (wasPaused)
        emit pausedChanged(false);
    // Once every run has ended, their ends are on their way and decide the entries as they
    // are; with none in flight there is nothing to stop.
    if (m_runs.isEmpty()) {
        if (wasPaused) {
            m_stopRequested = true;
            endPassIfDone();
        }
        return;
    }
    m_stopRequested = true;
    const auto runs = m_runs;
    for (const Run &run : runs) {
        if (run.conversion)
            run.conversion->stop();
    }
}

void ConversionPass::pause()
{
    if (!m_active || m_paused || m_stopRequested)
        return;
    m_paused = true;
    for (const Run &run : std::as_const(m_runs)) {
        if (run.conversion)
            run.conversion->pause();
    }
    emit pausedChanged(true);
}

void ConversionPass::resume()
{
    if (!m_paused)
        return;
    m_paused = false;
    const auto runs = m_runs;
    for (const Run &run : runs) {
        if (run.conversion)
            run.conversion->resume();
    }
    emit pausedChanged(false);
    fill();
    endPassIfDone();
}

void ConversionPass::hold()
{
    m_held = true;
}

void ConversionPass::release()
{
    m_held = false;
    fill();
}

void ConversionPass::acknowledge()
{
    switch (std::exchange(m_awaiting, Awaiting::Nothing)) {
    case Awaiting::Nothing:
        return;
    case Awaiting::Entry:
        if (m_alerted)
            finishEntry(*std::exchange(m_alerted, std::nullopt));
        deliver();
        return;
    case Awaiting::Summary:
        finishPass();
        return;
    }
}

void ConversionPass::fill()
{
    // startEntry() emits; a receiver that releases or acknowledges must not start a second
    // loop here.
    if (m_filling)
        return;
    m_filling = true;
    while (m_active && !m_held && !m_paused && !m_stopRequested && !m_noMoreStarts
           && m_awaiting == Awaiting::Nothing && m_ended.isEmpty() && m_next < m_count
           && m_runs.size() < m_concurrency)
        startEntry(m_next++);
    m_filling = false;
}

void ConversionPass::startEntry(int index)
{
    // A copy, with the settings and the free names of this moment.
    const MediumFile entry = m_source(index);
    const ConversionJob job
            = m_provider ? m_provider(entry, m_claims.predicate()) : ConversionJob();
    if (job.alreadyDone || job.refusal) {
        endWithoutRun(index, entry.fullPath(), job);
        return;
    }
    if (lacksSpace(index, entry, job)) {
        // Its turn comes again at resume().
        m_next = index;
        return;
    }
    // A kept folder structure names folders below the output folder that may not exist yet;
    // one that cannot be made fails the run with the transcoder's own words.
    if (job.makeFolder)
        QDir().mkpath(QFileInfo(job.outputPath).absolutePath());
    auto *conversion = new EntryConversion(m_program, job, entry, m_claims, this);
    connect(conversion, &EntryConversion::progressChanged, this, [this, index](double seconds) {
        emit progressChanged(index, seconds);
    });
    connect(conversion, &EntryConversion::durationLearned, this, [this, index](double seconds) {
        emit durationLearned(index, seconds);
    });
    connect(conversion,
            &EntryConversion::ended,
            this,
            [this, index](const EntryConversion::Result &result) { runEnded(index, result); });
    m_runs.insert(index, {conversion, entry.fullPath(), job.trashSource});
    emit entryStarted(index);
    conversion->start();
}

qint64 ConversionPass::expectedSize(const ConversionJob &job, double seconds)
{
    constexpr qint64 Least = 100LL * 1000 * 1000;
    const double kilobits
            = job.audio.bitRate.toDouble() + (job.video ? job.video->bitRate.toDouble() : 0.0);
    const double bytes = qMax(0.0, seconds) * kilobits * 1000.0 / 8.0 * 1.1;
    return qMax<qint64>(Least, std::llround(bytes));
}

bool ConversionPass::lacksSpace(int index, const MediumFile &entry, const ConversionJob &job)
{
    if (!m_spaceCheck || job.outputPath.isEmpty() || std::exchange(m_spaceChecked, -1) == index)
        return false;
    const QString folder = PathRules::deletingLastPathComponent(job.outputPath);
    const qint64 available
            = m_freeSpace ? m_freeSpace(folder) : QStorageInfo(folder).bytesAvailable();
    const double seconds
            = TranscoderOutput::clockSeconds(entry.duration()).value_or(entry.timeValue());
    const qint64 needed = expectedSize(job, seconds);
    // A folder whose space cannot be read (-1) is not held against the entry.
    if (available < 0 || available >= needed)
        return false;
    m_spaceChecked = index;
    m_paused = true;
    emit pausedChanged(true);
    emit lowSpace(folder, needed, available);
    return true;
}

void ConversionPass::runEnded(int index, const EntryConversion::Result &result)
{
    // Reached from the event loop, after the process's own signal has returned.
    const Run run = m_runs.take(index);
    if (run.conversion)
        run.conversion->deleteLater();
    EntryConversion::Result ended = result;
    // Only a source whose output is there and holds something; never a plain delete.
    if (run.trashSource && result.status == MediumFile::State::Finished
        && QFileInfo(result.outputPath).size() > 0 && !QFile::moveToTrash(run.path)) {
        const QString warning
                = QStringLiteral("The source could not be moved to the trash; it is still at ")
                  + run.path;
        ended.warning
                = ended.warning.isEmpty() ? warning : ended.warning + QLatin1Char(' ') + warning;
    }
    m_ended.append({index, run.path, ended, EntryVerdict::of(ended, run.path)});
    deliver();
}

void ConversionPass::endWithoutRun(int index, const QString &path, const ConversionJob &job)
{
    EntryConversion::Result result;
    if (job.refusal) {
        result.status = MediumFile::State::Unsupported;
        result.cause = EntryConversion::Cause::Folder;
        result.reason = *job.refusal;
    } else {
        result.status = MediumFile::State::Finished;
        result.outputPath = job.outputPath;
        result.warning = job.alreadyDone.value_or(QString());
    }
    // Held in m_runs until then, so the pass neither ends nor starts past it meanwhile.
    m_runs.insert(index, {nullptr, path, false});
    emit entryStarted(index);
    QMetaObject::invokeMethod(
            this, [this, index, result] { runEnded(index, result); }, Qt::QueuedConnection);
}

void ConversionPass::deliver()
{
    while (m_awaiting == Awaiting::Nothing && !m_ended.isEmpty()) {
        Ended ended = m_ended.takeFirst();
        if (ended.verdict.endsPass)
            m_noMoreStarts = true;
        if (!ended.verdict.alert.isEmpty() && m_alerts == Alerts::EachFailure) {
            // The alert comes before the entry is handed on; acknowledge() hands it on, and
            // may do so before alertRequested returns.
            const QString message = ended.verdict.alert;
            m_alerted = std::move(ended);
            m_awaiting = Awaiting::Entry;
            emit alertRequested(QStringLiteral("Note!"), message);
            return;
        }
        if (!ended.verdict.alert.isEmpty() && m_alerts == Alerts::OneSummary) {
            m_failures.append(ended.result.reason.isEmpty()
                                      ? ended.path
                                      : ended.path + QStringLiteral(": ") + ended.result.reason);
        }
        finishEntry(ended);
    }
    if (m_awaiting != Awaiting::Nothing)
        return;
    fill();
    endPassIfDone();
}

void ConversionPass::finishEntry(const Ended &ended)
{
    emit entryEnded(ended.index, ended.result, ended.verdict);
}

void ConversionPass::endPassIfDone()
{
    if (!m_active || m_awaiting != Awaiting::Nothing || !m_runs.isEmpty() || !m_ended.isEmpty())
        return;
    // A held pass waits for its release.
    if (m_next < m_count && !m_stopRequested && !m_noMoreStarts)
        return;
    if (!m_failures.isEmpty()) {
        const QString summary = failureSummary();
        m_failures.clear();
        m_awaiting = Awaiting::Summary;
        emit alertRequested(QStringLiteral("Note!"), summary);
        return;
    }
    finishPass();
}

void ConversionPass::finishPass()
{
    m_active = false;
    m_stopRequested = false;
    if (std::exchange(m_paused, false))
        emit pausedChanged(false);
    emit passEnded();
}

QString ConversionPass::failureSummary() const
{
    return QStringLiteral("%1 of %2 files could not be converted:\n")
                   .arg(m_failures.size())
                   .arg(m_count)
           + m_failures.join(QLatin1Char('\n'));
}
