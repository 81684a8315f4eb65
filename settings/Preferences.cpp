#include "Preferences.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

Preferences::Preferences(const QString &fileName)
    : m_fileName(fileName)
{}

Preferences &Preferences::standard()
{
    static Preferences store;
    return store;
}

void Preferences::registerDefaults(const QMap<QString, QVariant> &defaults)
{
    for (auto it = defaults.cbegin(); it != defaults.cend(); ++it)
        m_fallbacks.insert(it.key(), it.value());
}

QVariant Preferences::objectForKey(const QString &key) const
{
    const QSettings settings(fileName(), QSettings::IniFormat);
    const QVariant stored = settings.value(key);
    if (stored.isValid())
        return stored;
    return m_fallbacks.value(key);
}

void Preferences::setObject(const QVariant &value, const QString &key)
{
    QSettings settings(fileName(), QSettings::IniFormat);
    settings.setValue(key, value);
}

void Preferences::sync()
{
    QSettings settings(fileName(), QSettings::IniFormat);
    settings.sync();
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
