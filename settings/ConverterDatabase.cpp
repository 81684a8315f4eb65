#include "ConverterDatabase.h"

#include "ArgumentList.h"
#include "Preferences.h"

#include <QDir>
#include <QFileInfo>

namespace {

QStringList videoPreset(const QString &audioCodec, const QString &videoCodec)
{
    return {audioCodec,
            QStringLiteral("192"),
            QStringLiteral("2(Stereo)"),
            QStringLiteral("44100"),
            videoCodec,
            QStringLiteral("1500"),
            QStringLiteral("25"),
            QStringLiteral("320*240")};
}

QStringList audioPreset(const QString &audioCodec)
{
    return {audioCodec,
            QStringLiteral("192"),
            QStringLiteral("2(Stereo)"),
            QStringLiteral("44100")};
}

const QMap<QString, QStringList> &factoryPresets()
{
    static const QMap<QString, QStringList> presets{
            {QStringLiteral("avi"), videoPreset(QStringLiteral("mp2"), QStringLiteral("mpeg4"))},
            {QStringLiteral("mpeg"),
             videoPreset(QStringLiteral("mp2"), QStringLiteral("mpeg1video"))},
            {QStringLiteral("asf"),
             videoPreset(QStringLiteral("mp2"), QStringLiteral("msmpeg4v2"))},
            {QStringLiteral("3gp"), videoPreset(QStringLiteral("aac"), QStringLiteral("h264"))},
            {QStringLiteral("vob"),
             videoPreset(QStringLiteral("mp2"), QStringLiteral("mpeg2video"))},
            {QStringLiteral("mov"), videoPreset(QStringLiteral("aac"), QStringLiteral("mpeg4"))},
            {QStringLiteral("mp4"), videoPreset(QStringLiteral("aac"), QStringLiteral("mpeg4"))},
            {QStringLiteral("wav"), audioPreset(QStringLiteral("pcm_s16le"))},
            {QStringLiteral("mp3"), audioPreset(QStringLiteral("mp3"))},
            {QStringLiteral("aac"), audioPreset(QStringLiteral("aac"))},
    };
    return presets;
}

} // namespace

ConverterDatabase::ConverterDatabase()
    : ConverterDatabase(Preferences::standard())
{}

ConverterDatabase::ConverterDatabase(Preferences &store, DefaultFolder folder)
    : m_store(&store)
    , m_defaultFolder(folder)
{
    initUDefault();
    m_settingArray = formatTitles();
    m_controllerDictionary = initControllerDictionary();
    m_settingDictionary = initPreSetting();
}

const QStringList &ConverterDatabase::formatTitles()
{
    static const QStringList titles{
            QStringLiteral("AVI - Audio Video Interleaved(*.avi)"),
            QStringLiteral("MPEG - Moving Picture Expert Group(*.mpeg)"),
            QStringLiteral("ASF - Advanced Streaming Format(*.asf)"),
            QStringLiteral("3GP - The 3rd Generation Partner Project(*.3gp)"),
            QStringLiteral("VOB - DVD Video OBject(*.vob)"),
            QStringLiteral("MOV - QuickTime MOVIE(*.mov)"),
            QStringLiteral("MP4 - MPEG-4 Part 14(*.mp4)"),
            QStringLiteral("WAV - Resource Interchange File Format(*.wav)"),
            QStringLiteral("MP3 - MPEG Layer - 3 Audio(*.mp3)"),
            QStringLiteral("AAC - Advanced Audio Coding(*.aac)"),
    };
    return titles;
}

QString ConverterDatabase::defaultFormatTitle()
{
    return formatTitles().at(6);
}

const QStringList &ConverterDatabase::suffixes()
{
    static const QStringList order{QStringLiteral("mp4"),
                                   QStringLiteral("mp3"),
                                   QStringLiteral("aac"),
                                   QStringLiteral("mov"),
                                   QStringLiteral("mpeg"),
                                   QStringLiteral("avi"),
                                   QStringLiteral("3gp"),
                                   QStringLiteral("wav"),
                                   QStringLiteral("asf"),
                                   QStringLiteral("vob")};
    return order;
}

QStringList ConverterDatabase::factoryPreset(const QString &suffix)
{
    return factoryPresets().value(suffix);
}

QString ConverterDatabase::validFormatTitle(const QVariant &stored)
{
    const QString title = stored.toString();
    return formatTitles().contains(title) ? title : defaultFormatTitle();
}

void ConverterDatabase::initUDefault()
{
    QMap<QString, QVariant> defaults;
    defaults.insert(Preferences::PathKey,
                    m_defaultFolder == DefaultFolder::Create ? createDefaultPath() : defaultPath());
    defaults.insert(Preferences::SettingKey, defaultFormatTitle());
    for (auto it = factoryPresets().cbegin(); it != factoryPresets().cend(); ++it)
        defaults.insert(it.key(), it.value());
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
    m_channels = {
            QStringLiteral("1(Mono)"), QStringLiteral("2(Stereo)"), QStringLiteral("5.1(Dolby)")};
    m_fps = {QStringLiteral("15"),
             QStringLiteral("20"),
             QStringLiteral("23.97"),
             QStringLiteral("25"),
             QStringLiteral("30")};
    m_size = {QStringLiteral("Custom Size"), QStringLiteral("320*240"), QStringLiteral("640*480")};
    m_abr = {QStringLiteral("48"),
             QStringLiteral("64"),
             QStringLiteral("128"),
             QStringLiteral("192"),
             QStringLiteral("256"),
             QStringLiteral("320")};
    m_asr = {QStringLiteral("22050"),
             QStringLiteral("24000"),
             QStringLiteral("44100"),
             QStringLiteral("48000")};
    m_vbr = {QStringLiteral("512"),
             QStringLiteral("1200"),
             QStringLiteral("1500"),
             QStringLiteral("2000"),
             QStringLiteral("2500")};

    Tables tables;
    tables.insert(QStringLiteral("chnl"), m_channels);
    tables.insert(QStringLiteral("fps"), m_fps);
    tables.insert(QStringLiteral("size"), m_size);
    tables.insert(QStringLiteral("abr"), m_abr);
    tables.insert(QStringLiteral("asr"), m_asr);
    tables.insert(QStringLiteral("vbr"), m_vbr);
    return tables;
}

ConverterDatabase::Tables ConverterDatabase::initPreSetting() const
{
    Tables snapshot;
    for (const QString &suffix : suffixes()) {
        const QStringList factory = factoryPreset(suffix);
        const QVariant stored = m_store->objectForKey(suffix);
        // A preferences file edited by hand may hold anything under a suffix. Only a list of
        // strings as long as the factory preset can drive the controls and the codecs; any
        // other value falls back on the factory preset.
        QStringList preset = factory;
        if (stored.metaType().id() == QMetaType::QStringList) {
            const QStringList list = stored.toStringList();
            if (list.size() == factory.size())
                preset = list;
        }
        for (const QString &title : formatTitles()) {
            if (ArgumentList::getSuffix(title) == suffix)
                snapshot.insert(title, preset);
        }
    }
    return snapshot;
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
    QStringList list = preset;
    // A hand-made list of another length is padded, so the inserts below stay inside it.
    const qsizetype wanted = list.size() > 4 ? 8 : 4;
    while (list.size() < wanted)
        list.append(QString());
    if (list.size() > 4) {
        list.insert(7, QStringLiteral("-s"));
        list.insert(6, QStringLiteral("-r"));
        list.insert(5, QStringLiteral("-b"));
        list.insert(4, QStringLiteral("-vcodec"));
    }
    list.insert(3, QStringLiteral("-ar"));
    list.insert(2, QStringLiteral("-ac"));
    list.insert(1, QStringLiteral("-ab"));
    list.insert(0, QStringLiteral("-acodec"));
    list.insert(0, QStringLiteral("-i"));
    list.append(QStringLiteral("-y"));
    return list;
}
