#pragma once

#include "MediumFile.h"

#include <QList>
#include <QString>

#include <optional>

// Where a conversion pass stands as a whole: which file of how many, the time it has taken,
// and an estimate of the time left from the media seconds still to convert and the speed
// measured so far (media seconds converted per second), whether one file converts at a time
// or several. It keeps no clock of its own: every call that depends on time is handed "now"
// in milliseconds, so it is exact to test. The window's status line and zorvi-convert's
// live line and summary both read it.
class BatchProgress
{
public:
    // How the end-of-pass line words its counts.
    struct Wording
    {
        bool saysNoneFinished;  // "0 finished" is said rather than left out
        const char *notReached; // the files the pass never reached
    };
    // "7 files: 6 finished, 1 unsupported in 03:12"; files never reached are "not converted".
    static const Wording WindowWording;
    // "3 files: 0 finished, 1 skipped, 2 stopped in 00:04": every file has its line, and one
    // still unended when the batch gave up waiting was stopped.
    static const Wording CommandLineWording;

    struct Counts
    {
        int files = 0;
        int finished = 0;
        int unsupported = 0;
        int skipped = 0;
        int stopped = 0;
        int notReached = 0; // not ended
    };

    // A pass over entries of these durations (seconds; 0 when unknown) starts now.
    void begin(const QList<double> &durations, qint64 now);
    // An entry that came without a duration learned it.
    void setDuration(int row, double seconds);
    void entryStarted(int row, qint64 now);
    // The converter reached this many media seconds into the entry at row.
    void progressed(int row, double seconds, qint64 now);
    // The entry ended with this status; skipped: left out with no fault found in a run of it.
    void entryEnded(int row, MediumFile::State status, qint64 now, bool skipped = false);
    void end(qint64 now);
    // Time between pause and resume counts for nothing: neither elapsed, nor in the speed, nor
    // in the countdown of the time left.
    void pause(qint64 now);
    void resume(qint64 now);
    bool isPaused() const { return m_pausedAt.has_value(); }

    bool isRunning() const { return m_running; }
    int count() const { return static_cast<int>(m_entries.size()); }
    // The entry being converted, or the last one that was (0-based); -1 before the first.
    int current() const { return m_current; }
    qint64 elapsed(qint64 now) const;
    int endedCount() const;
    // The entry's duration in seconds; 0 while unknown.
    double durationOf(int row) const
    {
        return row >= 0 && row < count() ? m_entries.at(row).duration : 0.0;
    }
    // Media seconds converted so far, and per second of the pass up to the last measurement.
    double converted() const;
    // How much of the pass's media is converted, 0 to 1; an entry of unknown duration weighs
    // as much as the average of those known.
    double fraction() const;
    std::optional<double> speed() const;
    // Milliseconds still to go; nothing until some progress has been measured.
    std::optional<qint64> remaining(qint64 now) const;

    // "File 2 of 7 · 00:41 elapsed · about 02:10 left" (the estimate once there is one);
    // "Files 2–3 of 7 · …" while several entries convert at once.
    QString runningText(qint64 now) const;
    Counts counts() const;
    // "7 files: 6 finished, 1 unsupported in 03:12": counts that are 0 are left out.
    QString summaryText(const Wording &wording = WindowWording) const;
    QString text(qint64 now) const { return m_running ? runningText(now) : summaryText(); }

    // "00:41", "12:05", "1:02:03" for a duration in milliseconds (rounded to the second).
    static QString clockText(qint64 ms);

private:
    struct Entry
    {
        double duration = 0;
        double done = 0;                         // media seconds converted
        std::optional<MediumFile::State> status; // none until the entry ends
        bool skipped = false;
        bool started = false;
    };

    // What an entry counts for in the estimate and the fraction.
    double weight(const Entry &entry) const;
    // The pass's own clock: milliseconds since begin() that were not paused.
    qint64 active(qint64 now) const;

    QList<Entry> m_entries;
    int m_current = -1;
    bool m_running = false;
    qint64 m_start = 0;
    qint64 m_end = 0;
    qint64 m_measuredAt = 0; // when converted() last moved, on the pass's own clock
    qint64 m_pausedFor = 0;  // paused milliseconds before the current pause
    std::optional<qint64> m_pausedAt;
};
