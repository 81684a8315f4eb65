#include "Transcoder.h"

#include "CustomSize.h"
#include "FormatTable.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>

namespace Transcoder {

namespace {

QString besideProgram()
{
    if (!QCoreApplication::instance())
        return {};
    return QCoreApplication::applicationDirPath() + QStringLiteral("/resources/ffmpeg");
}

// "192" -> "192k"; anything that is not a plain whole number is left to ffmpeg to judge.
QString kiloBits(const QString &value)
{
    bool isNumber = false;
    value.toUInt(&isNumber);
    return isNumber ? value + QLatin1Char('k') : value;
}

QString frameRate(const QString &value)
{
    // NTSC rates are stored rounded; ffmpeg wants the exact fraction.
    if (value == QLatin1String("23.97") || value == QLatin1String("23.976"))
        return QStringLiteral("24000/1001");
    if (value == QLatin1String("29.97"))
        return QStringLiteral("30000/1001");
    return value;
}

// A typed size is accepted when both numbers read as non-zero, even with text behind them
// ("640*360abc"); ffmpeg gets just the numbers. Anything else is passed on for ffmpeg to refuse.
QString frameSize(const QString &value)
{
    if (const auto size = CustomSize::dimensions(value))
        return QString::number(size->width) + QLatin1Char('x') + QString::number(size->height);
    QString size = value.trimmed();
    size.replace(QLatin1Char('*'), QLatin1Char('x'));
    return size;
}

} // namespace

QString locate()
{
    const QString bundled = besideProgram();
    if (!bundled.isEmpty()) {
        const QFileInfo info(bundled);
        if (info.isFile() && info.isExecutable())
            return info.absoluteFilePath();
    }
    return QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
}

QString searchDescription()
{
    const QString bundled = besideProgram();
    return bundled.isEmpty() ? QStringLiteral("\"ffmpeg\" on PATH")
                             : QStringLiteral("%1, then \"ffmpeg\" on PATH").arg(bundled);
}

QString muxerForSuffix(const QString &suffix)
{
    return FormatTable::muxerForSuffix(suffix);
}

QStringList launchArguments(const ConversionJob &job)
{
    QStringList out{QStringLiteral("-nostdin"), QStringLiteral("-i"), job.inputPath};
    out << QStringLiteral("-acodec") << job.audio.codec;
    out << QStringLiteral("-b:a") << kiloBits(job.audio.bitRate);
    out << QStringLiteral("-ac") << job.audio.channelCount();
    out << QStringLiteral("-ar") << job.audio.sampleRate;
    if (job.video) {
        out << QStringLiteral("-vcodec") << job.video->codec;
        out << QStringLiteral("-b:v") << kiloBits(job.video->bitRate);
        out << QStringLiteral("-r") << frameRate(job.video->frameRate);
        out << QStringLiteral("-s") << frameSize(job.video->frameSize);
    } else {
        // A cover picture would otherwise become a video stream of an audio file.
        out << QStringLiteral("-vn");
    }
    out << QStringLiteral("-y");
    const QString muxer = muxerForSuffix(job.suffix);
    if (!muxer.isEmpty())
        out << QStringLiteral("-f") << muxer;
    out << job.outputPath;
    return out;
}

QStringList probeArguments(const QString &inputPath)
{
    return {QStringLiteral("-nostdin"), QStringLiteral("-i"), inputPath};
}

} // namespace Transcoder
