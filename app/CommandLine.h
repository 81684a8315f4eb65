#pragma once

#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

// The program's command line: files (or folders, or file: URIs) to add to the first window,
// --help and --version. Parsing needs no application object, so the answers to --help and
// --version are ready before anything would need a display.
class CommandLine
{
public:
    enum class Request { Open, Help, Version, Error };

    CommandLine();

    // arguments as main() has them, the program first. Options Qt's own application object
    // takes (-platform NAME, -style NAME…) are unknown here; set tolerant for a first look
    // that only needs to find --help and --version.
    Request parse(const QStringList &arguments, bool tolerant = false);

    // What to print for Help, Version and Error, ending in a newline.
    QString answer() const;
    // The files named, as URLs: a relative path is taken from workingFolder.
    QList<QUrl> files(const QString &workingFolder) const;

private:
    QCommandLineParser m_parser;
    Request m_request = Request::Open;
    QString m_program;
};
