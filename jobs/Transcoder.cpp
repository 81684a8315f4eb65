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

// The picture keeps the input's display aspect inside the chosen frame. A missing pixel aspect
// counts as square; autorotation has turned a rotated clip upright before these filters run.
// "fps" before scaling gives every frame its own duration, which "-r" alone cuts short for
// clips of very few frames.
QString pictureFilters(const VideoParameters &video)
{
    const auto size = CustomSize::dimensions(video.frameSize);
    if (!size)
        return {};
    const QString w = QString::number(size->width);
    const QString h = QString::number(size->height);
    const QString head = QStringLiteral("setsar=sar='if(gt(sar,0),sar,1)':max=1000,fps=")
                         + frameRate(video.frameRate);
    // MPEG-1 and MPEG-2 signal a few aspects only: square pixels, fitted and padded with black.
    if (video.codec == QLatin1String("mpeg1video") || video.codec == QLatin1String("mpeg2video"))
        return head + QStringLiteral(",scale='trunc(iw*sar/2)*2':ih,setsar=1,scale=") + w
               + QLatin1Char(':') + h
               + QStringLiteral(":force_original_aspect_ratio=decrease:force_divisible_by=2,pad=")
               + w + QLatin1Char(':') + h + QStringLiteral(":-1:-1,setsar=1");
    // The others carry the shape in the output's pixel aspect.
    return head + QStringLiteral(",scale=") + w + QLatin1Char(':') + h
           + QStringLiteral(",setsar=sar='sar':max=255");
}

// Targets whose containers hold no chapters, or hold them in a form readers trip over: MOV
// and MP4 get a chapter text track that readers report as a stream of an unknown codec.
bool dropsChapters(const QString &suffix)
{
    static const QStringList suffixes{QStringLiteral("wav"),
                                      QStringLiteral("avi"),
                                      QStringLiteral("mpeg"),
                                      QStringLiteral("vob"),
                                      QStringLiteral("asf"),
                                      QStringLiteral("mov"),
                                      QStringLiteral("mp4"),
                                      QStringLiteral("aac")};
    return suffixes.contains(suffix, Qt::CaseInsensitive);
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
    // Chosen streams only: a cover picture ("V" leaves attached pictures out) never becomes
    // the video, and subtitle, data and attachment streams never make a target fail.
    const QString audio = QStringLiteral("0:a:%1?").arg(job.audioStream.value_or(0));
    const bool isMp3
            = !job.video && job.suffix.compare(QLatin1String("mp3"), Qt::CaseInsensitive) == 0;
    if (job.video)
        out << QStringLiteral("-map") << QStringLiteral("0:V:0?");
    out << QStringLiteral("-map") << audio;
    if (isMp3) {
        // ID3v2.3 carries the attached pictures, copied as they are.
        out << QStringLiteral("-map") << QStringLiteral("0:v?") << QStringLiteral("-map")
            << QStringLiteral("-0:V?") << QStringLiteral("-c:v") << QStringLiteral("copy")
            << QStringLiteral("-id3v2_version") << QStringLiteral("3");
    }
    // The file's tags (explicitly: MP4's creation time is kept only so), then those Ogg, Opus
    // and FLAC keep on the audio stream, which never overwrite the file's own. The latter is
    // fatal for an input without audio, which only an audio target refuses anyway.
    out << QStringLiteral("-map_metadata:g") << QStringLiteral("0:g");
    if (!job.video || job.audioStream)
        out << QStringLiteral("-map_metadata:g") << QStringLiteral("0:s:a");
    if (dropsChapters(job.suffix))
        out << QStringLiteral("-map_chapters") << QStringLiteral("-1");
    out << QStringLiteral("-acodec") << job.audio.codec;
    out << QStringLiteral("-b:a") << kiloBits(job.audio.bitRate);
    out << QStringLiteral("-ac") << job.audio.channelCount();
    out << QStringLiteral("-ar") << job.audio.sampleRate;
    if (job.video) {
        out << QStringLiteral("-vcodec") << job.video->codec;
        out << QStringLiteral("-b:v") << kiloBits(job.video->bitRate);
        out << QStringLiteral("-r") << frameRate(job.video->frameRate);
        out << QStringLiteral("-s") << frameSize(job.video->frameSize);
        const QString filters = pictureFilters(*job.video);
        if (!filters.isEmpty())
            out << QStringLiteral("-vf") << filters;
    } else if (!isMp3) {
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
