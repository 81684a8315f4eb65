#pragma once

#include <QList>
#include <QString>

#include <optional>

// Where a conversion pass stands as a whole: which file of how many, the time it has taken,
// and an estimate of the time left from the media seconds still to convert and the speed
// measured so far (media seconds converted per second). It keeps no clock of its own:
// every call that depends on time is handed "now" in milliseconds, so it is exact to test.
class BatchProgress
{
public:
    // A pass over entries of these durations (seconds; 0 when unknown) starts now.
    void begin(const QList<double> &durations, qint64 now);
    void entryStarted(int row, qint64 now);
    // The converter reached this many media seconds into the entry at row.
    void progressed(int row, double seconds, qint64 now);
    // The entry ended with its status word ("finished", "unsupported", "stoped").
    void entryEnded(int row, const QString &status, qint64 now);
    void end(qint64 now);

    bool isRunning() const { return m_running; }
    int count() const { return static_cast<int>(m_entries.size()); }
    // The entry being converted, or the last one that was (0-based); -1 before the first.
    int current() const { return m_current; }
    qint64 elapsed(qint64 now) const;
    // Media seconds converted so far, and per second of the pass up to the last measurement.
    double converted() const;
    std::optional<double> speed() const;
    // Milliseconds still to go; nothing until some progress has been measured.
    std::optional<qint64> remaining(qint64 now) const;

    // "File 2 of 7 · 00:41 elapsed · about 02:10 left" (the estimate once there is one).
    QString runningText(qint64 now) const;
    // "7 files: 6 finished, 1 unsupported in 03:12": counts that are 0 are left out; files the
    // pass never reached (a stop) count as "not converted".
    QString summaryText() const;
    QString text(qint64 now) const { return m_running ? runningText(now) : summaryText(); }

    // "00:41", "12:05", "1:02:03" for a duration in milliseconds (rounded to the second).
    static QString clockText(qint64 ms);

private:
    struct Entry
    {
        double duration = 0;
        double done = 0; // media seconds converted
        QString status;  // empty until the entry ends
    };

    QList<Entry> m_entries;
    int m_current = -1;
    bool m_running = false;
    qint64 m_start = 0;
    qint64 m_end = 0;
    qint64 m_measuredAt = 0; // when converted() last moved
};
