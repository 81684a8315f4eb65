// The "time=" progress figure and the bar's value computed from it.
#include "TranscoderOutput.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Any bytes are fed straight in; every case below aborts so that the fuzzer reports the input that
// caused it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QString chunk = TranscoderOutput::decodeChunk(bytes);
    if (const auto progress = TranscoderOutput::readProgress(chunk)) {
        // A progress figure read from arbitrary text must never be negative, in whole or
        // fractional seconds.
        if (progress->wholeSeconds < 0 || progress->seconds < 0)
            std::abort();
        // For each of these time values, including 0, the bar's value must stay finite and between
        // 0 and 100.
        for (const int timeValue : {0, 1, 205}) {
            const double percent = TranscoderOutput::progressPercent(*progress, timeValue, chunk);
            if (!std::isfinite(percent) || percent < 0.0 || percent > 100.0)
                std::abort();
        }
    }
    TranscoderOutput::clockSeconds(chunk);
    return 0;
}
