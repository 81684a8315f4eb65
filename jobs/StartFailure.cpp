#include "StartFailure.h"

#include "Transcoder.h"

namespace StartFailure {

QString describe(const QString &program, const QString &errorString)
{
    QString lookedFor = program.isEmpty() ? Transcoder::searchDescription() : program;
    if (!program.isEmpty() && !errorString.isEmpty())
        lookedFor += QStringLiteral(": ") + errorString;
    return QStringLiteral("The transcoder ffmpeg could not be started (looked for ") + lookedFor
           + QStringLiteral(").");
}

} // namespace StartFailure
