#pragma once

#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QTimer>

#include <functional>

// One transcoder process: standard error handed on chunk by chunk as it arrives, then
// exactly one outcome. Standard input is the null device and standard output is dropped, so
// the child never waits on a terminal and never fills a pipe nobody reads.
//
// The arguments are passed as given; callers translate them first (Transcoder).
class TranscoderRun : public QObject
{
    Q_OBJECT

public:
    struct Outcome
    {
        bool started = false; // false: the program could not be started at all
        bool crashed = false; // ended by a signal (a stop included)
        int exitCode = -1;
        bool stopRequested = false; // stop() was called before the end
        QString errorString;        // why it could not start, or what ended it
    };

    explicit TranscoderRun(QObject *parent = nullptr);
    // A process still running is handed to the reaper, which ends it without blocking.
    ~TranscoderRun() override;

    void start(const QString &program, const QStringList &arguments);
    // Asks the process to end (SIGTERM, which lets ffmpeg finish its file) and returns at
    // once; one that is still running after the reaper's grace period is killed. The end
    // arrives later as finished().
    void stop();
    // Freezes the process (SIGSTOP) and lets it go on (SIGCONT). A stop, or letting go,
    // continues it first, so that it can hear SIGTERM.
    void pause();
    void resume();
    bool isPaused() const { return m_paused; }
    // Lets go of the process without waiting for it: nothing more is reported, the reaper
    // ends it, and cleanup runs once it has ended (at once when it is not running).
    void abandon(std::function<void()> cleanup = {});
    bool isRunning() const;
    bool hasEnded() const { return m_ended; }
    bool stopRequested() const { return m_stopRequested; }
    qint64 processId() const { return m_process ? m_process->processId() : 0; }

signals:
    void chunk(const QByteArray &bytes);
    void finished(const TranscoderRun::Outcome &outcome);

private:
    void readAvailable();
    void onFinished(int exitCode, QProcess::ExitStatus status);
    void onError(QProcess::ProcessError error);

    QProcess *m_process; // owned until abandoned
    QTimer m_killTimer;
    bool m_ended = false;
    bool m_stopRequested = false;
    bool m_paused = false;
};
