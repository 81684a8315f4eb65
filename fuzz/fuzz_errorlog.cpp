// The error lines kept from standard error and the reason picked from them: the input is cut
// into chunks at the places its first bytes name, as the pipe might deliver it.
#include "ErrorLog.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    ErrorLog whole;
    whole.setPaths(QStringLiteral("/in/a.avi"), QStringLiteral("/out/a.mp4"));
    whole.feed(bytes);
    whole.finish();

    ErrorLog cut;
    cut.setPaths(QStringLiteral("/in/a.avi"), QStringLiteral("/out/a.mp4"));
    const qsizetype step = bytes.isEmpty() ? 1 : 1 + static_cast<unsigned char>(bytes.at(0)) % 17;
    for (qsizetype i = 0; i < bytes.size(); i += step)
        cut.feed(bytes.mid(i, step));
    cut.finish();

    if (whole.lines() != cut.lines() || whole.lines().size() > ErrorLog::MaxLines
        || whole.reason() != cut.reason())
        std::abort();
    return 0;
}
