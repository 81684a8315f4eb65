/*
 * Finds the input files under a folder. filesInFolder starts a recursive collect, which lists a
 * folder's readable files whose suffix is in acceptedExtensions and then descends into each
 * subfolder, both in case-insensitive name order. One set of canonical paths is shared by the
 * whole recursion, so a folder reached twice through links is walked once. acceptedExtensions
 * builds its list once, on first call.
 */
#include "FolderWalk.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace FolderWalk {

namespace {

void collect(const QString &folder, QStringList *files, QSet<QString> *seen)
{
    // A link back up the tree would otherwise be walked for ever.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    // canonicalFilePath is empty for a path that does not exist, so a missing folder adds nothing.
    if (canonical.isEmpty() || seen->contains(canonical))
        return;
    seen->insert(canonical);

    const QDir dir(folder);
    const QFileInfoList entries
            = dir.entryInfoList(QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &entry : entries) {
        if (isAccepted(entry.fileName()))
            files->append(entry.absoluteFilePath());
    }
    const QFileInfoList folders
            = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &entry : folders)
        collect(entry.absoluteFilePath(), files, seen);
}

} // namespace

const QStringList &acceptedExtensions()
{
    static const QStringList extensions = [] {
        // The picker's classic types first, then the ones today's devices write.
        const QStringList given{
                QStringLiteral("mpg"),  QStringLiteral("mlv"), QStringLiteral("mpe"),
                QStringLiteral("mpeg"), QStringLiteral("dat"), QStringLiteral("m2v"),
                QStringLiteral("vob"),  QStringLiteral("tp"),  QStringLiteral("ts"),
                QStringLiteral("avi"),  QStringLiteral("mov"), QStringLiteral("asf"),
                QStringLiteral("mp4"),  QStringLiteral("wmv"), QStringLiteral("rm"),
                QStringLiteral("ra"),   QStringLiteral("ram"), QStringLiteral("rmvb"),
                QStringLiteral("swf"),  QStringLiteral("flv"), QStringLiteral("qt"),
                QStringLiteral("3gp"),  QStringLiteral("mp3"), QStringLiteral("aac"),
                QStringLiteral("wma"),  QStringLiteral("wav"), QStringLiteral("mkv"),
                QStringLiteral("webm"), QStringLiteral("m4a"), QStringLiteral("m4v"),
                QStringLiteral("flac"), QStringLiteral("ogg"), QStringLiteral("oga"),
                QStringLiteral("opus"), QStringLiteral("mts"), QStringLiteral("m2ts"),
                QStringLiteral("3g2"),  QStringLiteral("mxf"), QStringLiteral("aif"),
                QStringLiteral("aiff")};
        QStringList all;
        // Drops repeated entries while keeping the first position of each, so the list order stays
        // the picker's order.
        for (const QString &extension : given) {
            if (!all.contains(extension))
                all.append(extension);
        }
        return all;
    }();
    return extensions;
}

bool isAccepted(const QString &path)
{
    // suffix() is the text after the last dot, lowered so that "CLIP.MP4" matches "mp4". A name
    // without a dot has an empty suffix and is not accepted.
    return acceptedExtensions().contains(QFileInfo(path).suffix().toLower());
}

QStringList filesInFolder(const QString &folder)
{
    QStringList files;
    QSet<QString> seen;
    collect(folder, &files, &seen);
    return files;
}

} // namespace FolderWalk
