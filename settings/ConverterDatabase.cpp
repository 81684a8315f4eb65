/*
 * Builds the converter's settings model on a Preferences store. The constructor first registers
 * in-memory fallbacks: the output folder, the format title and one factory preset per format. It
 * then caches the format titles, the six value tables and a snapshot of each format's stored
 * preset, keyed by title. The snapshot is read only here, so later writes to the store do not
 * reach it. The static members hand out the fixed vocabulary from FormatTable, which every
 * instance shares.
 */
#include "ConverterDatabase.h"

#include "ArgumentList.h"
#include "FormatTable.h"
#include "Preferences.h"
#include "Preset.h"
#include "Settings.h"
#include "SoftAssert.h"

#include <QDir>
#include <QFileInfo>

ConverterDatabase::ConverterDatabase()
    : ConverterDatabase(Preferences::standard())
{}

ConverterDatabase::ConverterDatabase(Preferences &store, DefaultFolder folder)
    : m_store(&store)
    , m_defaultFolder(folder)
{
    // Registering goes first, so untyped reads through objectForKey see the fallbacks; it also
    // fixes m_defaultPath, creating the folder when m_defaultFolder is Create.
    registerFallbacks();
    m_settingArray = formatTitles();
    m_controllerDictionary = initControllerDictionary();
    m_settingDictionary = initPreSetting();
}

const QStringList &ConverterDatabase::formatTitles()
{
    // A function-local static is built on the first call and shared by every instance; C++ makes
    // its initialisation thread-safe.
    static const QStringList titles = FormatTable::titles();
    return titles;
}

QString ConverterDatabase::defaultFormatTitle()
{
    return FormatTable::defaultFormat().title;
}

bool ConverterDatabase::isVideoIndex(int formatIndex)
{
    // The bounds test runs before at(), so -1 or a position past the end gives false rather than
    // an out-of-range access.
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
    // A null pointer gives an empty list, and so does a format whose suffix differs from the
    // argument in any way.
    return format && format->suffix == suffix ? format->factoryPreset() : QStringList();
}

QString ConverterDatabase::validFormatTitle(const QVariant &stored)
{
    return Settings::FormatTitle.read(stored);
}

QString ConverterDatabase::validOutputFolder(const QVariant &stored, const QString &fallback)
{
    // readOutputFolder gives no value for an unusable stored entry, and value_or then substitutes
    // the fallback.
    return Settings::readOutputFolder(stored).value_or(fallback);
}

QString ConverterDatabase::outputFolder() const
{
    return m_store->value(Settings::OutputFolder);
}

void ConverterDatabase::registerFallbacks()
{
    QMap<QString, QVariant> defaults;
    // Only Create may touch the disk; LeaveFolderAlone just builds the string. Both paths end in
    // "/".
    m_defaultPath = m_defaultFolder == DefaultFolder::Create ? createDefaultPath() : defaultPath();
    defaults.insert(Settings::OutputFolder.key(), m_defaultPath);
    defaults.insert(Settings::FormatTitle.key(), Settings::FormatTitle.fallback());
    for (const FormatTable::Format &format : FormatTable::formats()) {
        const Setting<QStringList> *preset = Settings::formatPreset(format.suffix);
        defaults.insert(preset->key(), preset->fallback());
    }
    // registerDefaults inserts key by key, so a key registered again takes the later value.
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
    // The path is returned whether or not mkdir succeeded.
    return path + QLatin1Char('/');
}

const ConverterDatabase::Tables &ConverterDatabase::valueTables()
{
    // This static copy is separate from each instance's m_controllerDictionary, though both come
    // from initControllerDictionary.
    static const Tables tables = initControllerDictionary();
    return tables;
}

ConverterDatabase::Tables ConverterDatabase::initControllerDictionary()
{
    // QMap keeps keys sorted, so iteration runs abr, asr, chnl, fps, size, vbr, not in insertion
    // order.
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
    // A missing key returns the static empty list, so the returned reference stays valid after the
    // call.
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
    // Snapshot entries are keyed by title, so the QMap orders them by title, not by suffix order.
    for (const QString &suffix : suffixes()) {
        const Setting<QStringList> *preset = Settings::formatPreset(suffix);
        ZORVI_ASSERT(preset, continue);
        // value() gives the stored preset when the setting accepts it, else that setting's
        // fallback.
        snapshot.insert(FormatTable::bySuffix(suffix)->title, m_store->value(*preset));
    }
    return snapshot;
}

QString ConverterDatabase::index(int position, const QString &key) const
{
    const auto table = m_controllerDictionary.constFind(key);
    // For example, index(2, "fps") gives "23.97", while index(5, "fps") gives a null string
    // because the table holds five entries.
    if (table == m_controllerDictionary.cend() || position < 0 || position >= table->size())
        return {};
    return table->at(position);
}

QStringList ConverterDatabase::key(const QString &title) const
{
    // QMap::value returns an empty list for a title not in the snapshot.
    return m_settingDictionary.value(title);
}

int ConverterDatabase::indexOfKey(const QString &key, const QStringList &list)
{
    // QStringList::indexOf returns qsizetype in Qt 6, hence the narrowing cast.
    return static_cast<int>(list.indexOf(key));
}

QStringList ConverterDatabase::formArguAry(const QStringList &preset)
{
    const Preset read = Preset::fromStored(preset);
    // The input flag opens the list and the overwrite flag closes it, around the options built
    // from the preset.
    return QStringList{QStringLiteral("-i")}
           + ArgumentList::specifiedOptions(read.audio(), read.video())
           + QStringList{QStringLiteral("-y")};
}
