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

// The preset of the format whose suffix is its key: a list as long as the factory preset, in
// which a field holding a value its control cannot show reads as the factory value. Nullptr
// for a suffix of no format.
const Setting<QStringList> *formatPreset(const QString &suffix);

} // namespace Settings
