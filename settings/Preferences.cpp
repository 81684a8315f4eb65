#include "Preferences.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

Preferences::Preferences(const QString &fileName)
    : m_fileName(fileName)
{}

Preferences &Preferences::standard()
{
    static Preferences store;
    static const bool syncedAtExit = [] {
        // Whatever is still pending reaches the file before the application goes.
        qAddPostRoutine([] { Preferences::standard().sync(); });
        return true;
    }();
    Q_UNUSED(syncedAtExit);
    return store;
}

void Preferences::registerDefaults(const QMap<QString, QVariant> &defaults)
{
    for (auto it = defaults.cbegin(); it != defaults.cend(); ++it)
        m_fallbacks.insert(it.key(), it.value());
}

Preferences::~Preferences() = default;

QSettings &Preferences::settings() const
{
    // One open QSettings per file: it writes back from the event loop (or when closed) instead
    // of rewriting and syncing the file on every change, which a conversion start would
    // otherwise do twice on the window's thread.
    const QString name = fileName();
    if (!m_settings || m_settings->fileName() != name)
        m_settings = std::make_unique<QSettings>(name, QSettings::IniFormat);
    return *m_settings;
}

QVariant Preferences::objectForKey(const QString &key) const
{
    const QVariant stored = settings().value(key);
    if (stored.isValid())
        return stored;
    return m_fallbacks.value(key);
}

void Preferences::setObject(const QVariant &value, const QString &key)
{
    settings().setValue(key, value);
}

QString Preferences::addFolder() const
{
    const QString stored = settings().value(AddFolderKey).toString();
    // A folder removed or unmounted since would open the dialog somewhere arbitrary.
    if (!stored.isEmpty() && QFileInfo(stored).isDir())
        return stored;
    return QDir::homePath();
}

void Preferences::setAddFolder(const QString &folder)
{
    if (!folder.isEmpty())
        settings().setValue(AddFolderKey, folder);
}

void Preferences::sync()
{
    settings().sync();
}

QString Preferences::fileName() const
{
    return m_fileName.isEmpty() ? defaultFileName() : m_fileName;
}

void Preferences::setFileName(const QString &fileName)
{
    m_fileName = fileName;
}

QString Preferences::defaultFileName()
{
    QString configDir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (configDir.isEmpty())
        configDir = QDir::homePath() + QStringLiteral("/.config");
    return configDir + QStringLiteral("/zorvi/zorvi-video-converter.conf");
}
