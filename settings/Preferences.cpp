#include "Preferences.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>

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

Preferences::~Preferences()
{
    *m_self = nullptr;
    flushPendingWrites();
}

QSettings &Preferences::settings() const
{
    // One open QSettings per file, reopened when the file's place changes (a test pointing
    // XDG_CONFIG_HOME elsewhere); a failure to write belongs to the file it happened to.
    const QString name = fileName();
    if (!m_settings || m_settings->fileName() != name) {
        m_settings = std::make_unique<QSettings>(name, QSettings::IniFormat);
        m_writeFailed = false;
        m_writeFailureTaken = false;
    }
    return *m_settings;
}

QVariant Preferences::storedValue(const QString &key) const
{
    return settings().value(key);
}

QVariant Preferences::objectForKey(const QString &key) const
{
    const QVariant stored = storedValue(key);
    if (stored.isValid())
        return stored;
    return m_fallbacks.value(key);
}

void Preferences::setObject(const QVariant &value, const QString &key)
{
    settings().setValue(key, value);
    writeThrough();
}

void Preferences::writeThrough()
{
    // Written at the end of this event-loop turn rather than left to QSettings' own timing, so
    // that a file that cannot be written is noticed while the user is still there to be told.
    if (m_syncPending)
        return;
    m_syncPending = true;
    if (!QCoreApplication::instance()) {
        flushPendingWrites();
        return;
    }
    const std::weak_ptr<Preferences *> self = m_self;
    QTimer::singleShot(0, QCoreApplication::instance(), [self] {
        if (const auto alive = self.lock(); alive && *alive)
            (*alive)->flushPendingWrites();
    });
}

void Preferences::flushPendingWrites()
{
    if (!m_syncPending)
        return;
    m_syncPending = false;
    QSettings &store = settings();
    store.sync();
    if (store.status() != QSettings::NoError)
        m_writeFailed = true;
}

bool Preferences::takeWriteFailure()
{
    flushPendingWrites();
    settings();
    if (!m_writeFailed || m_writeFailureTaken)
        return false;
    m_writeFailureTaken = true;
    return true;
}

void Preferences::sync()
{
    m_syncPending = true;
    flushPendingWrites();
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
