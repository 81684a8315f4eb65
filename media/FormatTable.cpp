#include "FormatTable.h"

namespace FormatTable {

namespace {

QString s(const char *text)
{
    return QString::fromLatin1(text);
}

Format video(const char *title,
             const char *suffix,
             const char *muxer,
             const char *audioCodec,
             const char *audioEncoder,
             const char *videoCodec,
             const char *videoEncoder)
{
    return {s(title),
            s(suffix),
            s(muxer),
            s(audioCodec),
            s(audioEncoder),
            s(videoCodec),
            s(videoEncoder),
            Kind::Video};
}

Format audio(const char *title,
             const char *suffix,
             const char *muxer,
             const char *audioCodec,
             const char *audioEncoder)
{
    return {s(title), s(suffix), s(muxer), s(audioCodec), s(audioEncoder), {}, {}, Kind::Audio};
}

} // namespace

const QList<Format> &formats()
{
    // ".vob" would otherwise pick the svcd muxer, and ".aac" has no muxer of that name.
    static const QList<Format> table{
            video("AVI - Audio Video Interleaved(*.avi)",
                  "avi",
                  "avi",
                  "mp2",
                  "mp2",
                  "mpeg4",
                  "mpeg4"),
            video("MPEG - Moving Picture Expert Group(*.mpeg)",
                  "mpeg",
                  "mpeg",
                  "mp2",
                  "mp2",
                  "mpeg1video",
                  "mpeg1video"),
            video("ASF - Advanced Streaming Format(*.asf)",
                  "asf",
                  "asf",
                  "mp2",
                  "mp2",
                  "msmpeg4v2",
                  "msmpeg4v2"),
            video("3GP - The 3rd Generation Partner Project(*.3gp)",
                  "3gp",
                  "3gp",
                  "aac",
                  "aac",
                  "h264",
                  "libx264"),
            video("VOB - DVD Video OBject(*.vob)",
                  "vob",
                  "vob",
                  "mp2",
                  "mp2",
                  "mpeg2video",
                  "mpeg2video"),
            video("MOV - QuickTime MOVIE(*.mov)", "mov", "mov", "aac", "aac", "mpeg4", "mpeg4"),
            video("MP4 - MPEG-4 Part 14(*.mp4)", "mp4", "mp4", "aac", "aac", "mpeg4", "mpeg4"),
            audio("WAV - Resource Interchange File Format(*.wav)",
                  "wav",
                  "wav",
                  "pcm_s16le",
                  "pcm_s16le"),
            audio("MP3 - MPEG Layer - 3 Audio(*.mp3)", "mp3", "mp3", "mp3", "libmp3lame"),
            audio("AAC - Advanced Audio Coding(*.aac)", "aac", "adts", "aac", "aac"),
    };
    return table;
}

QString sharedFactoryValue(int field)
{
    switch (field) {
    case AudioBitRate:
        return QStringLiteral("192");
    case ChannelTitle:
        return QStringLiteral("2(Stereo)");
    case SampleRate:
        return QStringLiteral("44100");
    case VideoBitRate:
        return QStringLiteral("1500");
    case FrameRate:
        return QStringLiteral("25");
    case FrameSize:
        return QStringLiteral("320*240");
    default:
        return {};
    }
}

QStringList Format::factoryPreset() const
{
    QStringList preset;
    const int size = isVideo() ? VideoPresetSize : AudioPresetSize;
    for (int field = 0; field < size; ++field) {
        if (field == AudioCodec)
            preset.append(audioCodec);
        else if (field == VideoCodec)
            preset.append(videoCodec);
        else
            preset.append(sharedFactoryValue(field));
    }
    return preset;
}

const Format *byTitle(const QString &title)
{
    for (const Format &format : formats()) {
        if (format.title == title)
            return &format;
    }
    return nullptr;
}

const Format *bySuffix(const QString &suffix)
{
    for (const Format &format : formats()) {
        if (format.suffix.compare(suffix, Qt::CaseInsensitive) == 0)
            return &format;
    }
    return nullptr;
}

int indexOfTitle(const QString &title)
{
    const QList<Format> &table = formats();
    for (int i = 0; i < table.size(); ++i) {
        if (table.at(i).title == title)
            return i;
    }
    return -1;
}

QStringList titles()
{
    QStringList list;
    for (const Format &format : formats())
        list.append(format.title);
    return list;
}

const Format &defaultFormat()
{
    return formats().at(6);
}

const QStringList &snapshotOrder()
{
    static const QStringList order{QStringLiteral("mp4"),
                                   QStringLiteral("mp3"),
                                   QStringLiteral("aac"),
                                   QStringLiteral("mov"),
                                   QStringLiteral("mpeg"),
                                   QStringLiteral("avi"),
                                   QStringLiteral("3gp"),
                                   QStringLiteral("wav"),
                                   QStringLiteral("asf"),
                                   QStringLiteral("vob")};
    return order;
}

QString muxerForSuffix(const QString &suffix)
{
    const Format *format = bySuffix(suffix);
    return format ? format->muxer : QString();
}

} // namespace FormatTable
