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
    return rest.mid(from, i - from);
}

std::optional<double> clockSeconds(const QString &text)
{
    QString figure = text.trimmed();
    bool negative = false;
    if (figure.startsWith(QLatin1Char('-')) || figure.startsWith(QLatin1Char('+'))) {
        negative = figure.startsWith(QLatin1Char('-'));
        figure.remove(0, 1);
    }
    const QStringList fields = figure.split(QLatin1Char(':'));
    if (fields.isEmpty() || fields.size() > 3)
        return std::nullopt;
    double seconds = 0.0;
    for (const QString &field : fields) {
        bool ok = false;
        const double value = field.toDouble(&ok);
        if (!ok || value < 0 || !std::isfinite(value))
            return std::nullopt;
        seconds = seconds * 60.0 + value;
    }
    return negative ? -seconds : seconds;
}

std::optional<Progress> readProgress(const QString &chunk)
{
    static const QString marker = QStringLiteral("time=");
    const qsizetype start = chunk.indexOf(marker);
    if (start < 0 || chunk.size() - start <= 10)
        return std::nullopt;
    const qsizetype figureStart = start + marker.size();
    qsizetype figureEnd = figureStart;
    while (figureEnd < chunk.size() && chunk.at(figureEnd) != QLatin1Char(' ')
           && chunk.at(figureEnd) != QLatin1Char('\r') && chunk.at(figureEnd) != QLatin1Char('\n'))
        ++figureEnd;
    const QString figure = chunk.mid(figureStart, figureEnd - figureStart);

    double seconds = 0.0;
    if (figure.contains(QLatin1Char(':'))) {
        seconds = clockSeconds(figure).value_or(0.0);
    } else {
        // A plain figure reads as its leading whole number ("102.50" -> 102), then keeps
        // its fraction when it is an exact number.
        const LeadingNumber::Reading whole
                = LeadingNumber::read(figure, LeadingNumber::Blanks::None);
        seconds = static_cast<double>(whole.value);
        if (const auto exact = clockSeconds(figure); exact && whole.hasDigits)
            seconds = *exact;
    }
    Progress progress;
    progress.seconds = std::max(0.0, seconds);
    progress.wholeSeconds = static_cast<int>(std::min(progress.seconds, 2147483647.0));
    return progress;
}

double progressPercent(const Progress &progress, int timeValue, const QString &duration)
{
    double percent = 0.0;
    if (timeValue > 0) {
        percent = static_cast<double>(progress.wholeSeconds) / static_cast<double>(timeValue)
                  * 100.0;
    } else {
        const double exact = clockSeconds(duration).value_or(0.0);
        if (exact > 0.0)
            percent = progress.seconds / exact * 100.0;
    }
    if (!std::isfinite(percent))
        return 0.0;
    return std::clamp(percent, 0.0, 100.0);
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
        statistics.overheadKnown = match.captured(5).endsWith(QLatin1Char('%'));
        last = statistics;
    }
    return last;
}

} // namespace TranscoderOutput
