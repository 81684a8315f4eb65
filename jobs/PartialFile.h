#pragma once

#include "PathRules.h"

#include <QString>

// The temporary file a run writes before its output is complete, safe between processes:
// window and zorvi-convert, or two Slurm tasks on one shared folder.
//
// Its name carries the writer's process id ("clip.mp4.zorvi-4242.part"), it is created only
// where no file is (O_EXCL), and its writer holds an advisory lock on it until the file is
// published or removed. A temporary file nobody holds belongs to a writer that died (SIGKILL,
// a crash, the OOM killer) and is removed by the next batch that writes into its folder; one a
// living writer holds is never touched. The output gets its final name by a rename that never
// replaces a file, so no process overwrites what another one wrote, whatever the timing.
class PartialFile
{
public:
    PartialFile() = default;
    // One still held (neither published nor removed) is removed.
    ~PartialFile();
    PartialFile(const PartialFile &) = delete;
    PartialFile &operator=(const PartialFile &) = delete;

    // Creates and locks a temporary file for outputPath under a name no file holds. Empty on
    // success, else what went wrong in plain words.
    QString claim(const QString &outputPath);
    // The file claimed; empty before a claim and after publish() or remove().
    const QString &path() const { return m_path; }
    // Gives the file outputPath, or when another file holds that name (or taken says it is
    // claimed) the next free name of the unique-name rule. The name it got, or empty when it
    // could not be placed (the file is kept, to be removed).
    QString publish(const QString &outputPath, const PathRules::PathTaken &taken);
    void remove();

    // The temporary name for outputPath of the process pid: "NAME.zorvi-PID.part", then
    // "NAME.zorvi-PID_2.part" and on for counter 2, 3... NAME is shortened when the whole would
    // not fit in a file name.
    static QString pathFor(const QString &outputPath, qint64 pid, int counter = 1);
    // Whether a temporary file of any process is there for outputPath.
    static bool isBeingWritten(const QString &outputPath);
    // Removes the temporary files in folder whose writers are gone; returns how many.
    static int removeAbandoned(const QString &folder);

    // rename(from, to) that fails with EEXIST instead of replacing a file at to, also on file
    // systems without RENAME_NOREPLACE. 0 on success, else the errno.
    static int renameWithoutReplacing(const QString &from, const QString &to);
    // The same by link() and unlink(), for file systems that refuse RENAME_NOREPLACE.
    static int linkWithoutReplacing(const QString &from, const QString &to);

private:
    void release();

    QString m_path;
    int m_fd = -1;
};
