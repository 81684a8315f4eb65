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

// The longest file name (one path component) Linux file systems take, in bytes.
constexpr qsizetype MaxNameBytes = 255;
// Room an output name leaves for its temporary name: ".part" and a counter "_NNNN" that the
// run may add to either name when another file took it meanwhile.
constexpr qsizetype TemporaryNameReserve = 10;

// text cut to at most maxBytes bytes of UTF-8, never inside a character.
QString truncatedToUtf8(const QString &text, qsizetype maxBytes);
// folder + base + tail, base shortened (at a character boundary) just enough that the name,
// base + tail, with reserve more bytes fits in MaxNameBytes. The folder is never shortened,
// and the tail (stamp, counter, suffix) is kept whole.
QString fittingPath(const QString &folder,
                    const QString &base,
                    const QString &tail,
                    qsizetype reserve = TemporaryNameReserve);

// True when a path may not be written: a file is there, or another run claimed it.
using PathTaken = std::function<bool(const QString &path)>;
// The path itself when it is free, else the first free one of "name_2.suffix",
// "name_3.suffix", ... so that no run ever replaces a file.
QString uniquePath(const QString &path, const PathTaken &taken);
// The same counting over fitting paths: folder + base + stamp + suffix, else with "_2", "_3"...
// between stamp and suffix, each candidate's base shortened as fittingPath() does.
QString uniqueFittingPath(const QString &folder,
                          const QString &base,
                          const QString &stamp,
                          const QString &suffix,
                          const PathTaken &taken,
                          qsizetype reserve = TemporaryNameReserve);

} // namespace PathRules
