#pragma once

#include "PathRules.h"

#include <QSet>
#include <QString>

// The output names claimed by the runs of one window or one batch. A name is taken when a
// file (or a temporary file of any process for it) is there, or another run claimed it, so two
// runs, one after another or side by side, never pick the same name. Between processes the
// last word is PartialFile's, which never replaces a file.
class OutputClaims
{
public:
    bool isTaken(const QString &path) const;
    PathRules::PathTaken predicate() const;
    void claim(const QString &path);

    // The temporary name a run of this process writes to before its output is complete, when
    // no other file holds it (else PartialFile counts on).
    static QString partialPathFor(const QString &outputPath);

private:
    QSet<QString> m_claimed;
};
