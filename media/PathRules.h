#pragma once

#include <QString>

#include <functional>

// Path-string rules for the pieces of an input path, kept as plain text operations so that
// they work the same for paths that no longer exist.
namespace PathRules {

// "/a/b/clip.avi" -> "/a/b"; "/clip.avi" -> "/"; "clip.avi" -> "".
QString deletingLastPathComponent(const QString &path);
// "/a/b/clip.avi" -> "clip.avi"; a trailing "/" is ignored.
QString lastPathComponent(const QString &path);
// Removes the last extension of the last component: "my.clip.avi" -> "my.clip". A name
// without "." (or whose only "." leads it, as in ".profile") stays whole.
QString deletingPathExtension(const QString &path);

// True when a path may not be written: a file is there, or another run claimed it.
using PathTaken = std::function<bool(const QString &path)>;
// The path itself when it is free, else the first free one of "name_2.suffix",
// "name_3.suffix", ... so that no run ever replaces a file.
QString uniquePath(const QString &path, const PathTaken &taken);

} // namespace PathRules
