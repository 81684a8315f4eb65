#pragma once

#include "TranscoderRun.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <optional>

// The probe pass: runs the transcoder with only "-i PATH" for each chosen file, strictly one
// after another, and cuts each file's duration out of what it prints on standard error.
// Driven by the processes' signals on the event loop; it never waits.
//
// It opens no dialog and makes no list entry itself: the window hears of each duration and
// each problem through the signals below. A receiver that shows a modal alert holds the pass
// until the alert is dismissed, since the next probe starts after the signal returns.
class ProbeQueue : public QObject
{
    Q_OBJECT

public:
    explicit ProbeQueue(QObject *parent = nullptr);
    ~ProbeQueue() override;

    // The transcoder program; empty when none was found (the pass then reports that once).
    void setTranscoder(const QString &program);
    QString transcoder() const { return m_program; }

    // Starts a pass over paths, abandoning any pass under way: its remaining paths are never
    // probed and late output of its processes is ignored.
    void start(const QStringList &paths);
    // Abandons the pass under way, if any (a conversion pass takes over).
    void abandon();
    bool isActive() const;

signals:
    // A file's duration text ("00:03:25.40"); the receiver makes the list entry.
    void durationFound(const QString &path, const QString &duration);
    // Something the user must be told: a title and a message (the path already filled in).
    void alert(const QString &title, const QString &message);
    // The last path of the pass has been handled (not emitted for an abandoned pass).
    void passEnded();

private:
    void startTask(const QString &path);
    void readChunk(TranscoderRun *run, const QByteArray &bytes);
    void runEnded(TranscoderRun *run, const TranscoderRun::Outcome &outcome);
    // Ends the current file's probe with its duration, or without one (nothing usable came).
    void finishCurrent(const std::optional<QString> &duration);
    void next();
    void endPass();

    QString m_program;
    QStringList m_filesOpened;
    int m_taskOrder = 0;
    int m_taskNumber = 0;
    QString m_stdErrorContext;
    QPointer<TranscoderRun> m_current;
    bool m_active = false;
    // Bumped by every start() and abandon(): a handler that let a receiver run (a modal alert)
    // checks it to learn whether its pass is still the one under way.
    quint64 m_generation = 0;
};
