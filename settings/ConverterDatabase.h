#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

class Preferences;

// The settings model of one converter window: the ten format titles, the six value tables
// the controls take their values from, the factory presets, and the snapshot of the stored
// presets taken when the model is made (never refreshed afterwards).
class ConverterDatabase
{
public:
    using Tables = QMap<QString, QStringList>;

    // Whether making the model may create the default output folder. A reader that must leave
    // the user's files alone (the command-line converter) says LeaveFolderAlone.
    enum class DefaultFolder { Create, LeaveFolderAlone };

    // Registers the factory defaults with the store, makes sure the default output folder
    // exists, then builds the format list, the value tables and the preset snapshot.
    explicit ConverterDatabase(Preferences &store, DefaultFolder folder = DefaultFolder::Create);
    ConverterDatabase();

    // Creation steps, in the order the constructor runs them.
    void registerFallbacks();
    static QString createDefaultPath();
    // The default output folder ("~/MyVideo/"), without creating it.
    static QString defaultPath();
    static Tables initControllerDictionary();
    // The six value tables under their keys ("chnl", "fps", "size", "abr", "asr", "vbr").
    static const Tables &valueTables();
    Tables initPreSetting() const;

    // The entry at position of the table under key; an empty (null) string when the key names
    // no table or the position lies outside it.
    QString index(int position, const QString &key) const;
    // The snapshot preset of a format title; empty for any other string.
    QStringList key(const QString &title) const;
    // Position of the first element equal to key, -1 when there is none.
    static int indexOfKey(const QString &key, const QStringList &list);
    // The option names interleaved with a preset's values: 10 strings for an audio preset,
    // 18 for a video one (ArgumentList::specifiedOptions of the preset read as a Preset).
    static QStringList formArguAry(const QStringList &preset);

    // The fixed vocabulary, shared by every window.
    static const QStringList &formatTitles();
    static QString defaultFormatTitle();
    // Whether the format at this menu position carries video (the format table decides).
    static bool isVideoIndex(int formatIndex);
    // The factory preset stored under a format suffix; empty for an unknown suffix.
    static QStringList factoryPreset(const QString &suffix);
    // The suffixes in the order the snapshot reads them.
    static const QStringList &suffixes();
    // A format title for a stored "setting" value, the factory one when it names no format
    // (Settings::FormatTitle reads it).
    static QString validFormatTitle(const QVariant &stored);
    // A stored "path" is used only when it is a string holding an absolute path of at most
    // MaxOutputFolderBytes (UTF-8), given a trailing "/" when it lacks one; anything else
    // gives the fallback. A damaged preferences file must never send outputs elsewhere.
    static constexpr qsizetype MaxOutputFolderBytes = 4096;
    static QString validOutputFolder(const QVariant &stored, const QString &fallback);
    // The output folder the window starts with: the stored "path" when it is usable, else the
    // default folder.
    QString outputFolder() const;

    const Tables &controllerDictionary() const { return m_controllerDictionary; }
    const Tables &settingDictionary() const { return m_settingDictionary; }
    const QStringList &settingArray() const { return m_settingArray; }
    // The six value tables, each read from the one dictionary above.
    const QStringList &channels() const;
    const QStringList &fps() const;
    const QStringList &size() const;
    const QStringList &abr() const;
    const QStringList &asr() const;
    const QStringList &vbr() const;

    Preferences &store() const { return *m_store; }

private:
    const QStringList &table(const QString &key) const;

    Preferences *m_store;
    DefaultFolder m_defaultFolder = DefaultFolder::Create;
    QString m_defaultPath;
    Tables m_controllerDictionary;
    Tables m_settingDictionary;
    QStringList m_settingArray;
};
