/*
 * Turns a probe problem into the words shown to the user; an unreadable file gets the transcoder's
 * own detail when it gave any.
 */
#include "ProbeVerdict.h"

namespace ProbeVerdict {

QString reason(Problem problem, const QString &detail, std::chrono::milliseconds timeLimit)
{
    switch (problem) {
    case Problem::NoDuration:
        return QStringLiteral("no duration information");
    case Problem::Unreadable:
        return detail.isEmpty() ? QStringLiteral("ffmpeg could not read it") : detail;
    case Problem::NoAnswer:
        // The limit is shown in seconds, so 10000 ms reads "10" and 2500 ms reads "2.5".
        return QStringLiteral("no answer from ffmpeg within %1 s")
                .arg(static_cast<double>(timeLimit.count()) / 1000.0);
    }
    return {};
}

} // namespace ProbeVerdict
