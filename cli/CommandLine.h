#pragma once

#include "ArgumentList.h"

#include <QCommandLineOption>
#include <QString>
#include <QStringList>

#include <optional>

class ConverterDatabase;
class QCommandLineParser;

// What one call of zorvi-convert asks for, read from its command line over the defaults of
// the preferences file (read only).
struct ConvertRequest
{
    ControlValues controls;
    QStringList files; // as the user gave them, in order; a folder as the files inside it
    QStringList roots; // per file, the folder given that it was found under, else empty
    int jobs = 1;      // at least 1
    bool json = false;
    bool force = false;
    QString transcoder;
    QStringList notes; // values the encoder will change without a word
};

// The command line is read in three steps, each testable alone: the options are declared
// (`Options`), the arguments are read into the texts they give (`read` → `Given`), and those
// texts are checked against the tables and rules into a request (`check`). `parse` runs all
// three the way zorvi-convert does.
namespace CommandLine {

constexpr int UsageError = 2;

// Every option of zorvi-convert with its help text; the value lists come from the database's
// tables so that --help names exactly what is accepted.
struct Options
{
    explicit Options(const ConverterDatabase &database);

    // Every option, in the order --help lists them.
    QList<QCommandLineOption> all() const;
    // Declares every option and the files.
    void declareIn(QCommandLineParser &parser) const;

    QCommandLineOption help;
    QCommandLineOption version;
    QCommandLineOption format;
    QCommandLineOption channels;
    QCommandLineOption audioBitRate;
    QCommandLineOption sampleRate;
    QCommandLineOption videoBitRate;
    QCommandLineOption frameRate;
    QCommandLineOption size;
    QCommandLineOption output;
    QCommandLineOption jobs;
    QCommandLineOption json;
    QCommandLineOption fromFile;
    QCommandLineOption force;
    QCommandLineOption transcoder;
    QCommandLineOption keepFolders;
    QCommandLineOption besideSource;
    QCommandLineOption name;
    QCommandLineOption skipExisting;
    QCommandLineOption trashSources;
};

// The arguments as the user gave them: each option's text, unchecked; no value when the
// option was not given.
struct Given
{
    bool help = false;
    bool version = false;
    std::optional<QString> format;
    std::optional<QString> channels;
    std::optional<QString> audioBitRate;
    std::optional<QString> sampleRate;
    std::optional<QString> videoBitRate;
    std::optional<QString> frameRate;
    std::optional<QString> size;
    std::optional<QString> output;
    std::optional<QString> jobs;
    bool json = false;
    QStringList lists; // --from-file, the one option that may come more than once
    bool force = false;
    std::optional<QString> transcoder;
    bool keepFolders = false;
    bool besideSource = false;
    std::optional<QString> name;
    bool skipExisting = false;
    bool trashSources = false;
    QStringList files;
};

// The outcome of reading the command line: a request, or what to print and the exit status.
struct Parsed
{
    std::optional<ConvertRequest> request;
    QString message; // help, version or the usage error
    int exitCode = 0;
};

// The arguments (the program's name first) read by a parser that `options` were declared in;
// on a usage error no value and the error's words in *error.
std::optional<Given> read(QCommandLineParser &parser,
                          const Options &options,
                          const QStringList &arguments,
                          QString *error);

// The given texts checked over the stored defaults: a request, or a usage error. Help and
// version are not its business (they need the parser's texts).
Parsed check(const Given &given, const ConverterDatabase &database);

Parsed parse(const QStringList &arguments, const ConverterDatabase &database);

// Reads a list of paths, one per line (blank lines skipped); "-" is standard input.
std::optional<QStringList> readList(const QString &name, QString *error);

} // namespace CommandLine
