/*
 * Reads the transcoder's standard-error text: the duration a probe prints, the "time=" progress
 * figures of a run, and the statistics line it ends with. clockSeconds is the shared reader of
 * clock figures, used for progress and by progressPercent when only the duration text is known. No
 * state is kept between calls; callers pass one chunk or text gathered so far.
 */
#include "TranscoderOutput.h"

#include "LeadingNumber.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace TranscoderOutput {

QString decodeChunk(const QByteArray &chunk)
{
    return QString::fromLatin1(chunk);
}

std::optional<QString> readDuration(const QString &accumulated)
{
    static const QString marker = QStringLiteral("Duration:");
    const qsizetype start = accumulated.indexOf(marker);
    if (start < 0)
        return std::nullopt;
    // "Duration: HH:MM:SS.cc," is 22 characters; anything shorter may still be cut.
    if (accumulated.size() - start <= 21)
        return std::nullopt;
    // Only the text from the marker on is passed, so "Duration: 00:03:25.40, start" yields
    // "00:03:25.40".
    return parseDuration(accumulated.mid(start));
}

QString parseDuration(const QString &rest)
{
    qsizetype from = 0;
    qsizetype i = 0;
    for (; i < rest.size(); ++i) {
        const QChar c = rest.at(i);
        if (c == QLatin1Char(','))
            break;
        if (c == QLatin1Char(' '))
            from = i + 1;
    }
    // Without a comma, i reaches the size and the text after the last blank runs to the end; text
    // with neither blank nor comma comes back whole.
    return rest.mid(from, i - from);
}

std::optional<double> clockSeconds(const QString &text)
{
    QString figure = text.trimmed();
    bool negative = false;
    // One leading sign is taken off; "+" is simply dropped.
    if (figure.startsWith(QLatin1Char('-')) || figure.startsWith(QLatin1Char('+'))) {
        negative = figure.startsWith(QLatin1Char('-'));
        figure.remove(0, 1);
    }
    const QStringList fields = figure.split(QLatin1Char(':'));
    if (fields.isEmpty() || fields.size() > 3)
        return std::nullopt;
    double seconds = 0.0;
    // Each field scales what came before by 60: "01:02:03.5" gives (1*60+2)*60+3.5 = 3723.5. An
    // empty field ("1::2"), a negative one or an infinite one makes the whole figure unreadable.
    for (const QString &field : fields) {
        bool ok = false;
        const double value = field.toDouble(&ok);
        if (!ok || value < 0 || !std::isfinite(value))
            return std::nullopt;
        seconds = seconds * 60.0 + value;
    }
    return negative ? -seconds : seconds;
}

namespace {

const QString timeMarker = QStringLiteral("time=");

struct TimeFigure
{
    double seconds = 0.0;
    bool complete = false; // a blank or a line end closes it
};

// The figure after the marker found at `at`.
TimeFigure readTimeAt(const QString &text, qsizetype at)
{
    // The figure runs from after the marker to the first whitespace or the end of the text.
    const qsizetype figureStart = at + timeMarker.size();
    qsizetype figureEnd = figureStart;
    while (figureEnd < text.size() && !text.at(figureEnd).isSpace())
        ++figureEnd;
    const QString figure = text.mid(figureStart, figureEnd - figureStart);

    double seconds = 0.0;
    if (figure.contains(QLatin1Char(':'))) {
        // An unreadable clock figure counts as 0.
        seconds = clockSeconds(figure).value_or(0.0);
    } else {
        // A plain figure reads as its leading whole number ("102.50" -> 102), then keeps
        // its fraction when it is an exact number.
        const LeadingNumber::Reading whole
                = LeadingNumber::read(figure, LeadingNumber::Blanks::None);
        seconds = static_cast<double>(whole.value);
        // clockSeconds also takes a plain number as a single field, so "102.50" becomes 102.5; a
        // figure it refuses keeps only the whole number.
        if (const auto exact = clockSeconds(figure); exact && whole.hasDigits)
            seconds = *exact;
    }
    // A negative figure becomes 0; the figure is complete only when whitespace followed it before
    // the text ended.
    return {std::max(0.0, seconds), figureEnd < text.size()};
}

} // namespace

std::optional<Progress> readProgress(const QString &chunk)
{
    const qsizetype start = chunk.indexOf(timeMarker);
    // The marker plus at least six more characters are needed before anything is read.
    if (start < 0 || chunk.size() - start <= 10)
        return std::nullopt;
    Progress progress;
    progress.seconds = readTimeAt(chunk, start).seconds;
    // Clamped before the cast so a huge figure cannot overflow the int.
    progress.wholeSeconds = static_cast<int>(std::min(progress.seconds, 2147483647.0));
    return progress;
}

std::optional<double> furthestCompleteTime(const QString &text, qsizetype from)
{
    std::optional<double> furthest;
    // An incomplete figure runs to the end of the text, so any later marker would lie inside it
    // and stopping there loses nothing.
    for (qsizetype at = text.indexOf(timeMarker, qMax<qsizetype>(0, from)); at >= 0;
         at = text.indexOf(timeMarker, at + 1)) {
        const TimeFigure figure = readTimeAt(text, at);
        if (!figure.complete)
            break;
        // The first complete figure seeds the maximum with itself.
        furthest = qMax(furthest.value_or(figure.seconds), figure.seconds);
    }
    return furthest;
}

double progressPercent(double seconds, double duration)
{
    if (duration <= 0.0)
        return 0.0;
    const double percent = seconds / duration * 100.0;
    // For example 30 of 120 seconds gives 25; an infinite ratio shows 0 rather than a full bar.
    return std::isfinite(percent) ? std::clamp(percent, 0.0, 100.0) : 0.0;
}

double progressPercent(double seconds, int timeValue, const QString &duration)
{
    // A whole-second length of 0 uses the exact duration text: 0.25 seconds of "00:00:00.50" gives
    // 50.
    if (timeValue <= 0)
        return progressPercent(seconds, clockSeconds(duration).value_or(0.0));
    // Whole seconds of whole seconds, as the bar has always moved.
    const double whole = std::floor(std::clamp(seconds, 0.0, 2147483647.0));
    // 59.9 seconds of 120 reads as 59, giving about 49.2.
    return progressPercent(whole, static_cast<double>(timeValue));
}

double progressPercent(const Progress &progress, int timeValue, const QString &duration)
{
    return progressPercent(progress.seconds, timeValue, duration);
}

bool FinalStatistics::wroteMedia() const
{
    if (videoKiloBytes > 0 || audioKiloBytes > 0)
        return true;
    return overheadKnown && subtitleKiloBytes == 0 && otherKiloBytes == 0;
}

std::optional<FinalStatistics> readFinalStatistics(const QString &text)
{
    // A line of its own, ended: the figure after "muxing overhead:" is only whole once the
    // line end follows it.
    static const QRegularExpression line(QStringLiteral(
            "(?<![^\\r\\n])video:(\\S+)kB audio:(\\S+)kB subtitle:(\\S+)kB other streams:(\\S+)kB "
            "global headers:\\S+kB muxing overhead: (\\S+)(?=[\\r\\n])"));
    std::optional<FinalStatistics> last;
    // Lines with an unreadable size are skipped, so an earlier readable line survives as the last.
    for (auto it = line.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        FinalStatistics statistics;
        double *const sizes[] = {&statistics.videoKiloBytes,
                                 &statistics.audioKiloBytes,
                                 &statistics.subtitleKiloBytes,
                                 &statistics.otherKiloBytes};
        bool readable = true;
        for (int i = 0; i < 4; ++i) {
            bool ok = false;
            *sizes[i] = match.captured(i + 1).toDouble(&ok);
            readable = readable && ok;
        }
        if (!readable)
            continue;
        // "20.03%" gives true; "unknown" gives false.
        statistics.overheadKnown = match.captured(5).endsWith(QLatin1Char('%'));
        last = statistics;
    }
    return last;
}

} // namespace TranscoderOutput
