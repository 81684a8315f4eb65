#pragma once

#include "ConversionJob.h"
#include "FormatTable.h"

#include <QStringList>

#include <array>

// A format's preset, the values its setting controls start from. The preferences store keeps
// it as a list of strings by position: four for an audio-only format (codec, bit rate, channel
// title, sample rate), eight for a video one (then codec, bit rate, frame rate, frame size).
// This type is the one reader and the one writer of that list; everywhere else a preset is
// read by its fields.
class Preset
{
public:
    using Field = FormatTable::PresetField;

    explicit Preset(FormatTable::Kind kind = FormatTable::Kind::Audio);
    // More than four values make a video preset. Missing values read as empty; values past
    // the eighth belong to no field and are dropped.
    static Preset fromStored(const QStringList &stored);
    QStringList toStored() const;

    bool isVideo() const { return m_video; }
    // Turns an audio preset into a video one (its video fields empty) or back (they go).
    void setKind(FormatTable::Kind kind);

    // Empty for a video field of an audio-only preset.
    QString value(Field field) const;
    // A video field of an audio-only preset is not kept.
    void setValue(Field field, const QString &value);

    // The parameters a conversion takes from the preset, the channel field as it stands.
    AudioParameters audio() const;
    std::optional<VideoParameters> video() const;

    bool operator==(const Preset &) const = default;

private:
    static bool isVideoField(Field field) { return field >= FormatTable::VideoCodec; }

    bool m_video = false;
    std::array<QString, FormatTable::VideoPresetSize> m_values;
};
