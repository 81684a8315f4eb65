/*
 * Holds the fixed table of the ten target formats, built once in formats() from the video() and
 * audio() helpers. Those helpers fill in each codec's encoder through encoderFor. Lookups by
 * title, suffix or position scan that one static table in order and return the first match, so the
 * pointers and references they hand out refer to its entries. factoryPreset fills a preset from
 * sharedFactoryValue for each position, then writes the format's own codec names into the two
 * codec positions.
 */
#include "FormatTable.h"

#include "Preset.h"

namespace FormatTable {

namespace {

// Latin-1 conversion; every literal in the table is plain ASCII.
QString s(const char *text)
{
    return QString::fromLatin1(text);
}

Format video(const char *title,
             const char *suffix,
             const char *muxer,
             const char *audioCodec,
             const char *videoCodec)
{
    // The braces follow Format's member order, so reordering the struct's members changes what
    // these values mean.
    return {s(title),
            s(suffix),
            s(muxer),
            s(audioCodec),
            encoderFor(s(audioCodec)),
            s(videoCodec),
            encoderFor(s(videoCodec)),
            Kind::Video};
}

Format audio(const char *title, const char *suffix, const char *muxer, const char *audioCodec)
{
    // An audio-only format leaves the video codec and encoder empty.
    return {s(title),
            s(suffix),
            s(muxer),
            s(audioCodec),
            encoderFor(s(audioCodec)),
            {},
            {},
            Kind::Audio};
}

} // namespace

QString encoderFor(const QString &codec)
{
    // The stored names pick ffmpeg's default encoder of that codec.
    if (codec == QLatin1String("mp3"))
        return QStringLiteral("libmp3lame");
    if (codec == QLatin1String("h264"))
        return QStringLiteral("libx264");
    // Any other codec name passes through unchanged, so "aac" gives "aac" and "pcm_s16le" gives
    // "pcm_s16le".
    return codec;
}

const QList<Format> &formats()
{
    // ".vob" would otherwise pick the svcd muxer, and ".aac" has no muxer of that name.
    static const QList<Format> table{
            video("AVI - Audio Video Interleaved(*.avi)", "avi", "avi", "mp2", "mpeg4"),
            video("MPEG - Moving Picture Expert Group(*.mpeg)",
                  "mpeg",
                  "mpeg",
                  "mp2",
                  "mpeg1video"),
            video("ASF - Advanced Streaming Format(*.asf)", "asf", "asf", "mp2", "msmpeg4v2"),
            video("3GP - The 3rd Generation Partner Project(*.3gp)", "3gp", "3gp", "aac", "h264"),
            video("VOB - DVD Video OBject(*.vob)", "vob", "vob", "mp2", "mpeg2video"),
            video("MOV - QuickTime MOVIE(*.mov)", "mov", "mov", "aac", "mpeg4"),
            video("MP4 - MPEG-4 Part 14(*.mp4)", "mp4", "mp4", "aac", "mpeg4"),
            audio("WAV - Resource Interchange File Format(*.wav)", "wav", "wav", "pcm_s16le"),
            audio("MP3 - MPEG Layer - 3 Audio(*.mp3)", "mp3", "mp3", "mp3"),
            audio("AAC - Advanced Audio Coding(*.aac)", "aac", "adts", "aac"),
    };
    return table;
}

QString sharedFactoryValue(int field)
{
    // Positions not listed, which are the two codec positions, give an empty string; factoryPreset
    // fills those afterwards.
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
    Preset preset(kind);
    // Sets every position below VideoPresetSize whatever the kind, using the shared values.
    for (int field = 0; field < VideoPresetSize; ++field)
        preset.setValue(static_cast<PresetField>(field), sharedFactoryValue(field));
    // The codec positions, left empty by the loop, receive this format's stored codec names; for
    // an audio format videoCodec is empty.
    preset.setValue(AudioCodec, audioCodec);
    preset.setValue(VideoCodec, videoCodec);
    return preset.toStored();
}

const Format *byTitle(const QString &title)
{
    for (const Format &format : formats()) {
        // Titles compare exactly, with case.
        if (format.title == title)
            return &format;
    }
    return nullptr;
}

const Format *bySuffix(const QString &suffix)
{
    for (const Format &format : formats()) {
        // Suffixes compare without case, so "MP4" finds the mp4 entry.
        if (format.suffix.compare(suffix, Qt::CaseInsensitive) == 0)
            return &format;
    }
    return nullptr;
}

int indexOfTitle(const QString &title)
{
    const QList<Format> &table = formats();
    // The returned index is the format's position in formats(), the same index the menu uses.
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
    // Position 6 holds the MP4 entry, so reordering the table would change the default.
    return formats().at(6);
}

const QStringList &snapshotOrder()
{
    // Lists all ten suffixes, each once, in an order different from the menu.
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
    // For example, "aac" gives "adts" and "vob" gives "vob"; a suffix not in the table gives an
    // empty string.
    return format ? format->muxer : QString();
}

} // namespace FormatTable
