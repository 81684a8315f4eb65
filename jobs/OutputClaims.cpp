#include "OutputClaims.h"

#include <QFileInfo>

bool OutputClaims::isTaken(const QString &path) const
{
    return m_claimed.contains(path) || QFileInfo::exists(path)
           || QFileInfo::exists(partialPathFor(path));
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
    return outputPath + QStringLiteral(".part");
}
