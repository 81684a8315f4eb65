#include "OutputFolder.h"

#include <QDir>
#include <QFileInfo>

#include <unistd.h>

namespace OutputFolder {

QString prepare(const QString &folder)
{
    const QString named = QStringLiteral("The output folder ") + folder;
    if (folder.isEmpty() || QDir::isRelativePath(folder))
        return QStringLiteral("The output folder \"") + folder
               + QStringLiteral("\" is not a full path.");
    const QFileInfo info(folder);
    if (info.exists() && !info.isDir())
        return named + QStringLiteral(" is a file, not a folder.");
    if (!info.exists() && !QDir().mkpath(folder))
        return named + QStringLiteral(" does not exist and cannot be created.");
    // access() asks the kernel, so a read-only mount counts as well as the permission bits.
    if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0)
        return named + QStringLiteral(" is not writable.");
    return {};
}

} // namespace OutputFolder
