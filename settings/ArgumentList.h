#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "PathRules.h"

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
};

namespace ArgumentList {

// The text between a format title's first "." and its first ")": "mp4" for the MP4 title.
QString getSuffix(const QString &title);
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

// Result of one build: the argument list handed to the transcoder (its last entry the
// output path), and the preset that goes back into the preferences store.
struct Build
{
    QStringList arguments;
    QString outputPath;
    QStringList storedPreset;
};

// Builds an entry's argument list from the controls and the window's preset snapshot.
// Pure: it touches neither the store nor the file system except through `taken`.
Build build(const MediumFile &entry,
            const ControlValues &controls,
            const ConverterDatabase &database,
            const QDateTime &now,
            const PathTaken &taken = {});

// The whole step a conversion start performs: build, then write "setting" and the preset
// under the format's suffix into the database's preferences store.
QStringList organizeArguments(const MediumFile &entry,
                              const ControlValues &controls,
                              const ConverterDatabase &database,
                              const QDateTime &now,
                              const PathTaken &taken = {});

} // namespace ArgumentList
