#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "ConversionJob.h"
#include "PathRules.h"
#include "Preset.h"

class ConverterDatabase;
class MediumFile;

// What the setting controls show at the moment an entry's conversion is built. The window
// reads its controls into this; everything below is a pure function of it.
struct ControlValues
{
    QString formatTitle;
    QString outputFolder;
    QString audioBitRate;
    QString sampleRate;
    QString videoBitRate;
    QString channelTitle;
    QString frameRate;
    QString frameSize;
    // Where outputs go and how they are named; the defaults name them as ever.
    QString namePattern = QStringLiteral("{name}{stamp}");
    bool keepFolders = false;
    bool besideSource = false;
    bool skipConverted = false;
    bool trashSources = false;
};

namespace ArgumentList {

// The text between a format title's first "." and its first ")": "mp4" for the MP4 title.
QString getSuffix(const QString &title);
// A format title's suffix: the format table's, else the one getSuffix() reads from the title.
QString suffixOf(const QString &title);
// The channel count before the "(" of a channel title: "5.1" for "5.1(Dolby)".
QString getTrueChannelInfo(const QString &channelTitle);
// "@YYYY-MM-DD-HH-MM-SS" of a moment in local time.
QString FormatDateTime(const QDateTime &moment);
QString FormatDateTime();

// Folder text + input name without its last extension + stamp + "." + suffix, the input's
// name shortened just enough that the output name and its temporary name fit a file system
// (PathRules::fittingPath).
QString outputPath(const QString &folder,
                   const QString &fileNameWithSuffix,
                   const QString &stamp,
                   const QString &suffix);

using PathTaken = PathRules::PathTaken;

// Why the skip option cannot be used with a pattern, in words for the user; nothing when it
// can (a pattern with {stamp} never names the same output twice).
std::optional<QString> skipProblem(const QString &pattern);

// Result of one build: the conversion, and the preset that goes back into the preferences
// store.
struct Build
{
    ConversionJob job;
    Preset storedPreset;
};

// Builds an entry's conversion from the controls and the window's preset snapshot.
// Pure: it touches neither the store nor the file system except through `taken`.
Build build(const MediumFile &entry,
            const ControlValues &controls,
            const ConverterDatabase &database,
            const QDateTime &now,
            const PathTaken &taken = {});

// The whole step a conversion start performs: build, then write "setting" and the preset
// under the format's suffix into the database's preferences store.
ConversionJob organizeJob(const MediumFile &entry,
                          const ControlValues &controls,
                          const ConverterDatabase &database,
                          const QDateTime &now,
                          const PathTaken &taken = {});
// organizeJob() in the stored argument form: specifiedArguments() of its job.
QStringList organizeArguments(const MediumFile &entry,
                              const ControlValues &controls,
                              const ConverterDatabase &database,
                              const QDateTime &now,
                              const PathTaken &taken = {});

// The option names interleaved with the parameters, in the stored form: "-acodec", "-ab",
// "-ac", "-ar", then for video "-vcodec", "-b", "-r", "-s".
QStringList specifiedOptions(const AudioParameters &audio,
                             const std::optional<VideoParameters> &video);
// A job in the stored form: "-i", input, the options, "-y", output. The transcoder is never
// launched with it (Transcoder::launchArguments renders the job for that).
QStringList specifiedArguments(const ConversionJob &job);

} // namespace ArgumentList
