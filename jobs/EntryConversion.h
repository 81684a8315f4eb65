#pragma once

#include "TranscoderRun.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

class MediumFile;
class OutputClaims;

// One entry's conversion: the transcoder writes to a temporary name beside the output, its
// progress is followed, and its end decides the entry: the output gets its name only after a
// clean run, anything else removes what the run wrote. Shared by every way of converting
// (one entry after another, or several at once), so the rules live here once.
//
// The end is decided inside the process's own signal and reported from a queued call, so a
// receiver of ended() may wait for the user (a modal alert) without re-entering the process.
class EntryConversion : public QObject
{
    Q_OBJECT

public:
    struct Result
    {
        QString status;           // MediumFile::Finished, Unsupported or Stopped
        bool started = false;     // false: the transcoder could not be started at all
        bool hadProgress = false; // at least one progress figure was read
        QString outputPath;       // the output, when finished
        QString errorString;      // why the transcoder could not start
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
    void ended(const EntryConversion::Result &result);

private:
    void readChunk(const QByteArray &bytes);
    void runEnded(const TranscoderRun::Outcome &outcome);
    Result judge(const TranscoderRun::Outcome &outcome);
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
    bool m_hadProgress = false;
    bool m_stopRequested = false;
    bool m_started = false;
    bool m_decided = false;
};
