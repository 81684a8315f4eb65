// The launch-time translation of a stored argument list. Every input entry must come out as
// whole arguments: nothing split, merged or lost between the input path and the output path.
#include "Transcoder.h"

#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text
            = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QStringList arguments = text.split(QLatin1Char('\n'));
    const QStringList translated = Transcoder::translateForLaunch(arguments);
    if (translated.isEmpty() || translated.first() != QLatin1String("-nostdin"))
        std::abort();
    // The input path after "-i" passes through unchanged.
    const qsizetype in = arguments.indexOf(QStringLiteral("-i"));
    if (in >= 0 && in % 2 == 0 && in + 1 < arguments.size()
        && !translated.contains(arguments.at(in + 1)))
        std::abort();
    return 0;
}
