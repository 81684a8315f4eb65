#pragma once

#include <QString>

#include <optional>

// One entry's conversion as a value: what is read, what is written, in which target format,
// with which audio and video parameters. Built once from the controls, rendered into ffmpeg's
// argument list by one function at launch (Transcoder::launchArguments); nobody reads an
// argument list back.
//
// The parameters keep the words the controls and the stored presets use ("192", "5.1",
// "23.97", "320*240"): the stored presets and the specified argument list must repeat them to
// the letter, and only the launch turns them into the forms today's ffmpeg wants.

struct AudioParameters
{
    QString codec;      // as presets name it: "mp3", "aac"
    QString bitRate;    // kb/s: "192"
    QString channels;   // the count of a channel title: "1", "2", "5.1"
    QString sampleRate; // Hz: "44100"

    // What ffmpeg's -ac takes for the channels: "5.1" is six; anything else as it is.
    QString channelCount() const;

    bool operator==(const AudioParameters &) const = default;
};

struct VideoParameters
{
    QString codec;     // as presets name it: "mpeg4", "h264"
    QString bitRate;   // kb/s: "1500"
    QString frameRate; // the menu's text: "25", "23.97"
    QString frameSize; // "320*240", or a size the user typed

    bool operator==(const VideoParameters &) const = default;
};

struct ConversionJob
{
    QString inputPath;
    QString outputPath;
    // The target format's suffix ("vob"), which names the muxer: the output may be written
    // under a temporary name that says nothing of its format.
    QString suffix;
    AudioParameters audio;
    std::optional<VideoParameters> video; // none: an audio-only target
    // What is known of the input before it is converted: the place among its audio streams of
    // the one marked default. None when nobody looked (the first audio stream is taken then).
    std::optional<int> audioStream;
    // The output's folder may not exist yet (a kept folder structure): made before the run.
    bool makeFolder = false;
    // After a finished run with a non-empty output, the input goes to the trash.
    bool trashSource = false;
    // Decided before any run: the entry ends finished with this note ("already converted"),
    // or, with `refusal`, unsupported for that reason.
    std::optional<QString> alreadyDone;
    std::optional<QString> refusal;

    bool operator==(const ConversionJob &) const = default;
};
