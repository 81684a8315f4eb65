/*
 * Parses the program's arguments with a QCommandLineParser set up once in the constructor, and
 * sorts the outcome into one of four requests. parse() stores the program name and the request,
 * and answer() and files() read that stored state, so they mean something only after a parse()
 * call. The same object can be parsed twice, first tolerantly and then strictly, and each call
 * replaces what the one before it stored. Positional arguments become URLs, with relative paths
 * resolved against a folder the caller gives.
 */
#include "CommandLine.h"

#include "AppIdentity.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

CommandLine::CommandLine()
{
    m_parser.setApplicationDescription(
            QCoreApplication::translate("CommandLine",
                                        "Converts audio and video files with ffmpeg. The files "
                                        "given are added to the list of the first window; a "
                                        "folder adds the audio and video files inside it."));
    // "-reverse" or "-platform" must not read as a bundle of one-letter options.
    m_parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    m_parser.addHelpOption();
    m_parser.addVersionOption();
    m_parser.addPositionalArgument(
            QStringLiteral("files"),
            QCoreApplication::translate("CommandLine", "Audio or video files, or folders."),
            QStringLiteral("[files…]"));
}

CommandLine::Request CommandLine::parse(const QStringList &arguments, bool tolerant)
{
    // Only the last part of the first argument's path is kept, so "/opt/x/bin/prog" gives "prog".
    // An empty list falls back to the executable name from AppIdentity.
    m_program = arguments.isEmpty() ? AppIdentity::ExecutableName
                                    : QFileInfo(arguments.first()).fileName();
    // A failed parse still records the options it saw, so the help and version checks come first
    // and win even when the line holds an unknown option.
    const bool parsed = m_parser.parse(arguments);
    if (m_parser.isSet(QStringLiteral("help")) || m_parser.isSet(QStringLiteral("help-all")))
        m_request = Request::Help;
    else if (m_parser.isSet(QStringLiteral("version")))
        m_request = Request::Version;
    else if (!parsed && !tolerant)
        m_request = Request::Error;
    else
        m_request = Request::Open;
    return m_request;
}

QString CommandLine::answer() const
{
    switch (m_request) {
    case Request::Help: {
        // helpText() names the program from the application object, which may not exist yet.
        QString text = m_parser.helpText();
        // "Usage: " is 7 characters, so usage + 7 is where the program name starts and end is the
        // space after it. For example, with usage at 0 and a 3-letter name, characters 7 to 9 are
        // replaced by m_program.
        const qsizetype usage = text.indexOf(QLatin1String("Usage: "));
        const qsizetype end = text.indexOf(QLatin1Char(' '), usage + 7);
        // If "Usage: " is missing, usage is -1 and nothing is replaced.
        if (usage >= 0 && end > usage)
            text.replace(usage + 7, end - usage - 7, m_program);
        return text;
    }
    case Request::Version:
        return AppIdentity::Name + QLatin1Char(' ') + AppIdentity::Version + QLatin1Char('\n');
    case Request::Error:
        // Gives two lines, such as "prog: Unknown option 'x'." followed by "Try 'prog --help' for
        // more.".
        return m_program + QStringLiteral(": ") + m_parser.errorText() + QLatin1Char('\n')
               + QCoreApplication::translate("CommandLine", "Try '%1 --help' for more.")
                         .arg(m_program)
               + QLatin1Char('\n');
    case Request::Open:
        break;
    }
    // Open has nothing to print, so the result is an empty string.
    return {};
}

QList<QUrl> CommandLine::files(const QString &workingFolder) const
{
    QList<QUrl> urls;
    const QStringList names = m_parser.positionalArguments();
    for (const QString &name : names) {
        if (name.isEmpty())
            continue;
        // A name with a scheme ("file:///…", "https://…") is a URL; anything else a path,
        // even one with a colon in it.
        const QUrl url(name, QUrl::StrictMode);
        // A scheme of one letter is treated as a path, so "C:\clip.avi" stays a path. A name that
        // exists as a file is also a path, even when it parses as a URL.
        if (url.isValid() && url.scheme().size() > 1 && !QFileInfo::exists(name))
            urls.append(url);
        else
            urls.append(QUrl::fromLocalFile(
                    QDir::cleanPath(QDir(workingFolder).absoluteFilePath(name))));
    }
    return urls;
}
