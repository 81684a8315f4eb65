#include "BatchProgress.h"

#include "MediumFile.h"

#include <QStringList>

#include <cmath>

void BatchProgress::begin(const QList<double> &durations, qint64 now)
{
    m_entries.clear();
    for (double duration : durations)
        m_entries.append({qMax(0.0, duration), 0.0, QString()});
    m_current = -1;
    m_running = true;
    m_start = now;
    m_end = now;
    m_measuredAt = now;
}

void BatchProgress::entryStarted(int row, qint64 now)
{
    Q_UNUSED(now)
    if (row >= 0 && row < count())
        m_current = row;
}

void BatchProgress::progressed(int row, double seconds, qint64 now)
{
    if (!m_running || row < 0 || row >= count() || !m_entries.at(row).status.isEmpty())
        return;
    Entry &entry = m_entries[row];
    // A header can promise less than the file holds; the entry never counts for more.
    const double done
            = entry.duration > 0 ? qBound(0.0, seconds, entry.duration) : qMax(0.0, seconds);
    if (done == entry.done)
        return;
    entry.done = done;
    m_measuredAt = now;
}

void BatchProgress::entryEnded(int row, const QString &status, qint64 now)
{
    if (row < 0 || row >= count())
        return;
    Entry &entry = m_entries[row];
    entry.status = status;
    // A finished file was converted whole, whatever the last progress line said; a failed or
    // stopped one counts for what it got through.
    if (status == MediumFile::Finished && entry.done != entry.duration) {
        entry.done = entry.duration;
        m_measuredAt = now;
    }
}

void BatchProgress::end(qint64 now)
{
    if (!m_running)
        return;
    m_running = false;
    m_end = now;
}

qint64 BatchProgress::elapsed(qint64 now) const
{
    return qMax<qint64>(0, (m_running ? now : m_end) - m_start);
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
    const qint64 took = m_measuredAt - m_start;
    const double done = converted();
    if (took <= 0 || done <= 0)
        return std::nullopt;
    return done / (took / 1000.0);
}

std::optional<qint64> BatchProgress::remaining(qint64 now) const
{
    const std::optional<double> perSecond = speed();
    if (!perSecond)
        return std::nullopt;
    double left = 0;
    for (const Entry &entry : m_entries) {
        if (entry.status.isEmpty())
            left += qMax(0.0, entry.duration - entry.done);
    }
    // Counted down from the last measurement, so the figure moves between progress lines.
    const qint64 estimate = std::llround(left / *perSecond * 1000.0) - (now - m_measuredAt);
    return qMax<qint64>(0, estimate);
}

QString BatchProgress::runningText(qint64 now) const
{
    const QString separator = QStringLiteral(" \u00b7 ");
    QString text = QStringLiteral("File %1 of %2").arg(qMax(0, m_current) + 1).arg(count())
                   + separator + clockText(elapsed(now)) + QStringLiteral(" elapsed");
    if (const std::optional<qint64> left = remaining(now))
        text += separator + QStringLiteral("about ") + clockText(*left) + QStringLiteral(" left");
    return text;
}

QString BatchProgress::summaryText() const
{
    int finished = 0;
    int unsupported = 0;
    int stopped = 0;
    int untouched = 0;
    for (const Entry &entry : m_entries) {
        if (entry.status == MediumFile::Finished)
            ++finished;
        else if (entry.status == MediumFile::Unsupported)
            ++unsupported;
        else if (entry.status == MediumFile::Stopped)
            ++stopped;
        else
            ++untouched;
    }
    QStringList parts;
    const auto add = [&parts](int number, const char *word) {
        if (number > 0)
            parts.append(QString::number(number) + QLatin1Char(' ') + QLatin1String(word));
    };
    add(finished, "finished");
    add(unsupported, "unsupported");
    add(stopped, "stopped");
    add(untouched, "not converted");
    const QString files = count() == 1 ? QStringLiteral("1 file")
                                       : QString::number(count()) + QStringLiteral(" files");
    return files + QStringLiteral(": ") + parts.join(QStringLiteral(", ")) + QStringLiteral(" in ")
           + clockText(m_end - m_start);
}

QString BatchProgress::clockText(qint64 ms)
{
    const qint64 seconds = (qMax<qint64>(0, ms) + 500) / 1000;
    const qint64 hours = seconds / 3600;
    const auto two = [](qint64 value) {
        return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
    };
    const QString minutesAndSeconds = two(seconds / 60 % 60) + QLatin1Char(':') + two(seconds % 60);
    return hours > 0 ? QString::number(hours) + QLatin1Char(':') + minutesAndSeconds
                     : minutesAndSeconds;
}
