#pragma once

#include "Preferences.h"
#include "Setting.h"

#include <QStringList>

// Every key of the preferences store, each declared once. The stored keys and the forms of
// their values are those preferences files already hold.
namespace Settings {

// Readers and fallbacks of the declarations below.
QString defaultOutputFolder();
std::optional<QString> readOutputFolder(const QVariant &stored);
QString defaultFormatTitle();
std::optional<QString> readFormatTitle(const QVariant &stored);
std::optional<bool> readFlag(const QVariant &stored);
std::optional<int> readFilesAtOnce(const QVariant &stored);
QString defaultAddFolder();
std::optional<QString> readAddFolder(const QVariant &stored);
std::optional<QString> readNamePattern(const QVariant &stored);

// The output folder: an absolute path of at most ConverterDatabase::MaxOutputFolderBytes
// (UTF-8), read with a trailing "/". A damaged file must never send outputs elsewhere.
inline const Setting<QString> OutputFolder{
        Preferences::PathKey, &defaultOutputFolder, &readOutputFolder};
// The title of the format last converted with; exactly one of the ten titles.
inline const Setting<QString> FormatTitle{
        Preferences::SettingKey, &defaultFormatTitle, &readFormatTitle};
// Whether a conversion pass goes on past failures without an alert for each.
inline const Setting<bool> KeepGoing{Preferences::KeepGoingKey, [] { return false; }, &readFlag};
// How many files a conversion pass converts at once: 1 (one after another) to
// MaxFilesAtOnce, or 0 for one per core.
inline constexpr int MaxFilesAtOnce = 16;
inline const Setting<int> FilesAtOnce{
        Preferences::FilesAtOnceKey, [] { return 1; }, &readFilesAtOnce};
// The folder the Add dialog last took files from, while it still exists.
inline const Setting<QString> AddFolder{
        Preferences::AddFolderKey, &defaultAddFolder, &readAddFolder};

// A folder's files keep the folders below it under the output folder.
inline const Setting<bool> KeepFolders{
        Preferences::KeepFoldersKey, [] { return false; }, &readFlag};
// Each output beside its input instead of in the output folder.
inline const Setting<bool> OutputBesideSource{
        Preferences::OutputBesideSourceKey, [] { return false; }, &readFlag};
// How outputs are named (OutputNaming's tokens); a pattern that cannot name files reads as
// the factory one.
inline const Setting<QString> NamePattern{Preferences::NamePatternKey,
                                          [] { return QStringLiteral("{name}{stamp}"); },
                                          &readNamePattern};
// An entry whose output exists and is newer than its input is not converted again.
inline const Setting<bool> SkipConverted{
        Preferences::SkipConvertedKey, [] { return false; }, &readFlag};
// A source goes to the trash once its output is finished.
inline const Setting<bool> TrashSources{
        Preferences::TrashSourcesKey, [] { return false; }, &readFlag};

// The preset of the format whose suffix is its key: a list as long as the factory preset, in
// which a field holding a value its control cannot show reads as the factory value. Nullptr
// for a suffix of no format.
const Setting<QStringList> *formatPreset(const QString &suffix);

} // namespace Settings
