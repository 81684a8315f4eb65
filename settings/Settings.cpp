#include "Settings.h"

#include "ConverterDatabase.h"
#include "FormatTable.h"
#include "OutputNaming.h"
#include "Preset.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <map>

namespace Settings {

namespace {

bool isText(const QVariant &stored)
{
    return stored.metaType().id() == QMetaType::QString;
}

bool looksLikeEncoderName(const QString &value)
{
    static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9_]{1,64}$"));
    return name.match(value).hasMatch();
}

// Whether value may stand at field of a preset: a value of the field's own table, and for the
// codecs (which no control sets) at least something that looks like an encoder name.
bool acceptsPresetValue(int field, const QString &value)
{
    const ConverterDatabase::Tables &tables = ConverterDatabase::valueTables();
    const auto inTable = [&](const char *key) {
        return tables.value(QLatin1String(key)).contains(value);
    };
    switch (field) {
    case FormatTable::AudioCodec:
    case FormatTable::VideoCodec:
        return looksLikeEncoderName(value);
    case FormatTable::AudioBitRate:
        return inTable("abr");
    case FormatTable::ChannelTitle:
        return inTable("chnl");
    case FormatTable::SampleRate:
        return inTable("asr");
    case FormatTable::VideoBitRate:
        return inTable("vbr");
    case FormatTable::FrameRate:
        return inTable("fps");
    case FormatTable::FrameSize:
        // "Custom Size" is the size menu's command, never a size.
        return tables.value(QStringLiteral("size")).indexOf(value) > 0;
    default:
        return false;
    }
}

Setting<QStringList> presetSetting(const QString &suffix)
{
    const QStringList factory = ConverterDatabase::factoryPreset(suffix);
    return Setting<QStringList>(
            suffix,
            [factory] { return factory; },
            [factory](const QVariant &stored) -> std::optional<QStringList> {
                // Only a list as long as the factory preset can drive the controls and the
                // codecs; in it each field that holds something else falls back on its own.
                if (stored.metaType().id() != QMetaType::QStringList)
                    return std::nullopt;
                const QStringList list = stored.toStringList();
                if (list.size() != factory.size())
                    return std::nullopt;
                const Preset read = Preset::fromStored(list);
                Preset preset = Preset::fromStored(factory);
                for (int field = 0; field < list.size(); ++field) {
                    const auto key = static_cast<Preset::Field>(field);
                    if (acceptsPresetValue(field, read.value(key)))
                        preset.setValue(key, read.value(key));
                }
                return preset.toStored();
            });
}

} // namespace

QString defaultOutputFolder()
{
    return ConverterDatabase::defaultPath();
}

std::optional<QString> readOutputFolder(const QVariant &stored)
{
    // A hand-edited value may be of another type (@Rect(...), a list) that would otherwise
    // read as an empty or partial text, and an empty or relative folder puts outputs in
    // whatever the working folder happens to be.
    if (!isText(stored))
        return std::nullopt;
    QString folder = stored.toString();
    if (!folder.startsWith(QLatin1Char('/')) || folder.contains(QChar(0))
        || folder.toUtf8().size() > ConverterDatabase::MaxOutputFolderBytes)
        return std::nullopt;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

QString defaultFormatTitle()
{
    return FormatTable::defaultFormat().title;
}

std::optional<QString> readFormatTitle(const QVariant &stored)
{
    const QString title = stored.toString();
    if (!ConverterDatabase::formatTitles().contains(title))
        return std::nullopt;
    return title;
}

std::optional<QString> readNamePattern(const QVariant &stored)
{
    if (!isText(stored))
        return std::nullopt;
    const QString pattern = stored.toString();
    if (OutputNaming::problem(pattern))
        return std::nullopt;
    return pattern;
}

std::optional<bool> readFlag(const QVariant &stored)
{
    if (stored.metaType().id() == QMetaType::Bool)
        return stored.toBool();
    // The INI file gives back the words it wrote.
    if (!isText(stored))
        return std::nullopt;
    const QString word = stored.toString().trimmed().toLower();
    if (word == QLatin1String("true") || word == QLatin1String("1"))
        return true;
    if (word == QLatin1String("false") || word == QLatin1String("0"))
        return false;
    return std::nullopt;
}

std::optional<int> readFilesAtOnce(const QVariant &stored)
{
    // The INI file gives back text; a list or anything not a whole number in range would
    // otherwise read as 0, which means one per core.
    const int type = stored.metaType().id();
    if (type != QMetaType::Int && type != QMetaType::LongLong && !isText(stored))
        return std::nullopt;
    bool ok = false;
    const int count = isText(stored) ? stored.toString().trimmed().toInt(&ok) : stored.toInt(&ok);
    if (!ok || count < 0 || count > MaxFilesAtOnce)
        return std::nullopt;
    return count;
}

QString defaultAddFolder()
{
    return QDir::homePath();
}

std::optional<QString> readAddFolder(const QVariant &stored)
{
    // A folder removed or unmounted since would open the dialog somewhere arbitrary.
    if (!isText(stored))
        return std::nullopt;
    const QString folder = stored.toString();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return std::nullopt;
    return folder;
}

const Setting<QStringList> *formatPreset(const QString &suffix)
{
    static const std::map<QString, Setting<QStringList>> presets = [] {
        std::map<QString, Setting<QStringList>> all;
        for (const FormatTable::Format &format : FormatTable::formats())
            all.emplace(format.suffix, presetSetting(format.suffix));
        return all;
    }();
    const auto found = presets.find(suffix);
    return found == presets.end() ? nullptr : &found->second;
}

} // namespace Settings
