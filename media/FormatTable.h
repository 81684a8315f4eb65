#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The ten target formats and every fact the program keeps about each: the title the format
// menu shows, the suffix (output extension and preferences key), the muxer ffmpeg writes it
// with, the codecs its preset names, whether it carries video, and its factory preset.
//
// It lives with the records because both the settings (menus, presets, refusal rules) and
// the jobs (the muxer of a run) read it, and those two may only share what lies below them.
namespace FormatTable {

enum class Kind { Audio, Video };

// The positions of a format preset.
enum PresetField {
    AudioCodec,
    AudioBitRate,
    ChannelTitle,
    SampleRate,
    VideoCodec,
    VideoBitRate,
    FrameRate,
    FrameSize,
    VideoPresetSize,
    AudioPresetSize = VideoCodec,
};

struct Format
{
    QString title;
    QString suffix;
    QString muxer;
    // The codec names as presets store them ("mp3", "h264"), and the encoder ffmpeg 5.1
    // picks for them ("libmp3lame", "libx264").
    QString audioCodec;
    QString audioEncoder;
    QString videoCodec;
    QString videoEncoder;
    Kind kind;

    bool isVideo() const { return kind == Kind::Video; }
    // Eight strings for a video format, four for an audio-only one.
    QStringList factoryPreset() const;
};

// In menu order: a format's position here is its index everywhere (0-6 video, 7-9 audio).
const QList<Format> &formats();
// The format with this title or suffix (suffixes compare without case); nullptr for none.
const Format *byTitle(const QString &title);
const Format *bySuffix(const QString &suffix);
// -1 when the title names no format.
int indexOfTitle(const QString &title);
QStringList titles();
// MP4: what an empty or unusable "setting" stands for.
const Format &defaultFormat();
// The order the preset snapshot reads the suffixes in.
const QStringList &snapshotOrder();
// The factory value of a preset field shared by every format (bit rates, channels, sample
// rate, frame rate and size); empty for the codec fields, which differ per format.
QString sharedFactoryValue(int field);
// The muxer that writes a target suffix ("adts" for "aac"); empty for any other suffix.
QString muxerForSuffix(const QString &suffix);
// The encoder ffmpeg 5.1 picks for a codec as presets name it: "libmp3lame" for "mp3".
QString encoderFor(const QString &codec);

} // namespace FormatTable
