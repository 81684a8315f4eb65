/*
 * Runs a ConversionPass over the rows of a FileListModel and turns its signals into row statuses,
 * per-row percentages and a bar percentage. run() takes each row's duration into m_durations, then
 * the pass reads rows by index as their turns come. entryStarted and progressChanged fill
 * m_rowPercent (rows converting now) and m_rowSeconds (seconds done, kept after a row ends), and
 * entryDone writes the outcome and final status into the model. Pausing flips every converting row
 * to paused and back.
 */
#include "ConversionQueue.h"

#include "FileListModel.h"
#include "MediumFile.h"
#include "TranscoderOutput.h"

ConversionQueue::ConversionQueue(FileListModel *model, QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_pass(this) // a member, and a child so that its runs are the queue's descendants
{
    // Matches setKeepGoing(false): each failure holds the pass until acknowledge().
    m_pass.setAlerts(ConversionPass::Alerts::EachFailure);
    // A file that would fill the disk halfway waits for the user instead.
    m_pass.setSpaceCheck(true);
    connect(&m_pass, &ConversionPass::lowSpace, this, &ConversionQueue::lowSpace);
    connect(&m_pass, &ConversionPass::entryStarted, this, [this](int row) {
        m_currentRow = row;
        m_rowPercent.insert(row, 0.0);
        // The model is a QPointer and may be gone or shorter than the pass's count; such rows are
        // skipped.
        if (m_model && row < m_model->size())
            m_model->setStatus(row, MediumFile::Converting);
        emit entryStarted(row);
        emit rowProgressChanged(row);
    });
    connect(&m_pass, &ConversionPass::progressChanged, this, [this](int row, double seconds) {
        if (!m_model || row >= m_model->size())
            return;
        const MediumFile &entry = m_model->at(row);
        const double percent
                = TranscoderOutput::progressPercent(seconds, entry.timeValue(), entry.duration());
        m_rowPercent.insert(row, percent);
        m_rowSeconds.insert(row, seconds);
        emit rowProgressChanged(row);
        // Several at once, the bar shows the whole pass; one at a time, this entry's own percent.
        emit progressChanged(m_pass.concurrency() > 1 ? passPercent() : percent);
    });
    connect(&m_pass, &ConversionPass::alertRequested, this, &ConversionQueue::alertRequested);
    connect(&m_pass,
            &ConversionPass::entryEnded,
            this,
            [this](int row, const EntryConversion::Result &result) { entryDone(row, result); });
    connect(&m_pass, &ConversionPass::passEnded, this, &ConversionQueue::passEnded);
    connect(&m_pass, &ConversionPass::pausedChanged, this, [this](bool paused) {
        // The running rows are the converting ones; a paused row goes back when continued.
        const QString &from = paused ? MediumFile::Converting : MediumFile::Paused;
        const QString &to = paused ? MediumFile::Paused : MediumFile::Converting;
        // Every row with the old status is switched, since only running rows read converting or
        // paused.
        for (int row = 0; m_model && row < m_model->size(); ++row) {
            if (m_model->at(row).status() == from)
                m_model->setStatus(row, to);
        }
        emit pausedChanged(paused);
    });
}

ConversionQueue::~ConversionQueue()
{
    // A pass cut short by the window going away says nothing to a half-destroyed owner; its
    // run is let go with the pass.
    m_pass.disconnect(this);
}

void ConversionQueue::setArgumentProvider(ArgumentProvider provider)
{
    // The `taken` predicate the pass offers is not passed on; a missing provider yields a default
    // ConversionJob.
    m_pass.setArgumentProvider([provider = std::move(provider)](const MediumFile &entry,
                                                                const PathRules::PathTaken &) {
        return provider ? provider(entry) : ConversionJob();
    });
}

void ConversionQueue::setKeepGoing(bool keepGoing)
{
    m_pass.setAlerts(keepGoing ? ConversionPass::Alerts::OneSummary
                               : ConversionPass::Alerts::EachFailure);
}

std::optional<double> ConversionQueue::rowProgress(int row) const
{
    const auto found = m_rowPercent.constFind(row);
    if (found == m_rowPercent.cend())
        return std::nullopt;
    return *found;
}

double ConversionQueue::passPercent() const
{
    // Entries of unknown duration weigh as much as the average of those known.
    double known = 0;
    int knownCount = 0;
    // Durations of 0 or less are unknown and get the average of the known ones. Example: {60, 0,
    // 120} gives average 90 and total 270; seconds done {60, 45, 0} give 105, so 38.9%.
    for (double duration : m_durations) {
        if (duration > 0) {
            known += duration;
            ++knownCount;
        }
    }
    // With no known duration there is no average and the total would be 0, so the pass reads 0.
    if (knownCount == 0)
        return 0.0;
    const double average = known / knownCount;
    double total = 0;
    double done = 0;
    for (int row = 0; row < m_durations.size(); ++row) {
        const double duration = m_durations.at(row) > 0 ? m_durations.at(row) : average;
        total += duration;
        // Seconds past a row's weight count only as the weight, so a finished row counts as fully
        // done.
        done += qBound(0.0, m_rowSeconds.value(row), duration);
    }
    return 100.0 * done / total;
}

void ConversionQueue::run()
{
    if (isRunning() || !m_model || m_model->isEmpty())
        return;
    m_currentRow = 0;
    m_rowPercent.clear();
    m_rowSeconds.clear();
    m_durations.clear();
    // A row's duration is its time value, else its duration text as clock seconds, else 0
    // (unknown).
    for (const MediumFile &entry : m_model->entries())
        m_durations.append(
                entry.timeValue() > 0
                        ? entry.timeValue()
                        : TranscoderOutput::clockSeconds(entry.duration()).value_or(0.0));
    // Each entry is read when its turn comes; the list stays fixed during a pass.
    m_pass.start(m_model->size(), [this](int row) {
        return m_model && row < m_model->size() ? m_model->at(row) : MediumFile();
    });
}

void ConversionQueue::entryDone(int row, const EntryConversion::Result &result)
{
    if (!m_model || row >= m_model->size())
        return;
    m_model->setOutcome(row,
                        result.status == MediumFile::State::Finished ? QString() : result.reason,
                        result.log,
                        result.warning);
    m_rowPercent.remove(row);
    // A finished row counts as fully done: 1e12 seconds, for a row of unknown duration, is clamped
    // to the average in passPercent().
    if (result.status == MediumFile::State::Finished && row < m_durations.size())
        m_rowSeconds.insert(row, m_durations.at(row) > 0 ? m_durations.at(row) : 1e12);
    m_model->setStatus(row, MediumFile::statusWord(result.status));
    emit rowProgressChanged(row);
    emit entryEnded(row, result.status);
    // One at a time, the bar goes back to 0 after every entry.
    emit progressChanged(m_pass.concurrency() > 1 ? passPercent() : 0.0);
}
