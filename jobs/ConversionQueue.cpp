#include "ConversionQueue.h"

#include "FileListModel.h"
#include "MediumFile.h"
#include "StartFailure.h"

ConversionQueue::ConversionQueue(FileListModel *model, QObject *parent)
    : QObject(parent)
    , m_model(model)
{}

ConversionQueue::~ConversionQueue()
{
    // A pass cut short by the window going away: the entry's run is let go (the reaper ends
    // the process and removes its partial file) and says nothing to a half-destroyed owner.
    if (EntryConversion *task = m_current.data()) {
        task->disconnect(this);
        delete task;
    }
}

void ConversionQueue::setTranscoder(const QString &program)
{
    m_program = program;
}

void ConversionQueue::setArgumentProvider(ArgumentProvider provider)
{
    m_provider = std::move(provider);
}

void ConversionQueue::run()
{
    if (m_running || !m_model || m_model->isEmpty())
        return;
    ++m_generation;
    m_running = true;
    m_stopRequested = false;
    m_failures.clear();
    m_currentRow = 0;
    m_entryCount = m_model->size();
    startEntry(m_currentRow);
}

void ConversionQueue::stop()
{
    // Once the process has ended, its end is on its way and decides the entry as it is;
    // between two entries there is nothing to stop.
    if (!m_running || !m_current || !m_current->isRunning())
        return;
    m_stopRequested = true;
    m_current->stop();
}

void ConversionQueue::hold()
{
    m_held = true;
}

void ConversionQueue::release()
{
    m_held = false;
    if (!m_entryDue)
        return;
    m_entryDue = false;
    if (m_running)
        startEntry(m_currentRow);
}

void ConversionQueue::startEntry(int row)
{
    if (m_held) {
        m_entryDue = true;
        return;
    }
    // A copy: the provider may touch anything, the list included.
    const MediumFile entry = m_model->at(row);
    const ConversionJob job = m_provider ? m_provider(entry) : ConversionJob();

    auto *task = new EntryConversion(m_program, job, entry, m_claims, this);
    connect(task, &EntryConversion::progressChanged, this, &ConversionQueue::progressChanged);
    connect(task, &EntryConversion::ended, this, &ConversionQueue::entryDone);
    m_current = task;

    m_model->setStatus(row, MediumFile::Converting);
    const quint64 generation = m_generation;
    const QPointer<ConversionQueue> self(this);
    emit entryStarted(row);
    if (!self || generation != m_generation || m_current != task)
        return;
    task->start();
}

void ConversionQueue::entryDone(const EntryConversion::Result &result)
{
    // Reached from the event loop, after the process's own signal has returned.
    EntryConversion *task = qobject_cast<EntryConversion *>(sender());
    if (task != m_current)
        return;
    m_current = nullptr;
    task->deleteLater();
    if (!m_model || m_currentRow >= m_model->size()) {
        endPass();
        return;
    }
    const int row = m_currentRow;

    const quint64 generation = m_generation;
    const QPointer<ConversionQueue> self(this);
    const auto stillOurs = [&] {
        return self && generation == m_generation && m_model;
    };
    const QString message = alertFor(result);
    if (!message.isEmpty() && m_keepGoing) {
        const QString &path = m_model->at(row).fullPath();
        m_failures.append(result.reason.isEmpty() ? path
                                                  : path + QStringLiteral(": ") + result.reason);
    } else if (!message.isEmpty()) {
        emit alert(QStringLiteral("Note!"), message);
        if (!stillOurs())
            return;
    }
    m_model->setOutcome(row,
                        result.status == MediumFile::State::Finished ? QString() : result.reason,
                        result.log,
                        result.warning);
    const QString &word = MediumFile::statusWord(result.status);
    m_model->setStatus(row, word);
    emit entryEnded(row, word);
    if (!stillOurs())
        return;
    emit progressChanged(0.0);
    if (!stillOurs())
        return;

    ++m_currentRow;
    // Without a transcoder no later entry can fare better: one alert is enough, and the rest
    // of the list keeps its status for a run once the transcoder is there.
    if (result.transcoderUnusable || m_stopRequested || m_currentRow >= m_entryCount
        || m_currentRow >= m_model->size())
        endPass();
    else
        startEntry(m_currentRow);
}

QString ConversionQueue::alertFor(const EntryConversion::Result &result) const
{
    const QString refused = QStringLiteral("The file ") + m_model->at(m_currentRow).fullPath()
                            + QStringLiteral(" can not be converted.");
    if (!result.started)
        return refused + QLatin1Char(' ') + StartFailure::describe(m_program, result.errorString);
    if (!result.alertDetail.isEmpty())
        return refused + QLatin1Char(' ') + result.alertDetail;
    if (result.status == MediumFile::State::Finished)
        return {};
    // A stop after progress is what the user asked for; one before any progress may hide a
    // file that could not be read at all.
    if (result.status == MediumFile::State::Stopped && result.hadProgress)
        return {};
    return refused;
}

QString ConversionQueue::failureSummary() const
{
    return QStringLiteral("%1 of %2 files could not be converted:\n")
                   .arg(m_failures.size())
                   .arg(m_entryCount)
           + m_failures.join(QLatin1Char('\n'));
}

void ConversionQueue::endPass()
{
    if (!m_failures.isEmpty()) {
        const QString summary = failureSummary();
        m_failures.clear();
        const QPointer<ConversionQueue> self(this);
        const quint64 generation = m_generation;
        emit alert(QStringLiteral("Note!"), summary);
        if (!self || generation != m_generation)
            return;
    }
    ++m_generation;
    m_running = false;
    m_stopRequested = false;
    m_entryDue = false;
    if (EntryConversion *task = m_current.data()) {
        m_current = nullptr;
        task->disconnect(this);
        task->deleteLater();
    }
    emit passEnded();
}
