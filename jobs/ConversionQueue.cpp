#include "ConversionQueue.h"

#include "FileListModel.h"
#include "MediumFile.h"
#include "TranscoderOutput.h"

ConversionQueue::ConversionQueue(FileListModel *model, QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_pass(this) // a member, and a child so that its runs are the queue's descendants
{
    m_pass.setAlerts(ConversionPass::Alerts::EachFailure);
    // A file that would fill the disk halfway waits for the user instead.
    m_pass.setSpaceCheck(true);
    connect(&m_pass, &ConversionPass::lowSpace, this, &ConversionQueue::lowSpace);
    connect(&m_pass, &ConversionPass::entryStarted, this, [this](int row) {
        m_currentRow = row;
        if (m_model && row < m_model->size())
            m_model->setStatus(row, MediumFile::Converting);
        emit entryStarted(row);
    });
    connect(&m_pass, &ConversionPass::progressChanged, this, [this](int row, double seconds) {
        if (!m_model || row >= m_model->size())
            return;
        const MediumFile &entry = m_model->at(row);
        emit progressChanged(
                TranscoderOutput::progressPercent(seconds, entry.timeValue(), entry.duration()));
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

void ConversionQueue::run()
{
    if (isRunning() || !m_model || m_model->isEmpty())
        return;
    m_currentRow = 0;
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
    m_model->setStatus(row, MediumFile::statusWord(result.status));
    emit entryEnded(row, result.status);
    emit progressChanged(0.0);
}
