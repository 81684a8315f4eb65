#include "Batch.h"

#include "ArgumentList.h"
#include "ConverterDatabase.h"
#include "StartFailure.h"

#include <QDateTime>
#include <QFileInfo>

namespace {

// How long the processes get to end after a stop before they are killed.
constexpr int GraceMs = 5000;

} // namespace

Batch::Batch(const ConvertRequest &request,
             const ConverterDatabase &database,
             Reporter &reporter,
             QObject *parent)
    : QObject(parent)
    , m_request(request)
    , m_database(database)
    , m_reporter(reporter)
{
    for (const QString &given : request.files)
        m_items.append(Item{given});
    m_tally.files = static_cast<int>(m_items.size());

    m_pool.setTranscoder(request.transcoder);
    m_pool.setConcurrency(request.jobs);
    // The window's build, minus its write of the preferences: the command line never writes them.
    m_pool.setArgumentProvider([this](const MediumFile &entry, const PathRules::PathTaken &taken) {
        return ArgumentList::build(
                       entry, m_request.controls, m_database, QDateTime::currentDateTime(), taken)
                .job;
    });
    connect(&m_pool, &ConversionPool::entryStarted, this, &Batch::entryStarted);
    connect(&m_pool, &ConversionPool::entryEnded, this, &Batch::entryEnded);
    connect(&m_pool, &ConversionPool::progressChanged, this, [this](int ticket, double percent) {
        const int index = m_itemOfTicket.value(ticket, -1);
        if (index < 0)
            return;
        Item &item = m_items[index];
        item.converted = qBound(0.0, percent, 100.0) / 100.0 * qMax(0.0, item.seconds);
        m_reporter.fileProgress(item.given, percent);
        showProgress();
    });

    connect(&m_pool, &ConversionPool::durationLearned, this, [this](int ticket, double seconds) {
        const int index = m_itemOfTicket.value(ticket, -1);
        if (index >= 0)
            m_items[index].seconds = seconds;
    });

    m_grace.setSingleShot(true);
    m_grace.setInterval(GraceMs);
    connect(&m_grace, &QTimer::timeout, this, [this] {
        // Whatever has not ended by now is killed with the pool; the conversions' destructors
        // remove the partial files.
        m_done = true;
        m_tally.stopped = m_tally.files - m_tally.finished - m_tally.unsupported - m_tally.skipped;
        m_reporter.summary(m_tally, static_cast<double>(m_clock.elapsed()) / 1000.0, Interrupted);
        emit done(Interrupted);
    });
}

Batch::~Batch() = default;

void Batch::start()
{
    m_clock.start();
    showProgress();
    fill();
    finishIfDone();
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
    endUnstarted(QStringLiteral("stopped"), QStringLiteral("not started"), m_tally.stopped);
    m_pool.stop();
    m_grace.start();
    finishIfDone();
}

void Batch::fill()
{
    if (m_noTranscoder && !m_interrupted) {
        // No later file can fare better: each is said once, none is tried.
        endUnstarted(QStringLiteral("skipped"),
                     QStringLiteral("not converted: the transcoder does not run"),
                     m_tally.skipped);
        return;
    }
    // The pool holds no more than it can run: a file's entry is made when its turn is near,
    // so a list of any length costs no more than its paths.
    while (!m_interrupted && m_nextItem < m_items.size()
           && m_pool.runningCount() + m_pool.queuedCount() < m_pool.concurrency())
        addToPool(m_nextItem++);
}

void Batch::endUnstarted(const QString &status, const QString &reason, int &count)
{
    while (m_nextItem < m_items.size()) {
        Item &item = m_items[m_nextItem++];
        m_reporter.failed(item.given, status, reason);
        ++count;
        item.ended = true;
        ++m_ended;
    }
}

void Batch::addToPool(int index)
{
    // No duration yet: the conversion reads it from its own report of the input, which is
    // what a separate probe would read, without a second process per file.
    MediumFile entry;
    entry.fillName(QFileInfo(m_items.at(index).given).absoluteFilePath());
    entry.setStatus(MediumFile::Ready);
    entry.setTargetFormat(ArgumentList::suffixOf(m_request.controls.formatTitle));
    m_itemOfTicket.insert(m_pool.add(entry), index);
}

void Batch::entryStarted(int ticket, const MediumFile &)
{
    const int index = m_itemOfTicket.value(ticket, -1);
    if (index >= 0)
        m_reporter.started(m_items.at(index).given);
}

void Batch::entryEnded(int ticket, const EntryConversion::Result &result)
{
    const int index = m_itemOfTicket.take(ticket);
    const Item &item = m_items.at(index);
    if (result.status == MediumFile::State::Finished) {
        m_reporter.finished(item.given, result.outputPath, result.warning);
        ++m_tally.finished;
    } else if (result.status == MediumFile::State::Stopped) {
        m_reporter.failed(item.given,
                          QStringLiteral("stopped"),
                          result.started ? QString() : QStringLiteral("not started"));
        ++m_tally.stopped;
    } else if (!result.inputProblem.isEmpty()) {
        // What a probe would have found: no duration, unreadable, no answer.
        m_reporter.failed(item.given, QStringLiteral("skipped"), result.inputProblem);
        ++m_tally.skipped;
    } else if (result.transcoderUnusable) {
        // No fault of the file, and no later file can fare better with this transcoder.
        m_noTranscoder = true;
        const QString reason
                = result.started ? result.alertDetail
                                 : StartFailure::describe(m_request.transcoder, result.errorString);
        m_reporter.failed(item.given, QStringLiteral("skipped"), reason);
        ++m_tally.skipped;
    } else {
        QString reason = result.alertDetail.isEmpty() ? result.reason : result.alertDetail;
        if (reason.isEmpty())
            reason = QStringLiteral("ffmpeg could not convert it");
        m_reporter.failed(item.given, QStringLiteral("unsupported"), reason);
        ++m_tally.unsupported;
    }
    itemEnded(index);
}

void Batch::itemEnded(int index)
{
    Item &item = m_items[index];
    item.ended = true;
    item.converted = qMax(0.0, item.seconds);
    ++m_ended;
    showProgress();
    fill();
    finishIfDone();
}

void Batch::showProgress()
{
    // Files whose duration is not known yet weigh as much as the average of those known.
    double known = 0;
    int knownCount = 0;
    for (const Item &item : std::as_const(m_items)) {
        if (item.seconds > 0) {
            known += item.seconds;
            ++knownCount;
        }
    }
    const double average = knownCount ? known / knownCount : 1.0;
    double total = 0;
    double done = 0;
    for (const Item &item : std::as_const(m_items)) {
        const double weight = item.seconds > 0 ? item.seconds : average;
        total += weight;
        done += item.ended ? weight : qMin(item.converted, weight);
    }
    const double fraction = total > 0 ? done / total : 0.0;
    const double elapsed = static_cast<double>(m_clock.elapsed()) / 1000.0;
    const double left
            = fraction > 0.02 && elapsed > 1.0 ? elapsed * (1 - fraction) / fraction : -1.0;
    m_reporter.batchProgress(m_ended, static_cast<int>(m_items.size()), fraction * 100.0, left);
}

void Batch::finishIfDone()
{
    if (m_done || !m_pool.isIdle())
        return;
    if (!m_interrupted && m_ended < m_items.size())
        return;
    m_done = true;
    m_grace.stop();
    int exitCode = 0;
    if (m_interrupted)
        exitCode = Interrupted;
    else if (m_tally.finished < m_tally.files)
        exitCode = 1;
    m_reporter.summary(m_tally, static_cast<double>(m_clock.elapsed()) / 1000.0, exitCode);
    emit done(exitCode);
}
