#include "PartialFile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Enough for any folder: every candidate but the last was there, or held by a sweeper.
constexpr int MaxAttempts = 10000;

const QRegularExpression &partialName()
{
    static const QRegularExpression pattern(
            QStringLiteral("^(.*)\\.zorvi-([0-9]+)(?:_[0-9]+)?\\.part$"),
            QRegularExpression::DotMatchesEverythingOption);
    return pattern;
}

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

// Whether the name still leads to the file open as fd: a sweeper may have removed it (and
// another writer created a new one there) between an open and a lock.
bool stillNamed(int fd, const QByteArray &path)
{
    struct stat opened = {};
    struct stat named = {};
    return ::fstat(fd, &opened) == 0 && ::lstat(path.constData(), &named) == 0
           && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

QString errorWords(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

PartialFile::~PartialFile()
{
    remove();
}

QString PartialFile::pathFor(const QString &outputPath, qint64 pid, int counter)
{
    const QString name = PathRules::lastPathComponent(outputPath);
    const QString folder = outputPath.left(outputPath.size() - name.size());
    QString tail = QStringLiteral(".zorvi-") + QString::number(pid);
    if (counter > 1)
        tail += QLatin1Char('_') + QString::number(counter);
    tail += QStringLiteral(".part");
    return PathRules::fittingPath(folder, name, tail, 0);
}

QString PartialFile::claim(const QString &outputPath)
{
    remove();
    const qint64 pid = ::getpid();
    for (int counter = 1; counter <= MaxAttempts; ++counter) {
        const QString candidate = pathFor(outputPath, pid, counter);
        const QByteArray path = native(candidate);
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            // The same name is left by a process of this id on another machine, or by one
            // that died earlier: the next counter.
            if (errno == EEXIST)
                continue;
            return QStringLiteral("Cannot create ") + candidate + QStringLiteral(": ")
                   + errorWords(errno);
        }
        // A sweeper that holds the lock found the file before it was ours and removes it. A
        // file system without locks refuses the sweepers as well, so such a file stays.
        const bool lockedBySweeper = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        if (lockedBySweeper || !stillNamed(fd, path)) {
            ::close(fd);
            continue;
        }
        m_fd = fd;
        m_path = candidate;
        return {};
    }
    return QStringLiteral("No free temporary name for ") + outputPath;
}

QString PartialFile::publish(const QString &outputPath, const PathRules::PathTaken &taken)
{
    if (m_path.isEmpty())
        return {};
    // Names refused here count as taken even when they look free (a dangling link, say).
    QSet<QString> refused;
    const PathRules::PathTaken takenOrRefused = [&](const QString &path) {
        return refused.contains(path) || (taken && taken(path));
    };
    QString target = outputPath;
    for (int attempt = 0; attempt < MaxAttempts; ++attempt) {
        const int error = renameWithoutReplacing(m_path, target);
        if (error == 0) {
            m_path.clear();
            release();
            return target;
        }
        if (error != EEXIST)
            return {};
        refused.insert(target);
        target = PathRules::uniquePath(outputPath, takenOrRefused);
    }
    return {};
}

void PartialFile::remove()
{
    // Removed while still locked, so no sweeper takes a file another writer made meanwhile.
    if (!m_path.isEmpty())
        ::unlink(native(m_path).constData());
    m_path.clear();
    release();
}

void PartialFile::release()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

int PartialFile::renameWithoutReplacing(const QString &from, const QString &to)
{
    const QByteArray source = native(from);
    const QByteArray target = native(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE)
        == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    const int linkError = linkWithoutReplacing(from, to);
    if (linkError != EPERM && linkError != EOPNOTSUPP && linkError != ENOSYS)
        return linkError;
    // Neither (some FUSE and network file systems): the name is claimed empty, which only
    // this process may then replace.
    const int claim = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (claim < 0)
        return errno;
    ::close(claim);
    if (::rename(source.constData(), target.constData()) == 0)
        return 0;
    const int error = errno;
    ::unlink(target.constData());
    return error;
}

int PartialFile::linkWithoutReplacing(const QString &from, const QString &to)
{
    const QByteArray source = native(from);
    if (::link(source.constData(), native(to).constData()) != 0)
        return errno;
    ::unlink(source.constData());
    return 0;
}

bool PartialFile::isBeingWritten(const QString &outputPath)
{
    const QString name = PathRules::lastPathComponent(outputPath);
    const QString folder = PathRules::deletingLastPathComponent(outputPath);
    const QStringList partials = QDir(folder.isEmpty() ? QStringLiteral(".") : folder)
                                         .entryList({QStringLiteral("*.part")},
                                                    QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &partial : partials) {
        const QRegularExpressionMatch match = partialName().match(partial);
        if (!match.hasMatch())
            continue;
        // A long name is shortened in its temporary name, never otherwise changed.
        const QString stem = match.captured(1);
        if (stem == name
            || (name.startsWith(stem)
                && name.toUtf8().size() + partial.toUtf8().size() - stem.toUtf8().size()
                           > PathRules::MaxNameBytes))
            return true;
    }
    return false;
}

int PartialFile::removeAbandoned(const QString &folder)
{
    const QDir dir(folder);
    const QStringList partials
            = dir.entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden | QDir::System);
    const QString ownId = QString::number(::getpid());
    int removed = 0;
    for (const QString &partial : partials) {
        const QRegularExpressionMatch match = partialName().match(partial);
        // This process's own are held by it; where locks are per process (NFS) the lock
        // would not say so.
        if (!match.hasMatch() || match.captured(2) == ownId)
            continue;
        const QByteArray path = native(dir.filePath(partial));
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat info = {};
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)
            && stillNamed(fd, path) && ::unlink(path.constData()) == 0)
            ++removed;
        ::close(fd);
    }
    return removed;
}
