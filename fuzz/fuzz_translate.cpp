// The rendering of a conversion into the argument list ffmpeg is launched with, over any
// field values. Every field must come out as whole arguments in its place: nothing split,
// merged or lost, the input right after "-i", the output last.
#include "ConversionJob.h"
#include "Transcoder.h"

#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text
            = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    // input, output, suffix, four audio values, then four video values when there are more.
    const QStringList fields = text.split(QLatin1Char('\n'));
    ConversionJob job;
    job.inputPath = fields.value(0);
    job.outputPath = fields.value(1);
    job.suffix = fields.value(2);
    job.audio = {fields.value(3), fields.value(4), fields.value(5), fields.value(6)};
    if (fields.size() > 7)
        job.video = VideoParameters{
                fields.value(7), fields.value(8), fields.value(9), fields.value(10)};

    const QStringList launched = Transcoder::launchArguments(job);
    const bool hasMuxer = !Transcoder::muxerForSuffix(job.suffix).isEmpty();
    const qsizetype expected = 3 + 8 + (job.video ? 8 : 1) + 1 + (hasMuxer ? 2 : 0) + 1;
    if (launched.size() != expected || launched.first() != QLatin1String("-nostdin")
        || launched.at(1) != QLatin1String("-i") || launched.at(2) != job.inputPath
        || launched.at(4) != job.audio.codec || launched.last() != job.outputPath)
        std::abort();
    if (job.video && launched.at(12) != job.video->codec)
        std::abort();
    return 0;
}
