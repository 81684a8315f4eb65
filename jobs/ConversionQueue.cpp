#include "ConversionQueue.h"

#include "FileListModel.h"
#include "MediumFile.h"
#include "StartFailure.h"
#include "Transcoder.h"
#include "TranscoderOutput.h"

#include <QFile>
#include <QFileInfo>

ConversionQueue::ConversionQueue(FileListModel *model, QObject *parent)
    : QObject(parent)
    , m_model(model)
{}

ConversionQueue::~ConversionQueue()
{
    // A pass cut short by the window going away: the process ends here (its destructor stops
    // it), says nothing to a half-destroyed owner, and leaves no partial file behind.
    if (TranscoderRun *run = m_task.data()) {
        run->disconnect(this);
        const bool wasStarted = run->isRunning() || run->hasEnded();
        delete run;
        if (wasStarted)
            removePartial();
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
    if (m_beRunning || !m_model || m_model->isEmpty())
        return;
    ++m_generation;
    m_beRunning = true;
    m_forceStop = false;
    m_taskOrder = 0;
    m_taskNumber = m_model->size();
    startTask2(m_taskOrder);
}

void ConversionQueue::stop()
{
    // Once the process has ended, its end is on its way and decides the entry as it is.
    if (!m_beRunning || !m_task || !m_task->isRunning())
        return;
    m_forceStop = true;
    m_task->stop();
}

bool ConversionQueue::isOutputTaken(const QString &path) const
{
    return m_claimed.contains(path) || QFileInfo::exists(path)
           || QFileInfo::exists(partialPathFor(path));
}

PathRules::PathTaken ConversionQueue::outputTakenPredicate() const
{
    return [this](const QString &path) {
        return isOutputTaken(path);
    };
}

QString ConversionQueue::partialPathFor(const QString &outputPath)
{
    return outputPath + QStringLiteral(".part");
}

void ConversionQueue::startTask2(int row)
{
    m_hasATimeOrder = false;
    m_outputPath.clear();
    m_partialPath.clear();

    // A copy: the provider may touch anything, the list included.
    const MediumFile entry = m_model->at(row);
    const QStringList stored = m_provider ? m_provider(entry) : QStringList();
    QStringList arguments = Transcoder::translateForLaunch(stored);

    // The stored form ends in "-y" and the output. The run writes to a temporary name that
    // no file holds yet, so whatever is found there afterwards is this run's own.
    if (stored.size() >= 2 && stored.at(stored.size() - 2) == QLatin1String("-y")
        && arguments.last() == stored.last()) {
        m_outputPath = stored.last();
        m_claimed.insert(m_outputPath);
        m_partialPath
                = PathRules::uniquePath(partialPathFor(m_outputPath), [](const QString &path) {
                      return QFileInfo::exists(path);
                  });
        arguments.last() = m_partialPath;
    }

    auto *run = new TranscoderRun(this);
    connect(run, &TranscoderRun::chunk, this, [this, run](const QByteArray &bytes) {
        readChunk(run, bytes);
    });
    connect(run,
            &TranscoderRun::finished,
            this,
            [this, run](const TranscoderRun::Outcome &outcome) { endAndNext(run, outcome); });
    m_task = run;

    m_model->setStatus(row, MediumFile::Converting);
    const quint64 generation = m_generation;
    const QPointer<ConversionQueue> self(this);
    emit entryStarted(row);
    if (!self || generation != m_generation || m_task != run)
        return;
    // Last: a start failure may be reported before start() returns.
    run->start(m_program, arguments);
}

void ConversionQueue::readChunk(TranscoderRun *run, const QByteArray &bytes)
{
    if (run != m_task || !m_model || m_taskOrder >= m_model->size())
        return;
    const auto progress = TranscoderOutput::getTimeOrder(TranscoderOutput::decodeChunk(bytes));
    if (!progress)
        return;
    m_hasATimeOrder = true;
    const MediumFile &entry = m_model->at(m_taskOrder);
    emit progressChanged(
            TranscoderOutput::progressPercent(*progress, entry.timeValue(), entry.duration()));
}

void ConversionQueue::endAndNext(TranscoderRun *run, const TranscoderRun::Outcome &outcome)
{
    run->deleteLater();
    if (run != m_task)
        return;
    // Decided before anyone hears of it: output that reaches the event loop while a receiver
    // shows the alert finds no current run, and stop() finds nothing to stop.
    m_task = nullptr;
    if (!m_model || m_taskOrder >= m_model->size()) {
        endPass();
        return;
    }
    const int row = m_taskOrder;
    const Verdict verdict = judge(outcome);

    const quint64 generation = m_generation;
    const QPointer<ConversionQueue> self(this);
    const auto stillOurs = [&] {
        return self && generation == m_generation && m_model;
    };
    if (!verdict.alertMessage.isEmpty()) {
        emit alert(QStringLiteral("Note!"), verdict.alertMessage);
        if (!stillOurs())
            return;
    }
    m_model->setStatus(row, verdict.status);
    emit entryEnded(row, verdict.status);
    if (!stillOurs())
        return;
    m_hasATimeOrder = false;
    emit progressChanged(0.0);
    if (!stillOurs())
        return;

    ++m_taskOrder;
    // Without a transcoder no later entry can fare better: one alert is enough, and the rest
    // of the list keeps its status for a run once the transcoder is there.
    if (!outcome.started || m_forceStop || m_taskOrder >= m_taskNumber
        || m_taskOrder >= m_model->size())
        endPass();
    else
        startTask2(m_taskOrder);
}

ConversionQueue::Verdict ConversionQueue::judge(const TranscoderRun::Outcome &outcome)
{
    const QString refused = QStringLiteral("The file ") + m_model->at(m_taskOrder).fullPath()
                            + QStringLiteral(" can not be converted.");
    if (!outcome.started)
        return {MediumFile::Unsupported,
                refused + QLatin1Char(' ')
                        + StartFailure::describe(m_program, outcome.errorString)};

    // ffmpeg may print progress and still fail, or exit 0 after being asked to stop: only a
    // clean exit of an unstopped run that left a non-empty file counts.
    const bool stopped = m_forceStop || outcome.stopRequested;
    const QFileInfo partial(m_partialPath);
    const bool wroteOutput = !m_partialPath.isEmpty() && partial.isFile() && partial.size() > 0;
    if (!stopped && !outcome.crashed && outcome.exitCode == 0 && wroteOutput && placeOutput())
        return {MediumFile::Finished, {}};

    removePartial();
    if (stopped)
        return {MediumFile::Stopped, m_hasATimeOrder ? QString() : refused};
    return {MediumFile::Unsupported, refused};
}

bool ConversionQueue::placeOutput()
{
    if (QFile::rename(m_partialPath, m_outputPath))
        return true;
    // The name was taken while the run wrote (rename never replaces a file): take a free one.
    if (!QFileInfo::exists(m_outputPath))
        return false;
    const QString freePath = PathRules::uniquePath(m_outputPath, outputTakenPredicate());
    if (!QFile::rename(m_partialPath, freePath))
        return false;
    m_claimed.insert(freePath);
    m_outputPath = freePath;
    return true;
}

void ConversionQueue::removePartial()
{
    if (!m_partialPath.isEmpty())
        QFile::remove(m_partialPath);
    m_partialPath.clear();
}

void ConversionQueue::endPass()
{
    ++m_generation;
    m_beRunning = false;
    m_forceStop = false;
    m_task = nullptr;
    emit passEnded();
}
