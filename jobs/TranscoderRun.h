#pragma once

#include <QObject>
#include <QProcess>
#include <QStringList>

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
    ~TranscoderRun() override;

    void start(const QString &program, const QStringList &arguments);
    // Asks the process to end (SIGTERM, which lets ffmpeg finish its file) and returns at
    // once; the end arrives later as finished().
    void stop();
    bool isRunning() const;
    bool hasEnded() const { return m_ended; }
    bool stopRequested() const { return m_stopRequested; }
    qint64 processId() const { return m_process.processId(); }

signals:
    void chunk(const QByteArray &bytes);
    void finished(const TranscoderRun::Outcome &outcome);

private:
    void readAvailable();
    void onFinished(int exitCode, QProcess::ExitStatus status);
    void onError(QProcess::ProcessError error);

    QProcess m_process;
    bool m_ended = false;
    bool m_stopRequested = false;
};
