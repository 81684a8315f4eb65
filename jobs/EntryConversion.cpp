#include "EntryConversion.h"

#include "MediumFile.h"
#include "OutputClaims.h"
#include "OutputFolder.h"
#include "PartialFile.h"
#include "PathRules.h"
#include "StartFailure.h"
#include "Transcoder.h"
#include "TranscoderOutput.h"

#include <QFileInfo>

EntryConversion::EntryConversion(const QString &program,
                                 const ConversionJob &job,
                                 const MediumFile &entry,
                                 OutputClaims &claims,
                                 QObject *parent)
    : QObject(parent)
    , m_program(program)
    , m_job(job)
    , m_timeValue(entry.timeValue())
    , m_duration(entry.duration())
    , m_claims(claims)
    , m_run(new TranscoderRun(this))
    , m_learnsDuration(entry.duration().isEmpty())
{
    connect(m_run, &TranscoderRun::chunk, this, &EntryConversion::readChunk);
    connect(m_run, &TranscoderRun::finished, this, &EntryConversion::runEnded);
    // A FIFO or a stalled mount never answers; the probe pass gives up on those after its
    // time limit, and so does a run that stands in for the probe.
    m_inputDeadline.setSingleShot(true);
    m_inputDeadline.setInterval(ProbeVerdict::TimeLimit);
    connect(&m_inputDeadline, &QTimer::timeout, this, [this] {
        endForInput(ProbeVerdict::Problem::NoAnswer);
    });
}

EntryConversion::~EntryConversion()
{
    if (TranscoderRun *run = m_run.data()) {
        run->disconnect(this);
        // The lock goes with the file: held until the process ended and the file is gone.
        std::shared_ptr<PartialFile> partial = m_partial;
        run->abandon([partial] {
            if (partial)
                partial->remove();
        });
        delete run;
    }
}

void EntryConversion::start()
{
    // The run writes to a temporary name that no file holds yet, so whatever is found there
    // afterwards is this run's own.
    ConversionJob launched = m_job;
    if (!m_job.outputPath.isEmpty()) {
        m_outputPath = m_job.outputPath;
        m_claims.claim(m_outputPath);
        // The folder can vanish or lose its permissions during a pass: that is no fault of
        // the entry's file, and the user hears what it is.
        const QString problem
                = OutputFolder::prepare(PathRules::deletingLastPathComponent(m_outputPath));
        if (!problem.isEmpty()) {
            endWithoutRun(problem);
            return;
        }
        // What a writer that died left here goes now; a living one's stays.
        PartialFile::removeAbandoned(PathRules::deletingLastPathComponent(m_outputPath));
        m_partial = std::make_shared<PartialFile>();
        const QString claimProblem = m_partial->claim(m_outputPath);
        if (!claimProblem.isEmpty()) {
            endWithoutRun(claimProblem);
            return;
        }
        m_partialPath = m_partial->path();
        launched.outputPath = m_partialPath;
    }
    m_errors.setPaths(m_job.inputPath, m_partialPath);

    m_started = true;
    if (m_learnsDuration)
        m_inputDeadline.start();
    m_run->start(m_program, Transcoder::launchArguments(launched));
}

void EntryConversion::stop()
{
    if (!m_run || !m_run->isRunning())
        return;
    m_stopRequested = true;
    m_run->stop();
}

void EntryConversion::pause()
{
    if (!m_run || !m_run->isRunning() || m_run->isPaused())
        return;
    m_run->pause();
    if (m_run->isPaused() && m_inputDeadline.isActive()) {
        m_deadlineLeft = m_inputDeadline.remainingTime();
        m_inputDeadline.stop();
    }
}

void EntryConversion::resume()
{
    if (!m_run)
        return;
    m_run->resume();
    if (m_deadlineLeft >= 0 && !m_decided)
        m_inputDeadline.start(qMax(0, m_deadlineLeft));
    m_deadlineLeft = -1;
}

bool EntryConversion::isRunning() const
{
    return m_started && !m_decided;
}

void EntryConversion::endWithoutRun(const QString &problem)
{
    m_decided = true;
    Result result;
    result.status = MediumFile::State::Unsupported;
    result.cause = Cause::Folder;
    result.started = true;
    result.reason = problem;
    QMetaObject::invokeMethod(
            this, [this, result] { emit ended(result); }, Qt::QueuedConnection);
}

void EntryConversion::readChunk(const QByteArray &bytes)
{
    if (m_decided)
        return;
    m_errors.feed(bytes);
    const QString text = TranscoderOutput::decodeChunk(bytes);
    // Enough of the end of the output to find its last words; the banner comes first.
    constexpr qsizetype TailLength = 16 * 1024;
    m_tail += text;
    if (m_tail.contains(QLatin1String("Output file is empty, nothing was encoded")))
        m_emptyOutputReported = true;
    if (m_tail.size() > TailLength)
        m_tail.remove(0, m_tail.size() - TailLength);
    if (m_learnsDuration && !m_durationRead && !m_inputProblem)
        learnDuration();
    // The verdict reads whole figures only, from the output so far: a chunk may end inside
    // "time=00:00:0" (or inside "time="), which the chunk's own reading takes as 0 or misses.
    // A chunk can hold several progress lines (a short, fast run, or a busy machine reading
    // late); no figure can begin further back than the newest chunk and a line's start.
    if (const auto seconds
        = TranscoderOutput::furthestCompleteTime(m_tail, m_tail.size() - text.size() - 32))
        m_lastProgressSeconds = qMax(m_lastProgressSeconds, *seconds);
    const auto progress = TranscoderOutput::readProgress(text);
    if (!progress)
        return;
    m_hadProgress = true;
    emit progressChanged(progress->seconds);
}

void EntryConversion::learnDuration()
{
    // The input's section comes before anything is encoded, and "Duration:" is its first such
    // word: the output's section has none.
    const auto duration = TranscoderOutput::readDuration(m_tail);
    if (!duration)
        return;
    m_inputDeadline.stop();
    m_durationRead = true;
    if (*duration == QLatin1String("N/A")) {
        endForInput(ProbeVerdict::Problem::NoDuration);
        return;
    }
    MediumFile timed;
    timed.fillTime(*duration);
    m_duration = timed.duration();
    m_timeValue = timed.timeValue();
    emit durationLearned(TranscoderOutput::clockSeconds(m_duration).value_or(0.0));
}

void EntryConversion::endForInput(ProbeVerdict::Problem problem)
{
    if (m_decided || m_inputProblem)
        return;
    m_inputDeadline.stop();
    m_inputProblem = problem;
    if (m_run)
        m_run->stop();
}

QString EntryConversion::inputComplaint() const
{
    // The words a failed file gets, else the last line that is an error at all.
    QString words = m_errors.reason();
    if (words.isEmpty() && !m_errors.lines().isEmpty())
        words = m_errors.lines().constLast().trimmed();
    if (words.isEmpty())
        return ProbeVerdict::reason(ProbeVerdict::Problem::Unreadable);
    // ffmpeg names the file before its complaint; whoever shows the reason names it already.
    const QString &input = m_job.inputPath;
    const QString prefix = input + QStringLiteral(": ");
    if (!input.isEmpty() && words.startsWith(prefix))
        words = words.mid(prefix.size());
    return ProbeVerdict::reason(ProbeVerdict::Problem::Unreadable, words);
}

void EntryConversion::runEnded(const TranscoderRun::Outcome &outcome)
{
    if (m_decided)
        return;
    // Decided here, files placed or removed at once; the news travels through the event loop.
    m_decided = true;
    m_inputDeadline.stop();
    m_errors.finish();
    const Result result = judge(outcome);
    QMetaObject::invokeMethod(
            this, [this, result] { emit ended(result); }, Qt::QueuedConnection);
}

EntryConversion::Result EntryConversion::judge(const TranscoderRun::Outcome &outcome)
{
    Result result;
    result.started = outcome.started;
    result.hadProgress = m_hadProgress;
    result.log = m_errors.text();
    if (!outcome.started) {
        result.status = MediumFile::State::Unsupported;
        result.cause = Cause::Transcoder;
        result.reason = StartFailure::describe(m_program, outcome.errorString);
        return result;
    }
    // Ended by this object for what its input is: no fault of the transcoder, no user's stop.
    if (m_inputProblem) {
        removePartial();
        result.status = MediumFile::State::Unsupported;
        result.cause = Cause::Input;
        result.reason = ProbeVerdict::reason(*m_inputProblem);
        return result;
    }
    const bool stopped = m_stopRequested || outcome.stopRequested;
    if (!stopped
        && StartFailure::cannotRun(outcome.started, outcome.crashed, outcome.exitCode, m_tail)) {
        removePartial();
        result.status = MediumFile::State::Unsupported;
        result.cause = Cause::Transcoder;
        result.reason = StartFailure::describeCannotRun(m_program, m_tail);
        return result;
    }
    // The run ended before it told the input's duration: the transcoder could not read it.
    if (!stopped && m_learnsDuration && !m_durationRead) {
        removePartial();
        result.status = MediumFile::State::Unsupported;
        result.cause = Cause::Input;
        result.reason = inputComplaint();
        return result;
    }
    // ffmpeg may print progress and still fail, or exit 0 after being asked to stop, or exit
    // 0 having encoded nothing (an input that is only headers): only a clean exit of an
    // unstopped run that wrote media and left a non-empty file counts.
    const QFileInfo partial(m_partialPath);
    const bool wroteOutput = !m_partialPath.isEmpty() && partial.isFile() && partial.size() > 0;
    const bool madeMedia = !m_emptyOutputReported && wroteMedia();
    const bool exitedCleanly = !stopped && !outcome.crashed && outcome.exitCode == 0;
    if (exitedCleanly && wroteOutput && madeMedia && placeOutput()) {
        result.status = MediumFile::State::Finished;
        result.outputPath = m_outputPath;
        result.warning = shortOutputWarning();
        return result;
    }
    removePartial();
    result.status = stopped ? MediumFile::State::Stopped : MediumFile::State::Unsupported;
    result.reason = m_errors.reason();
    if (result.reason.isEmpty() && stopped)
        result.reason = QStringLiteral("Stopped by the user");
    else if (result.reason.isEmpty() && exitedCleanly && !madeMedia)
        result.reason = FailureReasons::nothingConverted();
    return result;
}

bool EntryConversion::wroteMedia() const
{
    // What the run wrote is in its closing statistics: a single frame or a few samples end
    // at a progress time of 0 and are media all the same. A run that ends without them (a
    // transcoder that does not print them) is judged by how far its progress got.
    if (const auto statistics = TranscoderOutput::readFinalStatistics(m_tail))
        return statistics->wroteMedia();
    return m_lastProgressSeconds > 0;
}

QString EntryConversion::shortOutputWarning() const
{
    // ffmpeg can exit 0 having converted less than the input announced (a damaged file, a
    // header that lies). Small shortfalls are ordinary (the last frames, rounding).
    const auto announced = TranscoderOutput::clockSeconds(m_duration);
    if (!announced)
        return {};
    const double missing = *announced - m_lastProgressSeconds;
    if (missing <= 2.0 || missing <= 0.05 * *announced)
        return {};
    return QStringLiteral("output is %1 s of %2 s; the input may be damaged")
            .arg(m_lastProgressSeconds, 0, 'f', 1)
            .arg(*announced, 0, 'f', 1);
}

bool EntryConversion::placeOutput()
{
    // The name may have been taken while the run wrote, by this process or another one: the
    // output then gets the next free name, and never replaces a file.
    const QString placed = m_partial->publish(m_outputPath, m_claims.predicate());
    if (placed.isEmpty())
        return false;
    m_claims.claim(placed);
    m_outputPath = placed;
    return true;
}

void EntryConversion::removePartial()
{
    if (m_partial)
        m_partial->remove();
}
