/*
 * Turns one conversion pass's signals into a status-bar line. The constructor adds a label to the
 * window's status bar, starts the monotonic timer and connects to the queue's ConversionPass; each
 * handler forwards its event to the BatchProgress with the current time. A start of row 0, or any
 * start while the progress is not running, begins the progress with every model entry's duration
 * and starts the half-second refresh timer. passEnded stops the timer, ends the progress and emits
 * its summary. Time comes from the clock set by setClock when there is one, otherwise from the
 * monotonic timer.
 */
#include "BatchStatus.h"

#include "ConversionQueue.h"
#include "FileListModel.h"
#include "MediumFile.h"
#include "TranscoderOutput.h"

#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

namespace {

double secondsOf(const MediumFile &entry)
{
    // The parsed duration clock when it parses; when clockSeconds gives no value, the entry's
    // timeValue() is used instead.
    return TranscoderOutput::clockSeconds(entry.duration()).value_or(entry.timeValue());
}

} // namespace

BatchStatus::BatchStatus(QMainWindow *window, FileListModel *model, ConversionQueue *queue)
    : QObject(window)
    , m_model(model)
    , m_label(new QLabel(window))
{
    m_label->setObjectName(QStringLiteral("lbl_batch"));
    m_label->setTextFormat(Qt::PlainText);
    window->statusBar()->setObjectName(QStringLiteral("statusbar"));
    window->statusBar()->addWidget(m_label, 1);
    m_monotonic.start();
    m_refresh.setInterval(RefreshMs);
    connect(&m_refresh, &QTimer::timeout, this, &BatchStatus::refresh);
    const ConversionPass *pass = &queue->pass();
    connect(pass, &ConversionPass::entryStarted, this, &BatchStatus::entryStarted);
    connect(pass, &ConversionPass::progressChanged, this, &BatchStatus::progressChanged);
    connect(pass,
            &ConversionPass::entryEnded,
            this,
            [this](int row, const EntryConversion::Result &result) {
                entryEnded(row, result.status);
            });
    connect(pass, &ConversionPass::passEnded, this, &BatchStatus::passEnded);
    connect(pass, &ConversionPass::pausedChanged, this, [this](bool paused) {
        // Pausing and resuming are stamped with the current time and shown at once rather than at
        // the next timer tick.
        if (paused)
            m_progress.pause(now());
        else
            m_progress.resume(now());
        refresh();
    });
}

void BatchStatus::setClock(std::function<qint64()> clock)
{
    m_clock = std::move(clock);
}

qint64 BatchStatus::now() const
{
    return m_clock ? m_clock() : m_monotonic.elapsed();
}

QString BatchStatus::text() const
{
    // Before any pass has begun the progress counts no files and the label is blank.
    return m_progress.count() == 0 ? QString() : m_progress.text(now());
}

void BatchStatus::entryStarted(int row)
{
    // m_model is a QPointer: once the model has been destroyed it reads null and starts are
    // ignored.
    if (!m_model)
        return;
    // The queue reports no start of its own: its first entry starts the pass.
    if (!m_progress.isRunning() || row == 0) {
        QList<double> durations;
        for (const MediumFile &entry : m_model->entries())
            durations.append(secondsOf(entry));
        m_progress.begin(durations, now());
        m_refresh.start();
        // A message left from adding files would hide the batch line for the whole pass.
        if (auto *bar = qobject_cast<QStatusBar *>(m_label->parentWidget()))
            bar->clearMessage();
    }
    // Runs for the first entry too, right after begin, so row 0 is both the start of the pass and
    // its first file.
    m_progress.entryStarted(row, now());
    refresh();
}

void BatchStatus::progressChanged(int row, double seconds)
{
    // No refresh here: progress lines only update the numbers and the timer shows them, at most
    // twice a second.
    m_progress.progressed(row, seconds, now());
}

void BatchStatus::entryEnded(int row, MediumFile::State status)
{
    m_progress.entryEnded(row, status, now());
    refresh();
}

void BatchStatus::passEnded()
{
    m_refresh.stop();
    // A pass that ended without any entry having started leaves nothing to end or summarize, so no
    // summary is emitted.
    if (!m_progress.isRunning())
        return;
    m_progress.end(now());
    refresh();
    emit passSummarized(m_progress.summaryText());
}

void BatchStatus::refresh()
{
    m_label->setText(text());
}
