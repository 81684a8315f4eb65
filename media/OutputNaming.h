#pragma once

#include "PathRules.h"

#include <QString>

#include <optional>

// How an output is named and where it goes, beyond the plain "output folder + name + stamp"
// rule: a name pattern with tokens, the input's folder structure kept below the output
// folder, or the output placed beside its input. Pure text rules; the caller creates folders.
namespace OutputNaming {

// The tokens a pattern may hold. {stamp} is "@yyyy-MM-dd-HH-mm-ss" of the moment the
// conversion starts, so a pattern with it never names the same output twice.
inline const QLatin1String NameToken("{name}");
inline const QLatin1String StampToken("{stamp}");
inline const QLatin1String FormatToken("{format}");
inline const QLatin1String FolderToken("{folder}");

// The factory naming: the input's name followed by the stamp.
inline const QLatin1String DefaultPattern("{name}{stamp}");

// What fills a pattern for one entry.
struct Fill
{
    QString name;   // the input's name without its last suffix
    QString stamp;  // "@2026-12-13-04-05-06"
    QString format; // the target's suffix, "mp3"
    QString folder; // the name of the folder the input lies in
};

// Why a pattern cannot name outputs, in words the user can act on; nothing when it can.
// Checked: only the four tokens, no "/", not empty once filled.
std::optional<QString> problem(const QString &pattern);
bool hasStamp(const QString &pattern);

// The pattern filled in; a token's text that would make a bad name ("/" inside a folder's
// name cannot happen, but an empty folder name can) is used as it is.
QString filled(const QString &pattern, const Fill &fill);

// The output path for a pattern, fitted to the file system's name limit and made unique with
// the counter that comes before the suffix ("_2", "_3"...). Only the text that {name} brings
// is shortened when the name is too long, so the stamp, the format and literal text stay
// whole; for the factory pattern this is exactly folder + name + stamp + "." + suffix.
QString outputPath(const QString &folder,
                   const QString &pattern,
                   const Fill &fill,
                   const QString &suffix,
                   const PathRules::PathTaken &taken = {});

// The folder an output goes to.
//  - besideSource: the input's own folder;
//  - a root (the folder the user dropped or gave, that the input was found under) with
//    keepFolders: outputFolder/<root's name>/<the input's folders below root>/;
//  - otherwise outputFolder.
// Every result ends in "/". An input that is not below its root keeps outputFolder.
QString folderFor(const QString &outputFolder,
                  const QString &inputPath,
                  const QString &root,
                  bool keepFolders,
                  bool besideSource);

} // namespace OutputNaming
