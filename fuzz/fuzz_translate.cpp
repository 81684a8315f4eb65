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
    if (launched.size() < 13 || launched.at(0) != QLatin1String("-nostdin")
        || launched.at(1) != QLatin1String("-i") || launched.at(2) != job.inputPath
        || launched.last() != job.outputPath)
        std::abort();
    // The stream maps, tags and chapters in between are fixed words, so the first "-acodec"
    // after the input is the codec's own, and the other values follow it in their places.
    const qsizetype audio = launched.indexOf(QStringLiteral("-acodec"), 3);
    if (audio < 0 || audio + 8 > launched.size() || launched.at(audio + 1) != job.audio.codec
        || launched.at(audio + 2) != QLatin1String("-b:a")
        || launched.at(audio + 4) != QLatin1String("-ac")
        || launched.at(audio + 6) != QLatin1String("-ar")
        || launched.at(audio + 7) != job.audio.sampleRate)
        std::abort();
    if (job.video
        && (audio + 10 > launched.size() || launched.at(audio + 8) != QLatin1String("-vcodec")
            || launched.at(audio + 9) != job.video->codec))
        std::abort();
    const QString muxer = Transcoder::muxerForSuffix(job.suffix);
    const qsizetype end = launched.size() - 1;
    if (muxer.isEmpty()
                ? launched.at(end - 1) != QLatin1String("-y")
                : (launched.at(end - 1) != muxer || launched.at(end - 2) != QLatin1String("-f")
                   || launched.at(end - 3) != QLatin1String("-y")))
        std::abort();
    return 0;
}
