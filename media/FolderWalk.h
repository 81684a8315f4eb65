#pragma once

#include <QStringList>

// The files a folder given as input means: those of the accepted input types inside it and its
// subfolders. The window's drops and Add folder and zorvi-convert's folder arguments all walk
// a folder this one way.
namespace FolderWalk {

// The input types the picker lists and a folder walk takes, lower case, each once.
const QStringList &acceptedExtensions();
bool isAccepted(const QString &path);
// The files of the accepted types in folder and below (extension in any case), absolute, a
// folder's own files in name order before those of its subfolders.
QStringList filesInFolder(const QString &folder);

} // namespace FolderWalk
