#pragma once

#include "ErrorLog.h"
#include "MediumFile.h"
#include "TranscoderRun.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <memory>

class OutputClaims;
class PartialFile;

// One entry's conversion: the transcoder writes to a temporary name beside the output, its
// progress is followed, and its end decides the entry: the output gets its name only after a
// clean run, anything else removes what the run wrote. Shared by every way of converting
// (one entry after another, or several at once), so the rules live here once.
//
// The end is decided inside the process's own signal and reported from a queued call, so a
// receiver of ended() may wait for the user (a modal alert) without re-entering the process.
//
// An entry that comes without a duration (not probed first) takes it from the run's own
// report of its input, which is the same "Duration:" line a probe reads: one process per file
// instead of two. The probe's verdicts hold: an input without a duration, one the transcoder
// cannot read, or one it does not answer for within the probe's time limit ends the run and
// the entry is reported with inputProblem set, the file skipped.
class EntryConversion : public QObject
{
    Q_OBJECT

public:
    struct Result
    {
        // Finished, Unsupported or Stopped.
        MediumFile::State status = MediumFile::State::Unsupported;
        bool started = false;     // false: the transcoder could not be started at all
        bool hadProgress = false; // at least one progress figure was read
        // The transcoder could not be started, or started and could not run at all: no later
        // entry can fare better.
        bool transcoderUnusable = false;
        double lastProgressSeconds = 0; // the furthest progress figure read
        QString outputPath;             // the output, when finished
        QString errorString;            // why the transcoder could not start
        // Words that say what went wrong beyond the entry's file itself (the output folder, a
        // transcoder that does not run); empty for a file the transcoder refused.
        QString alertDetail;
        QString reason;  // why it failed, in plain words (empty when not known)
        QString log;     // the last of what the transcoder said
        QString warning; // a finished output that may not be what the user expects
        // For an entry that came without a duration: why its input could not be converted
        // at all (no duration, unreadable, no answer), in the probe's words; empty otherwise.
        QString inputProblem;
    };

    // storedArguments is the stored form ("-i", input, ..., "-y", output); the output named
    // there is claimed at start().
    EntryConversion(const QString &program,
                    const QStringList &storedArguments,
                    const MediumFile &entry,
                    OutputClaims &claims,
                    QObject *parent = nullptr);
    // A run still going is let go without waiting: the reaper ends it and then removes what it
    // wrote.
    ~EntryConversion() override;

    void start();
    // Asks the transcoder to end; it is killed when it does not within the grace period.
    void stop();
    bool isRunning() const;
    const QString &outputPath() const { return m_outputPath; }

signals:
    void progressChanged(double percent); // 0 to 100
    // The run reported the input's duration, for an entry that came without one.
    void durationLearned(double seconds);
    void ended(const EntryConversion::Result &result);

private:
    void readChunk(const QByteArray &bytes);
    void learnDuration();
    void endForInput(const QString &problem);
    QString inputComplaint() const;
    void endWithoutRun(const QString &problem);
    void runEnded(const TranscoderRun::Outcome &outcome);
    Result judge(const TranscoderRun::Outcome &outcome);
    QString shortOutputWarning() const;
    bool placeOutput();
    void removePartial();

    QString m_program;
    QStringList m_storedArguments;
    int m_timeValue = 0;
    QString m_duration;
    OutputClaims &m_claims;
    QPointer<TranscoderRun> m_run;
    QString m_outputPath;
    QString m_partialPath;
    // Shared with the cleanup of a run let go before its end.
    std::shared_ptr<PartialFile> m_partial;
    bool m_hadProgress = false;
    double m_lastProgressSeconds = 0;
    bool m_sawBanner = false;
    bool m_emptyOutputReported = false;
    QString m_tail; // the last of what the run printed, for the words of a failure
    ErrorLog m_errors;
    bool m_stopRequested = false;
    bool m_started = false;
    bool m_decided = false;
    bool m_learnsDuration = false;
    bool m_durationRead = false;
    QTimer m_inputDeadline;
    QString m_inputProblem;
};
