// The probe's "Duration:" entry: accumulated output in chunks, then the cut-out duration and
// its whole seconds.
#include "MediumFile.h"
#include "TranscoderOutput.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    // Feed the bytes as up to three chunks, the way the pipe may cut them.
    QString accumulated;
    const qsizetype third = bytes.size() / 3;
    for (const QByteArray &chunk :
         {bytes.left(third), bytes.mid(third, third), bytes.mid(2 * third)}) {
        accumulated += TranscoderOutput::decodeChunk(chunk);
        if (const auto duration = TranscoderOutput::readDuration(accumulated)) {
            MediumFile entry;
            entry.fillTime(*duration);
            entry.fillName(*duration);
            break;
        }
    }
    TranscoderOutput::parseDuration(TranscoderOutput::decodeChunk(bytes));
    MediumFile::timeToIntValue(TranscoderOutput::decodeChunk(bytes));
    return 0;
}
