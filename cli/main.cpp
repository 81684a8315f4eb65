// zorvi-convert: the converter without a window. Reads the preferences file for its defaults
// and never writes it.
#include "Batch.h"
#include "CommandLine.h"
#include "ConverterDatabase.h"
#include "OutputFolder.h"
#include "Preferences.h"
#include "RawPath.h"
#include "Reporter.h"
#include "SignalWatcher.h"

#include <QCoreApplication>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <unistd.h>

int main(int argc, char *argv[])
{
    // A reader that went away (`| head`) must not kill the batch before it ends its processes.
    std::signal(SIGPIPE, SIG_IGN);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zorvi-convert"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZORVI_VERSION));

    // Its own store over the same file: nothing here registers an exit-time write, and the
    // database is told not to create the default output folder.
    Preferences store(Preferences::defaultFileName());
    const ConverterDatabase database(store, ConverterDatabase::DefaultFolder::LeaveFolderAlone);

    // app.arguments() has replaced the bytes of names that are not UTF-8, and names no file
    // then: such an argument reaches the batch as a link with its display name.
    const CommandLine::Parsed parsed
            = CommandLine::parse(RawPath::argumentsOf(argc, argv), database);
    if (!parsed.request) {
        const QByteArray text = parsed.message.toLocal8Bit() + '\n';
        std::fputs(text.constData(), parsed.exitCode == 0 ? stdout : stderr);
        return parsed.exitCode;
    }
    const ConvertRequest &request = *parsed.request;

    Reporter reporter(request.json, isatty(STDERR_FILENO) == 1);
    for (const QString &note : request.notes)
        reporter.note(note);
    // The window's check: created when missing, and said at once when it cannot take files.
    const QString problem = OutputFolder::prepare(request.controls.outputFolder);
    if (!problem.isEmpty()) {
        reporter.note(problem);
        return 1;
    }

    SignalWatcher watcher;
    Batch batch(request, database, reporter);
    QObject::connect(&watcher, &SignalWatcher::signalled, &batch, [&batch](int number) {
        switch (number) {
        case SIGTSTP:
            // Ctrl+Z: the transcoders are frozen first, then this process stops as the shell
            // expects; fg (SIGCONT) lets everything go on.
            batch.pause();
            ::raise(SIGSTOP);
            return;
        case SIGCONT:
            batch.resume();
            return;
        default:
            batch.interrupt();
        }
    });
    QObject::connect(&batch, &Batch::done, &app, &QCoreApplication::exit, Qt::QueuedConnection);
    QTimer::singleShot(0, &batch, &Batch::start);
    return app.exec();
}
