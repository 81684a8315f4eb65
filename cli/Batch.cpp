#include "Batch.h"

#include "ArgumentList.h"
#include "ConverterDatabase.h"
#include "ProcessReaper.h"
#include "TranscoderOutput.h"

#include <QDateTime>
#include <QFileInfo>

Batch::Batch(const ConvertRequest &request,
             const ConverterDatabase &database,
             Reporter &reporter,
             QObject *parent)
    : QObject(parent)
    , m_request(request)
    , m_database(database)
    , m_reporter(reporter)
{
    m_clock.start();
    QList<double> durations;
    durations.fill(0.0, m_request.files.size());
    m_progress.begin(durations, now());

    m_pass.setTranscoder(request.transcoder);
    m_pass.setConcurrency(request.jobs);
    // The window's build, minus its write of the preferences: the command line never writes them.
    m_pass.setArgumentProvider([this](const MediumFile &entry, const PathRules::PathTaken &taken) {
        return ArgumentList::build(
                       entry, m_request.controls, m_database, QDateTime::currentDateTime(), taken)
                .job;
    });
    connect(&m_pass, &ConversionPass::entryStarted, this, [this](int index) {
        m_progress.entryStarted(index, now());
        m_reporter.started(m_request.files.at(index));
    });
    connect(&m_pass, &ConversionPass::durationLearned, this, [this](int index, double seconds) {
        m_progress.setDuration(index, seconds);
    });
    connect(&m_pass, &ConversionPass::progressChanged, this, [this](int index, double seconds) {
        m_progress.progressed(index, seconds, now());
        m_reporter.fileProgress(
                m_request.files.at(index),
                TranscoderOutput::progressPercent(seconds, m_progress.durationOf(index)));
        showProgress();
    });
    connect(&m_pass,
            &ConversionPass::entryEnded,
            this,
            [this](int index, const EntryConversion::Result &result, const EntryVerdict &verdict) {
                entryEnded(index, verdict, result.outputPath, result.warning);
            });
    connect(&m_pass, &ConversionPass::passEnded, this, [this] {
        if (m_interrupted)
            finish(Interrupted);
        else
            finish(m_progress.counts().finished < m_progress.count() ? 1 : 0);
    });

    // The runs' own stop ladder kills a process one grace period after asking it to end; a
    // process still there after two is left to the reaper's exit, and the batch ends anyway.
    m_grace.setSingleShot(true);
    m_grace.setInterval(2 * ProcessReaper::GracePeriod);
    connect(&m_grace, &QTimer::timeout, this, [this] { finish(Interrupted); });
}

Batch::~Batch() = default;

void Batch::start()
{
    // A signal before the start has given every file its line already.
    if (m_done)
        return;
    showProgress();
    // No duration yet: each conversion reads it from its own report of the input, which is
    // what a separate probe would read, without a second process per file. A file's entry is
    // made when its turn comes, so a list of any length costs no more than its paths.
    m_pass.start(static_cast<int>(m_request.files.size()), [this](int index) {
        MediumFile entry;
        entry.fillName(QFileInfo(m_request.files.at(index)).absoluteFilePath());
        entry.setRoot(m_request.roots.value(index));
        entry.setStatus(MediumFile::Ready);
        entry.setTargetFormat(ArgumentList::suffixOf(m_request.controls.formatTitle));
        return entry;
    });
    if (!m_pass.isRunning())
        finish(0);
}

void Batch::interrupt()
{
    if (m_interrupted) {
        // A second signal: no more waiting.
        if (m_grace.isActive()) {
            m_grace.setInterval(0);
            m_grace.start();
        }
        return;
    }
    m_interrupted = true;
    // Every file gets its line: those never begun are stopped too.
    endUnstarted(MediumFile::State::Stopped, false, QStringLiteral("not started"));
    m_pass.stop();
    if (m_pass.isRunning())
        m_grace.start();
    else
        finish(Interrupted);
}

void Batch::pause()
{
    if (m_done || m_interrupted || !m_pass.isRunning())
        return;
    m_pass.pause();
    m_progress.pause(now());
}

void Batch::resume()
{
    m_pass.resume();
    m_progress.resume(now());
}

void Batch::endUnstarted(MediumFile::State status, bool skipped, const QString &reason)
{
    if (m_unstartedFrom >= 0)
        return;
    m_unstartedFrom = m_pass.isRunning() ? m_pass.nextIndex() : m_progress.endedCount();
    for (int index = m_unstartedFrom; index < m_request.files.size(); ++index) {
        EntryVerdict verdict;
        verdict.status = status;
        verdict.skipped = skipped;
        verdict.reason = reason;
        entryEnded(index, verdict, {}, {});
    }
}

void Batch::entryEnded(int index,
                       const EntryVerdict &verdict,
                       const QString &output,
                       const QString &warning)
{
    const QString &given = m_request.files.at(index);
    if (verdict.status == MediumFile::State::Finished)
        m_reporter.finished(given, output, warning);
    else
        m_reporter.failed(given, verdict.word(), verdict.reason);
    m_progress.entryEnded(index, verdict.status, now(), verdict.skipped);
    // No later file can fare better: each is said once, none is tried.
    if (verdict.endsPass && !m_interrupted)
        endUnstarted(MediumFile::State::Unsupported,
                     true,
                     QStringLiteral("not converted: the transcoder does not run"));
    showProgress();
}

void Batch::showProgress()
{
    const std::optional<qint64> left = m_progress.remaining(now());
    m_reporter.batchProgress(m_progress.endedCount(),
                             m_progress.count(),
                             m_progress.fraction() * 100.0,
                             left ? static_cast<double>(*left) / 1000.0 : -1.0);
}

void Batch::finish(int exitCode)
{
    if (m_done)
        return;
    m_done = true;
    m_grace.stop();
    // Whatever has not ended by now is killed with the pass; the conversions' destructors
    // remove the partial files.
    m_progress.end(now());
    m_reporter.summary(m_progress, exitCode);
    emit done(exitCode);
}
