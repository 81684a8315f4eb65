#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QList>
#include <QStringList>

// The processes whose parent is `parent`, read from /proc.
inline QList<qint64> childrenOf(qint64 parent)
{
    QList<qint64> children;
    const QString parentPid = QString::number(parent);
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (!isPid)
            continue;
        QFile stat(QStringLiteral("/proc/") + entry + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold blanks, so count from its end.
        const QString line = QString::fromLatin1(stat.readAll());
        const QStringList fields
                = line.mid(line.lastIndexOf(QLatin1Char(')')) + 2).split(QLatin1Char(' '));
        if (fields.size() > 1 && fields.at(1) == parentPid)
            children.append(pid);
    }
    return children;
}

// The processes whose parent is this test program: what a window left running can be seen
// here.
inline QList<qint64> childProcesses()
{
    return childrenOf(QCoreApplication::applicationPid());
}

// Whether a process still runs: gone, or an orphan that ended and stays a zombie where nothing
// reaps orphans (a container's first process), it does not.
inline bool processRuns(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    return line.mid(line.lastIndexOf(')') + 2, 1) != "Z";
}

// The state letter of a process as /proc shows it ('R', 'S', 'T' for stopped...); 0 when gone.
inline char processState(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    const qsizetype at = line.lastIndexOf(')') + 2;
    return at > 1 && at < line.size() ? line.at(at) : 0;
}
