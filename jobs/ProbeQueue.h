#pragma once

#include "ErrorLog.h"
#include "ProbeVerdict.h"
#include "TranscoderRun.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

// The probe pass: runs the transcoder with only "-i PATH" for each chosen file, strictly one
// after another, and cuts each file's duration out of what it prints on standard error.
// Driven by the processes' signals on the event loop; it never waits.
//
// It opens no dialog and makes no list entry itself: the window hears of each duration and
// each problem through the signals below. Nothing is emitted from inside a process's own
// signal: a probe is decided there, and what follows (the report, the next probe) continues
// from a queued call. An alert is a request: the pass waits, and the next probe starts only
// once the receiver calls acknowledge().
class ProbeQueue : public QObject
{
    Q_OBJECT

public:
    // A probe that has neither printed a complete duration nor ended by then is ended and
    // reported like one that found no duration.
    static constexpr std::chrono::milliseconds DefaultTimeLimit = ProbeVerdict::TimeLimit;

    explicit ProbeQueue(QObject *parent = nullptr);
    ~ProbeQueue() override;

    // The transcoder program; empty when none was found (the pass then reports that once).
    void setTranscoder(const QString &program);
    QString transcoder() const { return m_program; }
    void setTimeLimit(std::chrono::milliseconds limit) { m_timeLimit = limit; }

    // Starts a pass over paths, abandoning any pass under way: its remaining paths are never
    // probed and late output of its processes is ignored.
    void start(const QStringList &paths);
    // Adds paths to the pass under way, after the ones still waiting, or starts a pass.
    void add(const QStringList &paths);
    // Abandons the pass under way, if any: its running probe is ended, nothing more is reported.
    void abandon();
    // Pauses the pass (a conversion takes over): the running probe is ended and its file goes
    // back to the front of the waiting ones, to be probed again on resume().
    void suspend();
    void resume();
    bool isActive() const;
    // The alert last requested was dismissed: the pass goes on.
    void acknowledge();
    // Files not probed yet in a pass under way or suspended, the one being probed included.
    QStringList waitingFiles() const;

signals:
    // A file's duration text ("00:03:25.40"); the receiver makes the list entry.
    void durationFound(const QString &path, const QString &duration);
    // Something the user must be told: a title and a message (the path already filled in).
    // The pass goes on at acknowledge().
    void alertRequested(const QString &title, const QString &message);
    // After the alert of a file that was left out: why, in plain words, for the user to read
    // again later (the alert's words are fixed).
    void problem(const QString &path, const QString &reason);
    // The last path of the pass has been handled (not emitted for an abandoned pass).
    void passEnded();

private:
    enum class Report { Duration, Destroyed, NoDuration, NoTranscoder };

    void startProbe(const QString &path);
    void readChunk(TranscoderRun *run, const QByteArray &bytes);
    void runEnded(TranscoderRun *run, const TranscoderRun::Outcome &outcome);
    // Decides the current file's probe and lets go of its process; the report follows from
    // the event loop.
    void decide(Report report, const QString &detail = {});
    void deliver();
    void requestAlert(const QString &message, std::function<void()> afterwards);
    void releaseCurrent();
    void next();
    void endPass();

    QString m_program;
    std::chrono::milliseconds m_timeLimit = DefaultTimeLimit;
    QStringList m_waiting; // the file being probed first
    QString m_standardError;
    ErrorLog m_errors;
    bool m_timedOut = false;
    QPointer<TranscoderRun> m_current;
    QTimer m_deadline;
    bool m_active = false;
    bool m_suspended = false;
    // The decided probe's report, on its way from the process's signal to the receivers;
    // a pass abandoned or suspended meanwhile drops it.
    struct Decided
    {
        Report report;
        QString path;
        QString detail;
        QString reason;
    };
    std::optional<Decided> m_decided;
    // What follows the alert that is open, run at acknowledge(); dropped with the pass.
    std::function<void()> m_afterAlert;
};
