#pragma once

#include "ArgumentList.h"
#include "ConversionQueue.h"
#include "ConverterDatabase.h"
#include "FileListModel.h"
#include "PresetControls.h"
#include "ProbeQueue.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>

// A throwaway home for a benchmark run, so it never touches the real user's preferences or
// creates MyVideo in the real home folder.
inline void isolateHome(const QTemporaryDir &dir)
{
    qputenv("HOME", dir.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (dir.path() + QStringLiteral("/.config")).toLocal8Bit());
}

// The controls of a window showing a format's factory preset, writing into folder.
inline ControlValues factoryControls(const QString &formatTitle, const QString &folder)
{
    return presetControls(formatTitle,
                          folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'),
                          ConverterDatabase::factoryPreset(ArgumentList::getSuffix(formatTitle)));
}

inline MediumFile entryFor(const QString &path, const QString &duration)
{
    MediumFile entry;
    entry.fillName(path);
    entry.fillTime(duration);
    entry.setStatus(MediumFile::Ready);
    return entry;
}

// Runs a whole conversion pass and returns when it has ended.
inline void runPass(ConversionQueue &queue)
{
    QEventLoop loop;
    const auto connection
            = QObject::connect(&queue, &ConversionQueue::passEnded, &loop, &QEventLoop::quit);
    // Nobody reads an alert here: each is dismissed at once.
    const auto answer = QObject::connect(&queue,
                                         &ConversionQueue::alertRequested,
                                         &queue,
                                         &ConversionQueue::acknowledge,
                                         Qt::QueuedConnection);
    queue.run();
    if (queue.isRunning())
        loop.exec();
    QObject::disconnect(connection);
    QObject::disconnect(answer);
}

inline void runProbePass(ProbeQueue &queue, const QStringList &paths)
{
    QEventLoop loop;
    const auto connection
            = QObject::connect(&queue, &ProbeQueue::passEnded, &loop, &QEventLoop::quit);
    const auto answer = QObject::connect(&queue,
                                         &ProbeQueue::alertRequested,
                                         &queue,
                                         &ProbeQueue::acknowledge,
                                         Qt::QueuedConnection);
    queue.start(paths);
    if (queue.isActive())
        loop.exec();
    QObject::disconnect(connection);
    QObject::disconnect(answer);
}
