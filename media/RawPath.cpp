/*
 * Keeps a path's raw bytes from where it arrives (argv, a drop's URL, a folder listing). When
 * those bytes are not UTF-8, it gives back a symbolic link with a decodable name, so ffmpeg can
 * still open the file. The links sit in one temporary folder held by the function-local static
 * OpenableNames, which stays for the life of the program.
 */
#include "RawPath.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RawPath {

bool isValidUtf8(const QByteArray &raw)
{
    // Decoding replaces each invalid sequence, so only valid UTF-8 survives the round trip byte
    // for byte.
    return QString::fromUtf8(raw).toUtf8() == raw;
}

QString displayName(const QByteArray &raw)
{
    return QString::fromUtf8(raw);
}

QByteArray fromUrl(const QUrl &url)
{
    if (!url.isLocalFile())
        return {};
    // FullyEncoded keeps the percent escapes, so decoding them yields the dropped bytes unchanged.
    return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
}

QList<QByteArray> filesIn(const QByteArray &folder)
{
    QList<QByteArray> files;
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return files;
    const QByteArray prefix = folder.endsWith('/') ? folder : folder + '/';
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray path = prefix + QByteArray(entry->d_name);
        struct stat info;
        // stat follows symbolic links, so a link to a regular file is listed, while "." and ".."
        // drop out as folders.
        if (::stat(path.constData(), &info) == 0 && S_ISREG(info.st_mode))
            files.append(path);
    }
    ::closedir(dir);
    std::sort(files.begin(), files.end());
    return files;
}

OpenableNames::OpenableNames() = default;

QString OpenableNames::openable(const QByteArray &raw)
{
    if (isValidUtf8(raw))
        return QFile::decodeName(raw);
    if (!m_links.isValid())
        return {};
    // One folder per link, so two files whose display names agree do not collide.
    const QString folder = m_links.filePath(QString::number(++m_made));
    if (!QDir().mkpath(folder))
        return {};
    const QString fileName = displayName(raw.mid(raw.lastIndexOf('/') + 1));
    const QString link = folder + QLatin1Char('/') + fileName;
    // The link is read from its own folder: a relative target would point into it.
    const QByteArray target
            = raw.startsWith('/') ? raw : QFile::encodeName(QDir::currentPath()) + '/' + raw;
    if (::symlink(target.constData(), QFile::encodeName(link).constData()) != 0)
        return {};
    return link;
}

OpenableNames &sessionNames()
{
    static OpenableNames names;
    return names;
}

QStringList argumentsOf(int argc, const char *const *argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        const QByteArray raw(argv[i]);
        const QString openable = isValidUtf8(raw) ? QString() : sessionNames().openable(raw);
        arguments.append(openable.isEmpty() ? QString::fromLocal8Bit(raw) : openable);
    }
    return arguments;
}

} // namespace RawPath
