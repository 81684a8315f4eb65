#include "OutputClaims.h"

#include "PartialFile.h"

#include <QFileInfo>

#include <unistd.h>

bool OutputClaims::isTaken(const QString &path) const
{
    // Another process's temporary file counts too: a window and a zorvi-convert, or two
    // tasks of a cluster, writing into one folder.
    return m_claimed.contains(path) || QFileInfo::exists(path) || PartialFile::isBeingWritten(path);
}

PathRules::PathTaken OutputClaims::predicate() const
{
    return [this](const QString &path) {
        return isTaken(path);
    };
}

void OutputClaims::claim(const QString &path)
{
    m_claimed.insert(path);
}

QString OutputClaims::partialPathFor(const QString &outputPath)
{
    return PartialFile::pathFor(outputPath, ::getpid());
}
