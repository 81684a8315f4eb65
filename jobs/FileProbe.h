#pragma once

#include "TranscoderRun.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

// One file's probe, on its own: the transcoder with only "-i PATH", its duration cut out of
// standard error by the same reader as the probe pass. Unlike the pass, it reports once the
// process has ended, so a caller that counts running processes never runs more than it meant.
// A probe that has not ended within the probe pass's time limit (a FIFO, a stalled mount) is
// ended and counts as unreadable, as in the pass.
class FileProbe : public QObject
{
    Q_OBJECT

public:
    enum class Verdict {
        Duration,   // a duration text such as "00:03:25.40"
        NoDuration, // readable, but "Duration: N/A" (an elementary stream, a still image)
        Unreadable, // no duration line at all
        NotStarted, // the transcoder could not be started
        Stopped,    // stop() ended it first
    };
    struct Result
    {
        Verdict verdict = Verdict::Unreadable;
        QString duration; // for Verdict::Duration
        QString reason;   // the transcoder's own last words about the file, or why it did not start
    };

    explicit FileProbe(QObject *parent = nullptr);
    ~FileProbe() override;

    void start(const QString &program, const QString &path);
    void stop();
    bool isRunning() const;
    const QString &path() const { return m_path; }

    // What a probe's standard error says is wrong with the input at path, in the words the
    // window uses for a failed file; empty when it says nothing.
    static QString complaint(const QString &path, const QString &standardError);

signals:
    void ended(const FileProbe::Result &result);

private:
    void runEnded(const TranscoderRun::Outcome &outcome);

    QPointer<TranscoderRun> m_run;
    QString m_program;
    QString m_path;
    QString m_standardError;
    QTimer m_deadline;
    bool m_timedOut = false;
};
