/*
 * Builds the messages shown when the transcoder cannot be started or does not run, and judges from
 * a run's exit code and printed text whether it ran at all.
 */
#include "StartFailure.h"

#include "Transcoder.h"

#include <QRegularExpression>

namespace StartFailure {

QString describe(const QString &program, const QString &errorString)
{
    QString lookedFor = program.isEmpty() ? Transcoder::searchDescription() : program;
    if (!program.isEmpty() && !errorString.isEmpty())
        lookedFor += QStringLiteral(": ") + errorString;
    return QStringLiteral("The transcoder ffmpeg could not be started (looked for ") + lookedFor
           + QStringLiteral(").");
}

bool cannotRun(bool started, bool crashed, int exitCode, const QString &output)
{
    // A run that never started, crashed or exited with 0 is not of this kind, and a printed
    // version banner shows the program itself ran.
    if (!started || crashed || exitCode == 0)
        return false;
    if (output.contains(QLatin1String("ffmpeg version")))
        return false;
    return exitCode == 126 || exitCode == 127 || output.trimmed().isEmpty();
}

QString describeCannotRun(const QString &program, const QString &output)
{
    QString lastLine;
    const QStringList lines
            = output.split(QRegularExpression(QStringLiteral("[\\r\\n]")), Qt::SkipEmptyParts);
    // Walks back from the end and stops at the first line that is not blank once trimmed.
    for (auto it = lines.crbegin(); it != lines.crend() && lastLine.isEmpty(); ++it)
        lastLine = it->trimmed();
    QString text = QStringLiteral("The transcoder ") + program + QStringLiteral(" does not run");
    if (!lastLine.isEmpty())
        text += QStringLiteral(" (") + lastLine + QLatin1Char(')');
    return text + QLatin1Char('.');
}

} // namespace StartFailure
