#include "ConverterDatabase.h"

#include "ArgumentList.h"
#include "FormatTable.h"
#include "Preferences.h"
#include "Preset.h"
#include "SoftAssert.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

bool looksLikeEncoderName(const QString &value)
{
    static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9_]{1,64}$"));
    return name.match(value).hasMatch();
}

} // namespace

ConverterDatabase::ConverterDatabase()
    : ConverterDatabase(Preferences::standard())
{}

ConverterDatabase::ConverterDatabase(Preferences &store, DefaultFolder folder)
    : m_store(&store)
    , m_defaultFolder(folder)
{
    registerFallbacks();
    m_settingArray = formatTitles();
    m_controllerDictionary = initControllerDictionary();
    m_settingDictionary = initPreSetting();
}

const QStringList &ConverterDatabase::formatTitles()
{
    static const QStringList titles = FormatTable::titles();
    return titles;
}

QString ConverterDatabase::defaultFormatTitle()
{
    return FormatTable::defaultFormat().title;
}

bool ConverterDatabase::isVideoIndex(int formatIndex)
{
    return formatIndex >= 0 && formatIndex < FormatTable::formats().size()
           && FormatTable::formats().at(formatIndex).isVideo();
}

const QStringList &ConverterDatabase::suffixes()
{
    return FormatTable::snapshotOrder();
}

QStringList ConverterDatabase::factoryPreset(const QString &suffix)
{
    // Exact: a suffix key of the store is case-sensitive.
    const FormatTable::Format *format = FormatTable::bySuffix(suffix);
    return format && format->suffix == suffix ? format->factoryPreset() : QStringList();
}

QString ConverterDatabase::validFormatTitle(const QVariant &stored)
{
    const QString title = stored.toString();
    return formatTitles().contains(title) ? title : defaultFormatTitle();
}

QString ConverterDatabase::validOutputFolder(const QVariant &stored, const QString &fallback)
{
    // A hand-edited value may be of another type (@Rect(...), a list) that would otherwise
    // read as an empty or partial text, and an empty or relative folder puts outputs in
    // whatever the working folder happens to be.
    if (stored.metaType().id() != QMetaType::QString)
        return fallback;
    QString folder = stored.toString();
    if (!folder.startsWith(QLatin1Char('/')) || folder.contains(QChar(0))
        || folder.toUtf8().size() > MaxOutputFolderBytes)
        return fallback;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

QString ConverterDatabase::outputFolder() const
{
    return validOutputFolder(m_store->objectForKey(Preferences::PathKey), m_defaultPath);
}

void ConverterDatabase::registerFallbacks()
{
    QMap<QString, QVariant> defaults;
    m_defaultPath = m_defaultFolder == DefaultFolder::Create ? createDefaultPath() : defaultPath();
    defaults.insert(Preferences::PathKey, m_defaultPath);
    defaults.insert(Preferences::SettingKey, defaultFormatTitle());
    for (const FormatTable::Format &format : FormatTable::formats())
        defaults.insert(format.suffix, format.factoryPreset());
    m_store->registerDefaults(defaults);
}

QString ConverterDatabase::defaultPath()
{
    return QDir::homePath() + QStringLiteral("/MyVideo/");
}

QString ConverterDatabase::createDefaultPath()
{
    const QString path = QDir::homePath() + QStringLiteral("/MyVideo");
    // Anything already there counts, even a file: it is not ours to replace.
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        QDir().mkdir(path);
    return path + QLatin1Char('/');
}

ConverterDatabase::Tables ConverterDatabase::initControllerDictionary()
{
    Tables tables;
    tables.insert(
            QStringLiteral("chnl"),
            {QStringLiteral("1(Mono)"), QStringLiteral("2(Stereo)"), QStringLiteral("5.1(Dolby)")});
    tables.insert(QStringLiteral("fps"),
                  {QStringLiteral("15"),
                   QStringLiteral("20"),
                   QStringLiteral("23.97"),
                   QStringLiteral("25"),
                   QStringLiteral("30")});
    tables.insert(
            QStringLiteral("size"),
            {QStringLiteral("Custom Size"), QStringLiteral("320*240"), QStringLiteral("640*480")});
    tables.insert(QStringLiteral("abr"),
                  {QStringLiteral("48"),
                   QStringLiteral("64"),
                   QStringLiteral("128"),
                   QStringLiteral("192"),
                   QStringLiteral("256"),
                   QStringLiteral("320")});
    tables.insert(QStringLiteral("asr"),
                  {QStringLiteral("22050"),
                   QStringLiteral("24000"),
                   QStringLiteral("44100"),
                   QStringLiteral("48000")});
    tables.insert(QStringLiteral("vbr"),
                  {QStringLiteral("512"),
                   QStringLiteral("1200"),
                   QStringLiteral("1500"),
                   QStringLiteral("2000"),
                   QStringLiteral("2500")});
    return tables;
}

const QStringList &ConverterDatabase::table(const QString &key) const
{
    static const QStringList none;
    const auto found = m_controllerDictionary.constFind(key);
    ZORVI_ASSERT(found != m_controllerDictionary.cend(), return none);
    return *found;
}

const QStringList &ConverterDatabase::channels() const
{
    return table(QStringLiteral("chnl"));
}

const QStringList &ConverterDatabase::fps() const
{
    return table(QStringLiteral("fps"));
}

const QStringList &ConverterDatabase::size() const
{
    return table(QStringLiteral("size"));
}

const QStringList &ConverterDatabase::abr() const
{
    return table(QStringLiteral("abr"));
}

const QStringList &ConverterDatabase::asr() const
{
    return table(QStringLiteral("asr"));
}

const QStringList &ConverterDatabase::vbr() const
{
    return table(QStringLiteral("vbr"));
}

ConverterDatabase::Tables ConverterDatabase::initPreSetting() const
{
    Tables snapshot;
    for (const QString &suffix : suffixes()) {
        const QStringList factory = factoryPreset(suffix);
        const QVariant stored = m_store->objectForKey(suffix);
        // A preferences file edited by hand may hold anything under a suffix. Only a list of
        // strings as long as the factory preset can drive the controls and the codecs, and
        // in it only values of the field's own table (and codecs that look like encoder
        // names); every other value falls back on the factory one of its field.
        Preset preset = Preset::fromStored(factory);
        if (stored.metaType().id() == QMetaType::QStringList) {
            const QStringList list = stored.toStringList();
            if (list.size() == factory.size()) {
                const Preset read = Preset::fromStored(list);
                for (int field = 0; field < list.size(); ++field) {
                    const auto key = static_cast<Preset::Field>(field);
                    if (acceptsPresetValue(suffix, field, read.value(key)))
                        preset.setValue(key, read.value(key));
                }
            }
        }
        snapshot.insert(FormatTable::bySuffix(suffix)->title, preset.toStored());
    }
    return snapshot;
}

bool ConverterDatabase::acceptsPresetValue(const QString &suffix,
                                           int field,
                                           const QString &value) const
{
    if (!FormatTable::bySuffix(suffix))
        return false;
    switch (field) {
    case FormatTable::AudioCodec:
    case FormatTable::VideoCodec:
        // No control sets a codec, so there is no table to check it against; a stored one
        // that names another encoder is kept, but it must at least look like an encoder name.
        return looksLikeEncoderName(value);
    case FormatTable::AudioBitRate:
        return abr().contains(value);
    case FormatTable::ChannelTitle:
        return channels().contains(value);
    case FormatTable::SampleRate:
        return asr().contains(value);
    case FormatTable::VideoBitRate:
        return vbr().contains(value);
    case FormatTable::FrameRate:
        return fps().contains(value);
    case FormatTable::FrameSize:
        // "Custom Size" is the size menu's command, never a size.
        return size().indexOf(value) > 0;
    default:
        return false;
    }
}

QString ConverterDatabase::index(int position, const QString &key) const
{
    const auto table = m_controllerDictionary.constFind(key);
    if (table == m_controllerDictionary.cend() || position < 0 || position >= table->size())
        return {};
    return table->at(position);
}

QStringList ConverterDatabase::key(const QString &title) const
{
    return m_settingDictionary.value(title);
}

int ConverterDatabase::indexOfKey(const QString &key, const QStringList &list)
{
    return static_cast<int>(list.indexOf(key));
}

QStringList ConverterDatabase::formArguAry(const QStringList &preset)
{
    const Preset read = Preset::fromStored(preset);
    return QStringList{QStringLiteral("-i")}
           + ArgumentList::specifiedOptions(read.audio(), read.video())
           + QStringList{QStringLiteral("-y")};
}
