#include "FileProbe.h"

#include "ErrorLog.h"
#include "ProbeQueue.h"

#include "StartFailure.h"
#include "Transcoder.h"
#include "TranscoderOutput.h"

#include <QStringList>

namespace {

// A probe's output is a couple of kilobytes; a runaway one is cut so memory stays bounded.
constexpr qsizetype KeptOutput = 64 * 1024;

} // namespace

FileProbe::FileProbe(QObject *parent)
    : QObject(parent)
{
    m_deadline.setSingleShot(true);
    m_deadline.setInterval(ProbeQueue::DefaultTimeLimit);
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        m_timedOut = true;
        if (m_run)
            m_run->stop();
    });
}

FileProbe::~FileProbe()
{
    if (TranscoderRun *run = m_run.data()) {
        run->disconnect(this);
        delete run;
    }
}

void FileProbe::start(const QString &program, const QString &path)
{
    if (m_run)
        return;
    m_program = program;
    m_path = path;
    m_standardError.clear();
    auto *run = new TranscoderRun(this);
    connect(run, &TranscoderRun::chunk, this, [this](const QByteArray &bytes) {
        if (m_standardError.size() < KeptOutput)
            m_standardError += TranscoderOutput::decodeChunk(bytes);
    });
    connect(run, &TranscoderRun::finished, this, &FileProbe::runEnded);
    m_run = run;
    m_timedOut = false;
    m_deadline.start();
    run->start(program, Transcoder::translateForLaunch({QStringLiteral("-i"), path}));
}

void FileProbe::stop()
{
    if (m_run)
        m_run->stop();
}

bool FileProbe::isRunning() const
{
    return m_run && !m_run->hasEnded();
}

QString FileProbe::complaint(const QString &path, const QString &standardError)
{
    // The words the window gives a failed file, else the last line that is an error at all.
    ErrorLog log;
    log.setPaths(path, {});
    log.feed(standardError.toLatin1());
    log.finish();
    QString words = log.reason();
    if (words.isEmpty() && !log.lines().isEmpty())
        words = log.lines().constLast().trimmed();
    // ffmpeg names the file before its complaint; the caller names it already.
    const QString prefix = path + QStringLiteral(": ");
    return words.startsWith(prefix) ? words.mid(prefix.size()) : words;
}

void FileProbe::runEnded(const TranscoderRun::Outcome &outcome)
{
    if (TranscoderRun *run = m_run.data())
        run->deleteLater();
    m_run = nullptr;
    m_deadline.stop();

    Result result;
    if (!outcome.started) {
        result.verdict = Verdict::NotStarted;
        result.reason = StartFailure::describe(m_program, outcome.errorString);
    } else if (!m_timedOut && !outcome.stopRequested
               && StartFailure::cannotRun(
                       outcome.started, outcome.crashed, outcome.exitCode, m_standardError)) {
        // Started, but no transcoder at work (a broken install): every file would fare alike.
        result.verdict = Verdict::NotStarted;
        result.reason = StartFailure::describeCannotRun(m_program, m_standardError);
    } else if (const auto duration = TranscoderOutput::readDuration(m_standardError)) {
        // The same reading as the probe pass: a duration, or "N/A" for none.
        if (*duration == QLatin1String("N/A")) {
            result.verdict = Verdict::NoDuration;
            result.reason = QStringLiteral("no duration information");
        } else {
            result.verdict = Verdict::Duration;
            result.duration = *duration;
        }
    } else if (m_timedOut) {
        result.verdict = Verdict::Unreadable;
        result.reason = QStringLiteral("no answer from ffmpeg within %1 s")
                                .arg(ProbeQueue::DefaultTimeLimit.count() / 1000);
    } else if (outcome.stopRequested) {
        result.verdict = Verdict::Stopped;
    } else {
        result.verdict = Verdict::Unreadable;
        result.reason = complaint(m_path, m_standardError);
        if (result.reason.isEmpty())
            result.reason = QStringLiteral("unreadable");
    }
    m_standardError.clear();
    emit ended(result);
}
