#pragma once

#include "ArgumentList.h"

#include <QString>
#include <QStringList>

#include <optional>

class ConverterDatabase;
class QTextStream;

// What one call of zorvi-convert asks for, read from its command line over the defaults of
// the preferences file (read only).
struct ConvertRequest
{
    ControlValues controls;
    QStringList files; // as the user gave them, in order
    int jobs = 1;      // at least 1
    bool json = false;
    bool force = false;
    QString transcoder;
    QStringList notes; // values the encoder will change without a word
};

namespace CommandLine {

// The outcome of reading the command line: a request, or what to print and the exit status.
struct Parsed
{
    std::optional<ConvertRequest> request;
    QString message; // help, version or the usage error
    int exitCode = 0;
};

Parsed parse(const QStringList &arguments, const ConverterDatabase &database);

// Reads a list of paths, one per line (blank lines skipped); "-" is standard input.
std::optional<QStringList> readList(const QString &name, QString *error);

} // namespace CommandLine
