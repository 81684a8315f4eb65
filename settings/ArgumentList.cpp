#include "ArgumentList.h"

#include "ConverterDatabase.h"
#include "FormatTable.h"
#include "MediumFile.h"
#include "PathRules.h"
#include "Preferences.h"

namespace ArgumentList {

QString getSuffix(const QString &title)
{
    const qsizetype dot = title.indexOf(QLatin1Char('.'));
    const qsizetype paren = title.indexOf(QLatin1Char(')'));
    if (dot < 0 || paren <= dot)
        return {};
    return title.mid(dot + 1, paren - dot - 1);
}

QString getTrueChannelInfo(const QString &channelTitle)
{
    const qsizetype paren = channelTitle.indexOf(QLatin1Char('('));
    return paren < 0 ? channelTitle : channelTitle.left(paren);
}

QString FormatDateTime(const QDateTime &moment)
{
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
    const QString suffix = getSuffix(title);
    // An empty or relative folder would put the output into the working folder.
    const QString folder
            = ConverterDatabase::validOutputFolder(controls.outputFolder, database.outputFolder());
    const QString output = PathRules::uniqueFittingPath(
            folder,
            PathRules::deletingPathExtension(entry.fileNameWithSuffix()),
            FormatDateTime(now),
            QLatin1Char('.') + suffix,
            taken);

    QStringList preset = database.settingDictionary().value(title);
    const FormatTable::Format *format = FormatTable::byTitle(title);
    // A title outside the table (never one of the menu's) keeps the preset's own measure.
    const bool video = format ? format->isVideo() : preset.size() > 4;
    while (preset.size() < (video ? 8 : 4))
        preset.append(QString());
    preset[1] = controls.audioBitRate;
    preset[3] = controls.sampleRate;
    if (video) {
        preset[5] = controls.videoBitRate;
        preset[6] = controls.frameRate;
        preset[7] = controls.frameSize;
    }
    preset[2] = getTrueChannelInfo(controls.channelTitle);

    Build result;
    result.arguments = ConverterDatabase::formArguAry(preset);

    // The store keeps the full channel title, and only frame sizes the size table knows:
    // a typed custom size is remembered as the factory size. The table's first entry is the
    // menu's "Custom Size" item, which is no size at all.
    preset[2] = controls.channelTitle;
    if (video && ConverterDatabase::indexOfKey(preset[7], database.size()) <= 0)
        preset[7] = QStringLiteral("320*240");
    result.storedPreset = preset;

    result.arguments.insert(1, entry.fullPath());
    result.arguments.append(output);
    result.outputPath = output;
    return result;
}

QStringList organizeArguments(const MediumFile &entry,
                              const ControlValues &controls,
                              const ConverterDatabase &database,
                              const QDateTime &now,
                              const PathTaken &taken)
{
    const Build result = build(entry, controls, database, now, taken);
    Preferences &store = database.store();
    store.setObject(controls.formatTitle, Preferences::SettingKey);
    store.setObject(result.storedPreset, getSuffix(controls.formatTitle));
    return result.arguments;
}

} // namespace ArgumentList
