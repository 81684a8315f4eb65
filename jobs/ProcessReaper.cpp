/*
 * Lets go of running QProcess objects without waiting for them: each gets terminate(), then kill()
 * after the grace period, and is deleted once it has ended, with its cleanup run after. Those
 * still ending sit in one static table keyed by process. release() takes an entry out when its
 * process ends. finish(), also run as a Qt post routine at application exit, blocks within a
 * budget to end whatever is left.
 */
#include "ProcessReaper.h"

#include "SoftAssert.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHash>
#include <QTimer>

#include <utility>

namespace ProcessReaper {

namespace {

struct Ending
{
    std::function<void()> cleanup;
};

QHash<QProcess *, Ending> &endings()
{
    static QHash<QProcess *, Ending> table;
    return table;
}

void release(QProcess *process)
{
    const auto it = endings().find(process);
    if (it == endings().end())
        return;
    // The entry is moved out and erased before the cleanup runs, so a cleanup that reaps again or
    // calls finish() does not meet it.
    const std::function<void()> cleanup = std::move(it->cleanup);
    endings().erase(it);
    process->disconnect();
    process->deleteLater();
    if (cleanup)
        cleanup();
}

void onApplicationExit()
{
    finish(ExitBudget);
}

} // namespace

void reap(QProcess *process, std::function<void()> cleanup)
{
    ZORVI_ASSERT(process, return);
    // The static initializer installs the exit hook once, on the first call.
    static const bool exitHookInstalled = [] {
        qAddPostRoutine(onApplicationExit);
        return true;
    }();
    Q_UNUSED(exitHookInstalled)

    process->disconnect();
    if (process->state() == QProcess::NotRunning) {
        process->deleteLater();
        if (cleanup)
            cleanup();
        return;
    }
    endings().insert(process, Ending{std::move(cleanup)});
    QObject::connect(process, &QProcess::finished, process, [process] { release(process); });
    // A process that never came up past starting reports FailedToStart without finished().
    QObject::connect(
            process, &QProcess::errorOccurred, process, [process](QProcess::ProcessError e) {
                if (e == QProcess::FailedToStart)
                    release(process);
            });
    // The timer is the process's child, so it is deleted with the process.
    auto *killer = new QTimer(process);
    killer->setSingleShot(true);
    QObject::connect(killer, &QTimer::timeout, process, &QProcess::kill);
    killer->start(GracePeriod);
    process->terminate();
}

int pending()
{
    return static_cast<int>(endings().size());
}

void finish(std::chrono::milliseconds budget)
{
    if (endings().isEmpty())
        return;
    // Taken out of the table first: what ends now is freed here, not by a deferred delete that
    // may never run once the event loop is gone.
    const QHash<QProcess *, Ending> ending = std::exchange(endings(), {});
    for (auto it = ending.cbegin(); it != ending.cend(); ++it) {
        it.key()->disconnect();
        it.key()->terminate();
    }
    const QDeadlineTimer deadline(budget);
    for (auto it = ending.cbegin(); it != ending.cend(); ++it) {
        QProcess *process = it.key();
        // One deadline serves all processes, so later ones get only what earlier ones left of the
        // budget.
        if (process->state() != QProcess::NotRunning)
            process->waitForFinished(static_cast<int>(qMax<qint64>(0, deadline.remainingTime())));
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(1000);
        }
    }
    for (auto it = ending.cbegin(); it != ending.cend(); ++it) {
        delete it.key();
        if (it->cleanup)
            it->cleanup();
    }
}

} // namespace ProcessReaper
