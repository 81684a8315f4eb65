/*
 * Keeps each entry's duration, converted media seconds and end status for one pass, and derives
 * from them the fraction, speed, time left and the running and summary lines. Every time-dependent
 * call takes "now" and turns it into the pass's own clock through active(), which takes the paused
 * time out of the span since begin(). begin() must come first. progressed() and entryEnded() move
 * m_measuredAt, on which speed() and remaining() rest. end() freezes the clock at m_end, which
 * summaryText() reads.
 */
#include "BatchProgress.h"

#include "MediumFile.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

// The command-line notReached word is "stopped", so add() in summaryText() merges unended files
// into the stopped count as one part.
const BatchProgress::Wording BatchProgress::WindowWording{false, "not converted"};
const BatchProgress::Wording BatchProgress::CommandLineWording{true, "stopped"};

void BatchProgress::begin(const QList<double> &durations, qint64 now)
{
    m_entries.clear();
    for (double duration : durations)
        m_entries.append({qMax(0.0, duration), 0.0, std::nullopt, false});
    m_current = -1;
    m_running = true;
    m_start = now;
    m_end = now;
    m_pausedFor = 0;
    m_pausedAt.reset();
    m_measuredAt = 0;
}

qint64 BatchProgress::active(qint64 now) const
{
    // While paused the clock stands at the pause, and after end() at m_end; e.g. start 1000, now
    // 9000, 2000 paused gives 6000.
    const qint64 at = m_running ? (m_pausedAt ? *m_pausedAt : now) : m_end;
    return qMax<qint64>(0, at - m_start - m_pausedFor);
}

void BatchProgress::pause(qint64 now)
{
    if (m_running && !m_pausedAt)
        m_pausedAt = now;
}

void BatchProgress::resume(qint64 now)
{
    if (!m_pausedAt)
        return;
    // Clamped so that a "now" earlier than the pause never adds negative time.
    m_pausedFor += qMax<qint64>(0, now - *m_pausedAt);
    m_pausedAt.reset();
}

void BatchProgress::setDuration(int row, double seconds)
{
    if (row >= 0 && row < count())
        m_entries[row].duration = qMax(0.0, seconds);
}

void BatchProgress::entryStarted(int row, qint64 now)
{
    Q_UNUSED(now)
    if (row >= 0 && row < count()) {
        m_current = row;
        m_entries[row].started = true;
    }
}

void BatchProgress::progressed(int row, double seconds, qint64 now)
{
    // An entry that has already ended ignores any late progress lines.
    if (!m_running || row < 0 || row >= count() || m_entries.at(row).status)
        return;
    Entry &entry = m_entries[row];
    // A header can promise less than the file holds; the entry never counts for more.
    const double done
            = entry.duration > 0 ? qBound(0.0, seconds, entry.duration) : qMax(0.0, seconds);
    // An unchanged figure leaves m_measuredAt alone, so remaining() keeps counting down from the
    // last real movement.
    if (done == entry.done)
        return;
    entry.done = done;
    m_measuredAt = active(now);
}

void BatchProgress::entryEnded(int row, MediumFile::State status, qint64 now, bool skipped)
{
    if (row < 0 || row >= count())
        return;
    Entry &entry = m_entries[row];
    entry.status = status;
    entry.skipped = skipped;
    // A finished file was converted whole, whatever the last progress line said; a failed or
    // stopped one counts for what it got through.
    if (status == MediumFile::State::Finished && entry.done != entry.duration) {
        entry.done = entry.duration;
        m_measuredAt = active(now);
    }
}

void BatchProgress::end(qint64 now)
{
    if (!m_running)
        return;
    // An open pause is folded into m_pausedFor before the clock is frozen.
    resume(now);
    m_running = false;
    m_end = now;
}

qint64 BatchProgress::elapsed(qint64 now) const
{
    return active(now);
}

int BatchProgress::endedCount() const
{
    return static_cast<int>(std::count_if(m_entries.cbegin(), m_entries.cend(), [](const Entry &e) {
        return e.status.has_value();
    }));
}

double BatchProgress::weight(const Entry &entry) const
{
    if (entry.duration > 0)
        return entry.duration;
    double known = 0;
    int knownCount = 0;
    for (const Entry &other : m_entries) {
        if (other.duration > 0) {
            known += other.duration;
            ++knownCount;
        }
    }
    // E.g. known durations 60 and 120 give an unknown entry a weight of 90; with none known every
    // entry weighs 1, so the fraction counts files.
    return knownCount ? known / knownCount : 1.0;
}

double BatchProgress::fraction() const
{
    double total = 0;
    double done = 0;
    for (const Entry &entry : m_entries) {
        const double weight = this->weight(entry);
        total += weight;
        // An ended entry counts its full weight whatever it got through, so failed entries still
        // let the fraction reach 1.
        done += entry.status ? weight : qMin(entry.done, weight);
    }
    return total > 0 ? done / total : 0.0;
}

double BatchProgress::converted() const
{
    double sum = 0;
    for (const Entry &entry : m_entries)
        sum += entry.done;
    return sum;
}

std::optional<double> BatchProgress::speed() const
{
    const qint64 took = m_measuredAt;
    const double done = converted();
    if (took <= 0 || done <= 0)
        return std::nullopt;
    // E.g. 30 media seconds measured at 15000 ms gives 2.0 per second.
    return done / (took / 1000.0);
}

std::optional<qint64> BatchProgress::remaining(qint64 now) const
{
    const std::optional<double> perSecond = speed();
    if (!perSecond)
        return std::nullopt;
    double left = 0;
    for (const Entry &entry : m_entries) {
        if (!entry.status)
            left += qMax(0.0, weight(entry) - entry.done);
    }
    // Counted down from the last measurement, so the figure moves between progress lines.
    const qint64 estimate = std::llround(left / *perSecond * 1000.0) - (active(now) - m_measuredAt);
    return qMax<qint64>(0, estimate);
}

QString BatchProgress::runningText(qint64 now) const
{
    const QString separator = QStringLiteral(" \u00b7 ");
    // The entries under way, first and last, when there are several.
    int first = -1;
    int last = -1;
    for (int row = 0; row < count(); ++row) {
        const Entry &entry = m_entries.at(row);
        if (!entry.started || entry.status)
            continue;
        if (first < 0)
            first = row;
        last = row;
    }
    // A range is shown only when at least two started, unended entries exist; otherwise m_current,
    // with -1 shown as file 1.
    QString text
            = first >= 0 && last > first
                      ? QStringLiteral("Files %1\u2013%2 of %3")
                                .arg(first + 1)
                                .arg(last + 1)
                                .arg(count())
                      : QStringLiteral("File %1 of %2").arg(qMax(0, m_current) + 1).arg(count());
    text += separator + clockText(elapsed(now)) + QStringLiteral(" elapsed");
    if (const std::optional<qint64> left = remaining(now))
        text += separator + QStringLiteral("about ") + clockText(*left) + QStringLiteral(" left");
    return text;
}

BatchProgress::Counts BatchProgress::counts() const
{
    Counts counts;
    counts.files = count();
    for (const Entry &entry : m_entries) {
        if (!entry.status)
            ++counts.notReached;
        else if (*entry.status == MediumFile::State::Finished)
            ++counts.finished;
        else if (*entry.status == MediumFile::State::Stopped)
            ++counts.stopped;
        else if (entry.skipped)
            ++counts.skipped;
        else
            ++counts.unsupported;
    }
    return counts;
}

QString BatchProgress::summaryText(const Wording &wording) const
{
    const Counts counts = this->counts();
    // In order, a word said twice adding up into one part.
    QList<std::pair<QString, int>> parts;
    const auto add = [&parts](const char *word, int number) {
        const QString text = QLatin1String(word);
        for (auto &part : parts) {
            if (part.first == text) {
                part.second += number;
                return;
            }
        }
        parts.append({text, number});
    };
    add("finished", counts.finished);
    add("unsupported", counts.unsupported);
    add("skipped", counts.skipped);
    add("stopped", counts.stopped);
    add(wording.notReached, counts.notReached);
    QStringList said;
    for (const auto &[word, number] : std::as_const(parts)) {
        // Zero counts are dropped, except "finished" when the wording asks for it.
        if (number > 0 || (wording.saysNoneFinished && word == QLatin1String("finished")))
            said.append(QString::number(number) + QLatin1Char(' ') + word);
    }
    const QString files = count() == 1 ? QStringLiteral("1 file")
                                       : QString::number(count()) + QStringLiteral(" files");
    // active(m_end) reads the pass clock as it stood at end().
    return files + QStringLiteral(": ") + said.join(QStringLiteral(", ")) + QStringLiteral(" in ")
           + clockText(active(m_end));
}

QString BatchProgress::clockText(qint64 ms)
{
    // Rounded to the nearest second: 1499 ms gives 00:01, 1500 ms gives 00:02, and 3723000 ms
    // gives 1:02:03.
    const qint64 seconds = (qMax<qint64>(0, ms) + 500) / 1000;
    const qint64 hours = seconds / 3600;
    const auto two = [](qint64 value) {
        return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
    };
    const QString minutesAndSeconds = two(seconds / 60 % 60) + QLatin1Char(':') + two(seconds % 60);
    return hours > 0 ? QString::number(hours) + QLatin1Char(':') + minutesAndSeconds
                     : minutesAndSeconds;
}
