#pragma once

#include "ConversionJob.h"
#include "ErrorLog.h"
#include "MediumFile.h"
#include "ProbeVerdict.h"
#include "TranscoderRun.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <optional>

class OutputClaims;
class PartialFile;

// One entry's conversion: the transcoder writes to a temporary name beside the output, its
// progress is followed, and its end decides the entry: the output gets its name only after a
// clean run, anything else removes what the run wrote. Shared by every way of converting
// (one entry after another, or several at once), so the rules live here once.
//
// The end is decided inside the process's own signal and reported from a queued call, so a
// receiver of ended() never runs inside the process's signal.
//
// An entry that comes without a duration (not probed first) takes it from the run's own
// report of its input, which is the same "Duration:" line a probe reads: one process per file
// instead of two. The probe's verdicts hold: an input without a duration, one the transcoder
// cannot read, or one it does not answer for within the probe's time limit ends the run and
// the entry is reported with the cause Input, the file skipped.
class EntryConversion : public QObject
{
    Q_OBJECT

public:
    // Why an entry did not finish, beyond its words.
    enum class Cause {
        File,       // the transcoder refused the file or failed on it (or the user stopped it)
        Input,      // its input cannot be converted at all: no duration, unreadable, no answer
        Folder,     // the output folder cannot take the file: no fault of the file
        Transcoder, // the transcoder could not start or cannot run: no later entry can fare better
    };

    struct Result
    {
        // Finished, Unsupported or Stopped.
        MediumFile::State status = MediumFile::State::Unsupported;
        Cause cause = Cause::File;
        bool started = false;     // false: the transcoder could not be started at all
        bool hadProgress = false; // at least one progress figure was read
        QString outputPath;       // the output, when finished
        // Why it did not finish, in plain words (empty when not known); for a cause beyond the
        // file, what is wrong there.
        QString reason;
        QString log;     // the last of what the transcoder said
        QString warning; // a finished output that may not be what the user expects
    };

    // The job's output is claimed at start(); the run writes to a temporary name beside it.
    EntryConversion(const QString &program,
                    const ConversionJob &job,
                    const MediumFile &entry,
                    OutputClaims &claims,
                    QObject *parent = nullptr);
    // A run still going is let go without waiting: the reaper ends it and then removes what it
    // wrote.
    ~EntryConversion() override;

    void start();
    // Asks the transcoder to end; it is killed when it does not within the grace period.
    void stop();
    // Freezes the transcoder and lets it go on; the time the input has to answer in stands
    // still meanwhile.
    void pause();
    void resume();
    bool isRunning() const;
    const QString &outputPath() const { return m_outputPath; }

signals:
    // Media seconds converted so far, as the transcoder last said.
    void progressChanged(double seconds);
    // The run reported the input's duration, for an entry that came without one.
    void durationLearned(double seconds);
    void ended(const EntryConversion::Result &result);

private:
    void readChunk(const QByteArray &bytes);
    void learnDuration();
    void endForInput(ProbeVerdict::Problem problem);
    QString inputComplaint() const;
    void endWithoutRun(const QString &problem);
    void runEnded(const TranscoderRun::Outcome &outcome);
    Result judge(const TranscoderRun::Outcome &outcome);
    bool wroteMedia() const;
    QString shortOutputWarning() const;
    bool placeOutput();
    void removePartial();

    QString m_program;
    ConversionJob m_job;
    int m_timeValue = 0;
    QString m_duration;
    OutputClaims &m_claims;
    QPointer<TranscoderRun> m_run;
    QString m_outputPath;
    QString m_partialPath;
    // Shared with the cleanup of a run let go before its end.
    std::shared_ptr<PartialFile> m_partial;
    bool m_hadProgress = false;
    double m_lastProgressSeconds = 0; // the furthest complete figure: the verdict's measure
    bool m_emptyOutputReported = false;
    QString m_tail; // the last of what the run printed, for the words of a failure
    ErrorLog m_errors;
    bool m_stopRequested = false;
    bool m_started = false;
    bool m_decided = false;
    bool m_learnsDuration = false;
    bool m_durationRead = false;
    QTimer m_inputDeadline;
    int m_deadlineLeft = -1; // while paused: what the input deadline had left, -1 for none
    std::optional<ProbeVerdict::Problem> m_inputProblem;
};
