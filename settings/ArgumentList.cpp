/*
 * Turns one entry and the current control values into a ConversionJob. build() merges the controls
 * into the format's stored preset, chooses the output folder and name through OutputNaming, and
 * marks entries to refuse or skip. organizeJob() then writes the title and the preset back into
 * the preferences store. The remaining functions render a job as the stored ffmpeg argument list.
 */
#include "ArgumentList.h"

#include "ConverterDatabase.h"
#include "FormatTable.h"
#include "MediumFile.h"
#include "OutputNaming.h"
#include "PathRules.h"
#include "Preferences.h"
#include "Settings.h"

#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace ArgumentList {

QString getSuffix(const QString &title)
{
    const qsizetype dot = title.indexOf(QLatin1Char('.'));
    const qsizetype paren = title.indexOf(QLatin1Char(')'));
    // Example: "Audio (*.ogg)" gives "ogg". A title with no "." or no ")" after it gives an empty
    // suffix.
    if (dot < 0 || paren <= dot)
        return {};
    return title.mid(dot + 1, paren - dot - 1);
}

QString suffixOf(const QString &title)
{
    const FormatTable::Format *format = FormatTable::byTitle(title);
    return format ? format->suffix : getSuffix(title);
}

QString getTrueChannelInfo(const QString &channelTitle)
{
    const qsizetype paren = channelTitle.indexOf(QLatin1Char('('));
    // Text without "(" is returned whole, so "Stereo" stays "Stereo".
    return paren < 0 ? channelTitle : channelTitle.left(paren);
}

std::optional<QString> skipProblem(const QString &pattern)
{
    if (OutputNaming::hasStamp(pattern))
        return QStringLiteral("Skipping files already converted needs a name without {stamp}: "
                              "with the date and time in it, no output is ever named twice.");
    return std::nullopt;
}

QString FormatDateTime(const QDateTime &moment)
{
    // The quotes make "@" literal, and the moment is shown in local time.
    return moment.toLocalTime().toString(QStringLiteral("'@'yyyy-MM-dd-HH-mm-ss"));
}

QString FormatDateTime()
{
    return FormatDateTime(QDateTime::currentDateTime());
}

QString outputPath(const QString &folder,
                   const QString &fileNameWithSuffix,
                   const QString &stamp,
                   const QString &suffix)
{
    // Example: "clip.avi", "@2026-12-13-04-05-06" and "mp3" give folder +
    // "clip@2026-12-13-04-05-06.mp3". The folder text is joined as it stands.
    return PathRules::fittingPath(folder,
                                  PathRules::deletingPathExtension(fileNameWithSuffix),
                                  stamp + QLatin1Char('.') + suffix);
}

Build build(const MediumFile &entry,
            const ControlValues &controls,
            const ConverterDatabase &database,
            const QDateTime &now,
            const PathTaken &taken)
{
    const QString &title = controls.formatTitle;
    const FormatTable::Format *format = FormatTable::byTitle(title);
    const QString suffix = suffixOf(title);
    // An empty or relative folder would put the output into the working folder.
    const QString folder
            = ConverterDatabase::validOutputFolder(controls.outputFolder, database.outputFolder());

    // The kind is set before the control values go in, because setValue() drops video fields while
    // the preset is audio-only. The codecs are never taken from the controls; they come from the
    // stored preset.
    Preset preset = Preset::fromStored(database.settingDictionary().value(title));
    // A title outside the table (never one of the menu's) keeps the preset's own measure.
    if (format)
        preset.setKind(format->kind);
    preset.setValue(FormatTable::AudioBitRate, controls.audioBitRate);
    preset.setValue(FormatTable::ChannelTitle, getTrueChannelInfo(controls.channelTitle));
    preset.setValue(FormatTable::SampleRate, controls.sampleRate);
    preset.setValue(FormatTable::VideoBitRate, controls.videoBitRate);
    preset.setValue(FormatTable::FrameRate, controls.frameRate);
    preset.setValue(FormatTable::FrameSize, controls.frameSize);

    Build result;
    result.job.inputPath = entry.fullPath();
    const QString outputFolder = OutputNaming::folderFor(
            folder, entry.fullPath(), entry.root(), controls.keepFolders, controls.besideSource);
    // The fill's folder is the name of the input's parent folder, for example "b" for
    // "/a/b/clip.avi".
    const OutputNaming::Fill fill{PathRules::deletingPathExtension(entry.fileNameWithSuffix()),
                                  FormatDateTime(now),
                                  suffix,
                                  QFileInfo(QFileInfo(entry.fullPath()).absolutePath()).fileName()};
    // A pattern that OutputNaming rejects falls back to the factory pattern rather than failing
    // the job.
    const QString pattern = OutputNaming::problem(controls.namePattern)
                                    ? QString(OutputNaming::DefaultPattern)
                                    : controls.namePattern;
    result.job.outputPath = OutputNaming::outputPath(outputFolder, pattern, fill, suffix, taken);
    result.job.suffix = suffix;
    // A new folder is needed only when folderFor() chose one other than the base folder. Beside
    // the source, the input's own folder already exists.
    result.job.makeFolder = outputFolder != folder && !controls.besideSource;
    result.job.trashSource = controls.trashSources;
    // access() checks, at build time, that this process may create files in the input's folder.
    if (controls.besideSource
        && ::access(QFile::encodeName(outputFolder).constData(), W_OK | X_OK) != 0)
        result.job.refusal = QStringLiteral("the folder %1 is not writable").arg(outputFolder);
    if (controls.skipConverted && !skipProblem(pattern)) {
        // The name this entry would get with no counter: an earlier run's output.
        const QFileInfo done(OutputNaming::outputPath(outputFolder, pattern, fill, suffix, {}));
        const QFileInfo input(entry.fullPath());
        // An earlier output counts only when it is non-empty and no older than the input. An
        // edited input or an empty file is converted again.
        if (done.isFile() && done.size() > 0 && done.lastModified() >= input.lastModified()) {
            result.job.alreadyDone = QStringLiteral("already converted");
            // The job then points at the existing output instead of a new counted name.
            result.job.outputPath = done.filePath();
        }
    }
    // The parameters are taken while the channel field holds the trimmed count; the full title is
    // put back only for storage below.
    result.job.audio = preset.audio();
    result.job.video = preset.video();

    // The store keeps the full channel title, and only frame sizes the size table knows:
    // a typed custom size is remembered as the factory size. The table's first entry is the
    // menu's "Custom Size" item, which is no size at all.
    preset.setValue(FormatTable::ChannelTitle, controls.channelTitle);
    if (preset.isVideo()
        && ConverterDatabase::indexOfKey(preset.value(FormatTable::FrameSize), database.size())
                   <= 0)
        preset.setValue(FormatTable::FrameSize,
                        FormatTable::sharedFactoryValue(FormatTable::FrameSize));
    result.storedPreset = preset;
    return result;
}

ConversionJob organizeJob(const MediumFile &entry,
                          const ControlValues &controls,
                          const ConverterDatabase &database,
                          const QDateTime &now,
                          const PathTaken &taken)
{
    const Build result = build(entry, controls, database, now, taken);
    Preferences &store = database.store();
    // The title is written for every job, so the format of the last job organized is the one
    // remembered.
    store.setValue(Settings::FormatTitle, controls.formatTitle);
    // A title outside the table has no preset declaration; the store keeps it under its suffix.
    if (const Setting<QStringList> *preset = Settings::formatPreset(result.job.suffix))
        store.setValue(*preset, result.storedPreset.toStored());
    else
        store.setObject(result.storedPreset.toStored(), result.job.suffix);
    return result.job;
}

QStringList organizeArguments(const MediumFile &entry,
                              const ControlValues &controls,
                              const ConverterDatabase &database,
                              const QDateTime &now,
                              const PathTaken &taken)
{
    return specifiedArguments(organizeJob(entry, controls, database, now, taken));
}

QStringList specifiedOptions(const AudioParameters &audio,
                             const std::optional<VideoParameters> &video)
{
    // Example: audio {"aac", "128k", "2", "44100"} gives "-acodec aac -ab 128k -ac 2 -ar 44100".
    // An empty value still keeps its slot.
    QStringList list{QStringLiteral("-acodec"),
                     audio.codec,
                     QStringLiteral("-ab"),
                     audio.bitRate,
                     QStringLiteral("-ac"),
                     audio.channels,
                     QStringLiteral("-ar"),
                     audio.sampleRate};
    if (video) {
        list << QStringLiteral("-vcodec") << video->codec << QStringLiteral("-b") << video->bitRate
             << QStringLiteral("-r") << video->frameRate << QStringLiteral("-s")
             << video->frameSize;
    }
    return list;
}

QStringList specifiedArguments(const ConversionJob &job)
{
    // ffmpeg's "-y" answers yes to overwriting an existing output file.
    return QStringList{QStringLiteral("-i"), job.inputPath} + specifiedOptions(job.audio, job.video)
           + QStringList{QStringLiteral("-y"), job.outputPath};
}

} // namespace ArgumentList
