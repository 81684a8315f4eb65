/*
 * Maps the stored channel word to the count ffmpeg's -ac takes.
 */
#include "ConversionJob.h"

QString AudioParameters::channelCount() const
{
    if (channels == QLatin1String("5.1"))
        return QStringLiteral("6");
    return channels;
}
