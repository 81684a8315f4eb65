/*
 * Writes zorvi-convert's reports in one of two modes, chosen at construction. In JSON mode each
 * event becomes one compact object on its own line on standard output, and the live line is off.
 * Otherwise, finished and failed files each print a line on standard output, while the batch's
 * progress redraws a single line on standard error. The live line is erased before any other text
 * is written and when the Reporter is destroyed, so no result lands on the end of it. Every write
 * is flushed at once.
 */
#include "Reporter.h"

#include "BatchProgress.h"

#include <QJsonDocument>

#include <cmath>
#include <cstdio>

namespace {

void writeTo(FILE *stream, const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    // Lines reach a pipe (GNU parallel, a log, a script) as they happen.
    std::fflush(stream);
}

// The window's way of writing a duration ("00:41", "1:02:03").
QString clock(double seconds)
{
    // Negative seconds count as 0, and the time goes to clockText as whole milliseconds: 41.4
    // seconds becomes 41400.
    return BatchProgress::clockText(std::llround(std::max(0.0, seconds) * 1000.0));
}

} // namespace

Reporter::Reporter(bool json, bool liveLine)
    : m_json(json)
    , m_liveLine(liveLine && !json)
{}

Reporter::~Reporter()
{
    clearLiveLine();
}

void Reporter::emitJson(const QJsonObject &object)
{
    writeTo(stdout, QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n');
}

void Reporter::printLine(const QString &line)
{
    clearLiveLine();
    writeTo(stdout, line.toLocal8Bit() + '\n');
}

void Reporter::clearLiveLine()
{
    if (!m_lineShown)
        return;
    // Sends a carriage return followed by the erase-to-end-of-line escape: the cursor returns to
    // the line's start and the old text is cleared, leaving the line empty for what comes next.
    writeTo(stderr, QByteArrayLiteral("\r\033[K"));
    m_lineShown = false;
}

void Reporter::started(const QString &file)
{
    if (m_json)
        emitJson({{QStringLiteral("event"), QStringLiteral("started")},
                  {QStringLiteral("file"), file}});
}

void Reporter::fileProgress(const QString &file, double percent)
{
    if (!m_json)
        return;
    // One event per whole percent at most: enough for a script's bar, not a flood.
    const int whole = static_cast<int>(std::floor(std::clamp(percent, 0.0, 100.0)));
    // The first value for a new file is always sent, even when it equals the previous file's last
    // percent.
    if (file == m_lastProgressFile && whole == m_lastPercent)
        return;
    m_lastProgressFile = file;
    m_lastPercent = whole;
    emitJson({{QStringLiteral("event"), QStringLiteral("progress")},
              {QStringLiteral("file"), file},
              {QStringLiteral("percent"), whole}});
}

void Reporter::batchProgress(int ended, int files, double percent, double secondsLeft)
{
    if (!m_liveLine)
        return;
    // A terminal needs no more than ten pictures a second.
    if (m_lineShown && m_sinceDrawn.isValid() && m_sinceDrawn.elapsed() < 100)
        return;
    m_sinceDrawn.start();
    // The percent is padded to three places ("  7%", " 42%", "100%"), so the line keeps the same
    // width as it grows.
    QString line = QStringLiteral("%1/%2 files  %3%")
                           .arg(ended)
                           .arg(files)
                           .arg(static_cast<int>(std::clamp(percent, 0.0, 100.0)), 3);
    if (secondsLeft >= 0)
        line += QStringLiteral("  about %1 left").arg(clock(secondsLeft));
    writeTo(stderr, "\r\033[K" + line.toLocal8Bit());
    m_lineShown = true;
}

void Reporter::finished(const QString &file, const QString &output, const QString &warning)
{
    if (m_json) {
        QJsonObject event{{QStringLiteral("event"), QStringLiteral("finished")},
                          {QStringLiteral("file"), file},
                          {QStringLiteral("output"), output}};
        if (!warning.isEmpty())
            event.insert(QStringLiteral("warning"), warning);
        emitJson(event);
    } else if (warning.isEmpty()) {
        printLine(QStringLiteral("finished  %1 -> %2").arg(file, output));
    } else {
        printLine(QStringLiteral("finished  %1 -> %2 (%3)").arg(file, output, warning));
    }
}

void Reporter::failed(const QString &file, const QString &status, const QString &reason)
{
    if (m_json) {
        emitJson({{QStringLiteral("event"), QStringLiteral("failed")},
                  {QStringLiteral("file"), file},
                  {QStringLiteral("status"), status},
                  {QStringLiteral("reason"), reason}});
        return;
    }
    printLine(reason.isEmpty() ? QStringLiteral("%1  %2").arg(status, file)
                               : QStringLiteral("%1  %2: %3").arg(status, file, reason));
}

void Reporter::summary(const BatchProgress &progress, int exitCode)
{
    if (m_json) {
        const BatchProgress::Counts counts = progress.counts();
        // A file still unended when the batch gave up waiting for it was stopped.
        emitJson({{QStringLiteral("event"), QStringLiteral("summary")},
                  {QStringLiteral("files"), counts.files},
                  {QStringLiteral("finished"), counts.finished},
                  {QStringLiteral("unsupported"), counts.unsupported},
                  {QStringLiteral("skipped"), counts.skipped},
                  {QStringLiteral("stopped"), counts.stopped + counts.notReached},
                  {QStringLiteral("seconds"),
                   std::round(static_cast<double>(progress.elapsed(0)) / 10.0) / 100},
                  {QStringLiteral("exit"), exitCode}});
        return;
    }
    clearLiveLine();
    // The text summary goes to standard error, so standard output keeps only the finished and
    // failed lines.
    writeTo(stderr,
            (progress.summaryText(BatchProgress::CommandLineWording) + QLatin1Char('\n'))
                    .toLocal8Bit());
}

void Reporter::note(const QString &text)
{
    if (m_json) {
        emitJson({{QStringLiteral("event"), QStringLiteral("note")},
                  {QStringLiteral("text"), text}});
        return;
    }
    clearLiveLine();
    writeTo(stderr, (QStringLiteral("zorvi-convert: ") + text + QLatin1Char('\n')).toLocal8Bit());
}
