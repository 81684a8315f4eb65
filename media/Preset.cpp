/*
 * Keeps all eight field values in one fixed array whatever the kind. The video flag decides which
 * of them value(), setValue() and toStored() expose, so an audio preset reads and stores only its
 * first four.
 */
#include "Preset.h"

Preset::Preset(FormatTable::Kind kind)
    : m_video(kind == FormatTable::Kind::Video)
{}

Preset Preset::fromStored(const QStringList &stored)
{
    // Example: ["aac", "128k", "Stereo", "44100"] makes an audio preset. A fifth value, even an
    // empty one, makes it video.
    Preset preset(stored.size() > FormatTable::AudioPresetSize ? FormatTable::Kind::Video
                                                               : FormatTable::Kind::Audio);
    for (int field = 0; field < FormatTable::VideoPresetSize; ++field)
        preset.m_values[field] = stored.value(field);
    return preset;
}

QStringList Preset::toStored() const
{
    const int size = m_video ? FormatTable::VideoPresetSize : FormatTable::AudioPresetSize;
    return QStringList(m_values.cbegin(), m_values.cbegin() + size);
}

void Preset::setKind(FormatTable::Kind kind)
{
    m_video = kind == FormatTable::Kind::Video;
    if (m_video)
        return;
    // Clearing here keeps a later switch back to video from reviving old video values.
    for (int field = FormatTable::VideoCodec; field < FormatTable::VideoPresetSize; ++field)
        m_values[field].clear();
}

QString Preset::value(Field field) const
{
    // The range check rejects any field outside the array before it is indexed.
    if (field < 0 || field >= FormatTable::VideoPresetSize || (isVideoField(field) && !m_video))
        return {};
    return m_values[field];
}

void Preset::setValue(Field field, const QString &value)
{
    if (field < 0 || field >= FormatTable::VideoPresetSize || (isVideoField(field) && !m_video))
        return;
    m_values[field] = value;
}

AudioParameters Preset::audio() const
{
    return {value(FormatTable::AudioCodec),
            value(FormatTable::AudioBitRate),
            value(FormatTable::ChannelTitle),
            value(FormatTable::SampleRate)};
}

std::optional<VideoParameters> Preset::video() const
{
    // An audio-only preset gives no video parameters, so specifiedOptions() adds no video options
    // for its job.
    if (!m_video)
        return std::nullopt;
    return VideoParameters{value(FormatTable::VideoCodec),
                           value(FormatTable::VideoBitRate),
                           value(FormatTable::FrameRate),
                           value(FormatTable::FrameSize)};
}
