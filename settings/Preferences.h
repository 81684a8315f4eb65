#pragma once

#include <QMap>
#include <QString>
#include <QVariant>

#include "Setting.h"

#include <memory>

class QSettings;

// The per-user preferences store shared by every window: registered fallbacks kept in memory
// for the run, stored values in an INI file under the user's XDG config folder.
//
// The file's place is worked out on every access from XDG_CONFIG_HOME (or HOME), so nothing
// has to be set up in main() and a test that points those variables elsewhere never touches
// the real user's file. setFileName() pins it to an explicit file instead.
//
// Each key is declared once in Settings.h, with its type, fallback and validation; the
// program reads and writes through those declarations (value, setValue). objectForKey,
// setObject and registerDefaults stay as the untyped surface.
class Preferences
{
public:
    // Every key the converter keeps.
    static inline const QString PathKey = QStringLiteral("path");
    static inline const QString SettingKey = QStringLiteral("setting");
    // Whether a conversion pass goes on past failures without an alert for each (bool).
    static inline const QString KeepGoingKey = QStringLiteral("keepGoing");
    // How many files a conversion pass converts at once (int; 0: one per core).
    static inline const QString FilesAtOnceKey = QStringLiteral("filesAtOnce");
    // The folder the Add dialog last took files from; not one of the converter's settings.
    static inline const QString AddFolderKey = QStringLiteral("addFolder");
    // Where and how outputs are named beyond the output folder (bools, and a name pattern).
    static inline const QString KeepFoldersKey = QStringLiteral("keepFolders");
    static inline const QString OutputBesideSourceKey = QStringLiteral("outputBesideSource");
    static inline const QString NamePatternKey = QStringLiteral("namePattern");
    static inline const QString SkipConvertedKey = QStringLiteral("skipConverted");
    static inline const QString TrashSourcesKey = QStringLiteral("trashSources");

    Preferences() = default;
    explicit Preferences(const QString &fileName);
    ~Preferences();
    Preferences(const Preferences &) = delete;
    Preferences &operator=(const Preferences &) = delete;

    // The store that all windows of this process share.
    static Preferences &standard();

    void registerDefaults(const QMap<QString, QVariant> &defaults);
    // The stored value, else the registered fallback, else an invalid QVariant.
    QVariant objectForKey(const QString &key) const;
    void setObject(const QVariant &value, const QString &key);
    // A declared key's value: the stored one when it is usable, else its fallback.
    template<typename T>
    T value(const Setting<T> &setting) const
    {
        return setting.read(storedValue(setting.key()));
    }
    template<typename T>
    void setValue(const Setting<T> &setting, const T &value)
    {
        setObject(Setting<T>::toStored(value), setting.key());
    }
    // Writes pending changes to the file now (every write above already does).
    void sync();
    // True once, the first time a write to the file failed (read-only folder, full disk):
    // the caller says so where the user sees it; later failures of the same file stay quiet.
    bool takeWriteFailure();

    QString fileName() const;
    void setFileName(const QString &fileName);
    static QString defaultFileName();

private:
    // What the file holds under key; invalid when nothing.
    QVariant storedValue(const QString &key) const;
    QSettings &settings() const;
    void writeThrough();
    void flushPendingWrites();

    QString m_fileName;
    mutable std::unique_ptr<QSettings> m_settings;
    QMap<QString, QVariant> m_fallbacks;
    mutable bool m_writeFailed = false;
    mutable bool m_writeFailureTaken = false;
    // Writes of one event-loop turn share one sync (a conversion start writes twice, and
    // each sync rewrites the file and waits for the disk on the window's thread).
    bool m_syncPending = false;
    std::shared_ptr<Preferences *> m_self = std::make_shared<Preferences *>(this);
};
