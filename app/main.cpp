#include "AppIdentity.h"
#include "CommandLine.h"
#include "DocumentList.h"
#include "RawPath.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication::setApplicationName(AppIdentity::ExecutableName);
    QCoreApplication::setApplicationVersion(AppIdentity::Version);

    // --help and --version are answered before any application object exists, so they work
    // without a display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    CommandLine commandLine;
    const CommandLine::Request early = commandLine.parse(arguments, true);
    if (early == CommandLine::Request::Help || early == CommandLine::Request::Version) {
        std::fputs(commandLine.answer().toLocal8Bit().constData(), stdout);
        return 0;
    }

    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(AppIdentity::DesktopId);
    // Qt's own options are gone from argv now; anything unknown left is a mistake. argv, not
    // QCoreApplication::arguments(), which has replaced the bytes of names that are not UTF-8.
    if (commandLine.parse(RawPath::argumentsOf(argc, argv)) == CommandLine::Request::Error) {
        std::fputs(commandLine.answer().toLocal8Bit().constData(), stderr);
        return 1;
    }
    return DocumentList::exec(commandLine.files(QDir::currentPath()));
}
