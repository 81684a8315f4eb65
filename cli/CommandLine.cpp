/*
 * Turns zorvi-convert's arguments into a ConvertRequest, or into a message with an exit status.
 * parse declares the Options in a QCommandLineParser, and read copies each option's raw text into
 * a Given, rejecting any option given twice. check then lays those texts over the controls stored
 * for the chosen format and tests each one against the ConverterDatabase tables and the naming,
 * skip and refusal rules. Input paths come from the positional arguments and from --from-file
 * lists read by readList; a folder expands into its files, with a parallel list of roots. Every
 * rejection is built by usageError, so it carries exit code 2 and a pointer to --help.
 */
#include "CommandLine.h"

#include "ConverterDatabase.h"
#include "CustomSize.h"
#include "FolderWalk.h"
#include "FormatTable.h"
#include "OutputNaming.h"
#include "Preferences.h"
#include "RefusalRules.h"
#include "Settings.h"
#include "StoredControls.h"
#include "Transcoder.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace CommandLine {

namespace {

// Lists every format suffix in the table's order, comma separated. The same list is used for the
// --format help and for the unknown-format error, so both name the same choices.
QString formatChoices()
{
    QStringList suffixes;
    for (const FormatTable::Format &format : FormatTable::formats())
        suffixes.append(format.suffix);
    return suffixes.join(QStringLiteral(", "));
}

// Turns each channel title in the database into the count text that --channels accepts, in the
// database's order. check matches a user's --channels value against the same getTrueChannelInfo
// text, so the help names exactly the values check takes.
QString channelChoices(const ConverterDatabase &database)
{
    QStringList counts;
    for (const QString &title : database.channels())
        counts.append(ArgumentList::getTrueChannelInfo(title));
    return counts.join(QStringLiteral(", "));
}

// Builds the failure outcome: no request, exit code UsageError (2), and the message prefixed with
// the program name, followed by a hint to --help on a second line.
Parsed usageError(const QString &message)
{
    Parsed parsed;
    parsed.exitCode = UsageError;
    parsed.message = QStringLiteral("zorvi-convert: ") + message
                     + QStringLiteral("\nTry 'zorvi-convert --help' for more information.");
    return parsed;
}

// The folder text the way the window keeps it: absolute, exactly one "/" at its end, since
// output names are appended straight to it.
QString folderText(const QString &folder)
{
    // cleanPath drops a trailing slash and any "." or ".." parts, so the slash is added back
    // afterwards. For example, "out" run from /tmp gives "/tmp/out/", and "/tmp/out//" gives the
    // same; the root "/" keeps its single slash.
    QString text = QDir::cleanPath(QDir(folder).absolutePath());
    if (!text.endsWith(QLatin1Char('/')))
        text += QLatin1Char('/');
    return text;
}

} // namespace

// Returns the non-blank lines of a list in file order. It returns no value, with the reason in
// *error, when the file cannot be opened or a line holds a NUL.
std::optional<QStringList> readList(const QString &name, QString *error)
{
    QFile file;
    bool opened = false;
    // Read whole, not by line: standard input's line reading stops at a NUL as at a line end.
    if (name == QLatin1String("-"))
        opened = file.open(stdin, QIODevice::ReadOnly);
    else {
        file.setFileName(name);
        opened = file.open(QIODevice::ReadOnly);
    }
    if (!opened) {
        *error = QStringLiteral("cannot read the list %1: %2").arg(name, file.errorString());
        return std::nullopt;
    }
    // Splitting on '\n' leaves one empty last piece when the file ends with a newline; the blank
    // test below drops it, as it drops any empty line.
    const QList<QByteArray> lines = file.readAll().split('\n');
    QStringList paths;
    // Counts from 1 so that the error names the line as an editor numbers it.
    for (qsizetype number = 1; number <= lines.size(); ++number) {
        const QByteArray &bytes = lines.at(number - 1);
        // No path holds a NUL: ffmpeg would get the text before it, and the report the name
        // after it, a wrong file under a wrong name.
        if (bytes.contains('\0')) {
            *error = QStringLiteral("line %1 of the list %2 holds a NUL byte, which no path can "
                                    "contain")
                             .arg(number)
                             .arg(name);
            return std::nullopt;
        }
        QString line = QString::fromLocal8Bit(bytes);
        // Only trailing carriage returns are removed, so a list written with CRLF line ends reads
        // the same as one written with LF.
        while (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // A line of only spaces is skipped, but a kept line is not trimmed: " a.mp3" stays "
        // a.mp3", since a path may begin or end with a space.
        if (!line.trimmed().isEmpty())
            paths.append(line);
    }
    return paths;
}

// Each help string is built here from the database's current tables and from the format table, so
// --help shows the values that check accepts. The third text of an option is the value name shown
// in --help; options without one are flags.
Options::Options(const ConverterDatabase &database)
    : help({QStringLiteral("h"), QStringLiteral("help")},
           QStringLiteral("Show this help and exit."))
    , version({QStringLiteral("v"), QStringLiteral("version")},
              QStringLiteral("Show the version and exit."))
    , format(QStringLiteral("format"),
             QStringLiteral("Target format: %1.").arg(formatChoices()),
             QStringLiteral("suffix"))
    , channels(QStringLiteral("channels"),
               QStringLiteral("Audio channels: %1.").arg(channelChoices(database)),
               QStringLiteral("count"))
    , audioBitRate(QStringLiteral("audio-bitrate"),
                   QStringLiteral("Audio bit rate in kb/s: %1.")
                           .arg(database.abr().join(QStringLiteral(", "))),
                   QStringLiteral("N"))
    , sampleRate(QStringLiteral("sample-rate"),
                 QStringLiteral("Sample rate in Hz: %1.")
                         .arg(database.asr().join(QStringLiteral(", "))),
                 QStringLiteral("N"))
    , videoBitRate(QStringLiteral("video-bitrate"),
                   QStringLiteral("Video bit rate in kb/s: %1.")
                           .arg(database.vbr().join(QStringLiteral(", "))),
                   QStringLiteral("N"))
    , frameRate(QStringLiteral("frame-rate"),
                QStringLiteral("Frames per second: %1.")
                        .arg(database.fps().join(QStringLiteral(", "))),
                QStringLiteral("R"))
    , size(QStringLiteral("size"),
           QStringLiteral("Frame size W*H: 320*240, 640*480 or any other (a custom size)."),
           QStringLiteral("W*H"))
    , output({QStringLiteral("o"), QStringLiteral("output-dir")},
             QStringLiteral("Output folder (created when missing)."),
             QStringLiteral("dir"))
    , jobs({QStringLiteral("j"), QStringLiteral("jobs")},
           QStringLiteral("Files converted at once (default 1; 0: one per core)."),
           QStringLiteral("N"))
    , json(QStringLiteral("json"),
           QStringLiteral("One JSON object per line per event, for scripts."))
    , fromFile(QStringLiteral("from-file"),
               QStringLiteral("Read input paths from a file, one per line (- for standard "
                              "input)."),
               QStringLiteral("list"))
    , force(QStringLiteral("force"),
            QStringLiteral("Convert even with settings the encoder refuses."))
    , transcoder(QStringLiteral("ffmpeg"),
                 QStringLiteral("The transcoder to run (default: %1).")
                         .arg(Transcoder::searchDescription()),
                 QStringLiteral("program"))
    , keepFolders(QStringLiteral("keep-folders"),
                  QStringLiteral("Outputs of a folder's files keep its folders below the output "
                                 "folder: OUTPUT/<folder>/<subfolders>/."))
    , besideSource(QStringLiteral("beside-source"),
                   QStringLiteral("Write each output beside its input."))
    , name(QStringLiteral("name"),
           QStringLiteral("Output name pattern with {name}, {stamp}, {format}, {folder} "
                          "(default: the stored one, else {name}{stamp})."),
           QStringLiteral("pattern"))
    , skipExisting(QStringLiteral("skip-existing"),
                   QStringLiteral("Skip a file whose output exists and is newer (needs a name "
                                  "without {stamp})."))
    , trashSources(QStringLiteral("trash-sources"),
                   QStringLiteral("Move each source to the trash once it converted."))
{}

// read's repeat check walks this list, so an option left out of it could be given twice without an
// error and would not appear in --help.
QList<QCommandLineOption> Options::all() const
{
    return {help,        version,      format,    channels,     audioBitRate,
            sampleRate,  videoBitRate, frameRate, size,         output,
            jobs,        json,         fromFile,  force,        transcoder,
            keepFolders, besideSource, name,      skipExisting, trashSources};
}

void Options::declareIn(QCommandLineParser &parser) const
{
    parser.setApplicationDescription(
            QStringLiteral("Converts audio and video files the way the Zorvi window does, "
                           "without a window.\nDefaults: the format last converted to and its "
                           "settings, from the preferences file (never written here)."));
    parser.addOptions(all());
    // The files are the positional arguments; the third text is how --help shows them in its usage
    // line.
    parser.addPositionalArgument(QStringLiteral("files"),
                                 QStringLiteral("Audio and video files to convert."),
                                 QStringLiteral("[files...]"));
}

std::optional<Given> read(QCommandLineParser &parser,
                          const Options &options,
                          const QStringList &arguments,
                          QString *error)
{
    // A failed parse, such as an unknown option or an option missing its value, returns the
    // parser's own error text, which parse then wraps as a usage error.
    if (!parser.parse(arguments)) {
        *error = parser.errorText();
        return std::nullopt;
    }
    Given given;
    given.help = parser.isSet(options.help);
    given.version = parser.isSet(options.version);
    // Help or version ends reading here, before the repeat check and before any value is tested.
    // So --help given with any other options still shows the help.
    if (given.help || given.version)
        return given;
    // Given twice, an option would silently lose one of its values; its short and long names
    // are the same option ("-j 2 --jobs 4").
    const QStringList names = parser.optionNames();
    for (const QCommandLineOption &option : options.all()) {
        // --from-file is skipped because each occurrence adds another list; read keeps them all in
        // given.lists.
        if (option.names() == options.fromFile.names())
            continue;
        qsizetype times = 0;
        for (const QString &name : option.names())
            times += names.count(name);
        if (times > 1) {
            *error = QStringLiteral("option --%1 given more than once")
                             .arg(option.names().constLast());
            return std::nullopt;
        }
    }
    // Keeps "not given" apart from "given empty". For example, --name "" gives an empty text that
    // check then tests, while a missing --name falls back to the stored pattern.
    const auto text = [&](const QCommandLineOption &option) -> std::optional<QString> {
        if (!parser.isSet(option))
            return std::nullopt;
        return parser.value(option);
    };
    given.format = text(options.format);
    given.channels = text(options.channels);
    given.audioBitRate = text(options.audioBitRate);
    given.sampleRate = text(options.sampleRate);
    given.videoBitRate = text(options.videoBitRate);
    given.frameRate = text(options.frameRate);
    given.size = text(options.size);
    given.output = text(options.output);
    given.jobs = text(options.jobs);
    given.json = parser.isSet(options.json);
    given.lists = parser.values(options.fromFile);
    given.force = parser.isSet(options.force);
    given.transcoder = text(options.transcoder);
    given.keepFolders = parser.isSet(options.keepFolders);
    given.besideSource = parser.isSet(options.besideSource);
    given.name = text(options.name);
    given.skipExisting = parser.isSet(options.skipExisting);
    given.trashSources = parser.isSet(options.trashSources);
    given.files = parser.positionalArguments();
    return given;
}

namespace {

// A value that must be one of a table's entries, written as the table writes it.
std::optional<QString> tableValue(const std::optional<QString> &given,
                                  const QStringList &table,
                                  const QString &optionName,
                                  QString &field)
{
    // The returned optional is an error text, not a value. It holds no value both when the option
    // was absent (field keeps its stored default) and when the value was accepted (field now holds
    // it).
    if (!given)
        return std::nullopt;
    // Trimmed first, so " 128" matches the table entry "128"; the trimmed text, not the typed one,
    // is stored and named in the error.
    const QString value = given->trimmed();
    if (ConverterDatabase::indexOfKey(value, table) < 0)
        return QStringLiteral("%1 is not a value of --%2 (choose one of: %3)")
                .arg(value, optionName, table.join(QStringLiteral(", ")));
    field = value;
    return std::nullopt;
}

// The size dialog's test (two non-zero numbers around a single "*"), and numbers ffmpeg can
// take: the dialog lets "-640*360" through, which no encoder accepts.
std::optional<QString> frameSizeError(const QString &text)
{
    // Runs the shape test first; only text that passes it reaches dimensions, whose failure is
    // reported as a width or height that is not above 0.
    if (!CustomSize::isAcceptable(text))
        return QStringLiteral("%1 is not a frame size (write it as W*H, such as 640*360)")
                .arg(text);
    if (!CustomSize::dimensions(text))
        return QStringLiteral("%1 is not a frame size: its width and height must be above 0")
                .arg(text);
    return std::nullopt;
}

} // namespace

// Builds the request in a fixed order: the format, then the stored controls for it, each option
// over those controls, the name and skip rules, the input files, and last the encoder refusals. It
// returns at the first failure, so this order decides which error the user sees when several
// options are wrong.
Parsed check(const Given &given, const ConverterDatabase &database)
{
    ConvertRequest request;
    Preferences &store = database.store();

    // The default is the format last converted to, as stored; --format replaces it below.
    QString title
            = ConverterDatabase::validFormatTitle(store.objectForKey(Preferences::SettingKey));
    if (given.format) {
        // The suffix is matched after trimming, so " mp3" is accepted, but the error quotes the
        // text as typed.
        const FormatTable::Format *chosen = FormatTable::bySuffix(given.format->trimmed());
        if (!chosen)
            return usageError(QStringLiteral("unknown format \"%1\" (choose one of: %2)")
                                      .arg(*given.format, formatChoices()));
        title = chosen->title;
    }
    // Without -o, the window's folder: the stored one when it is usable, else the default.
    const QString folder = given.output ? folderText(*given.output) : database.outputFolder();
    // Every later option overwrites one field of these stored controls; any field no option sets
    // keeps the value last used for this format.
    request.controls = StoredControls::forFormat(database, title, folder);
    ControlValues &values = request.controls;
    const bool video = FormatTable::byTitle(title)->isVideo();

    if (auto error = tableValue(given.audioBitRate,
                                database.abr(),
                                QStringLiteral("audio-bitrate"),
                                values.audioBitRate))
        return usageError(*error);
    if (auto error = tableValue(
                given.sampleRate, database.asr(), QStringLiteral("sample-rate"), values.sampleRate))
        return usageError(*error);
    if (given.channels) {
        const QString count = given.channels->trimmed();
        QString found;
        // The loop does not stop at a match, so when two titles give the same count, the last one
        // in the database's order is used.
        for (const QString &channelTitle : database.channels()) {
            if (ArgumentList::getTrueChannelInfo(channelTitle) == count)
                found = channelTitle;
        }
        if (found.isEmpty())
            return usageError(QStringLiteral("%1 is not a value of --channels (choose one of: %2)")
                                      .arg(count, channelChoices(database)));
        values.channelTitle = found;
    }
    // Video-only options given for an audio format are refused, not ignored. Only the first one
    // given is named, checked in the order video bit rate, frame rate, size.
    if (!video) {
        const QLatin1String videoOnly = given.videoBitRate ? QLatin1String("video-bitrate")
                                        : given.frameRate  ? QLatin1String("frame-rate")
                                        : given.size       ? QLatin1String("size")
                                                           : QLatin1String();
        if (!videoOnly.isEmpty())
            return usageError(QStringLiteral("--%1 does not apply to %2, an audio-only format")
                                      .arg(videoOnly, ArgumentList::getSuffix(title)));
    }
    // For an audio format all three video values are absent by this point, so these calls leave
    // the controls unchanged.
    if (auto error = tableValue(given.videoBitRate,
                                database.vbr(),
                                QStringLiteral("video-bitrate"),
                                values.videoBitRate))
        return usageError(*error);
    if (auto error = tableValue(
                given.frameRate, database.fps(), QStringLiteral("frame-rate"), values.frameRate))
        return usageError(*error);
    if (given.size) {
        const QString text = given.size->trimmed();
        if (auto error = frameSizeError(text))
            return usageError(*error);
        // The size is stored trimmed: " 640*360 " becomes "640*360".
        values.frameSize = text;
    }

    if (given.jobs) {
        bool ok = false;
        // toInt rejects text that is not a whole number, such as "2x" or "", so those fail here
        // just like negative counts.
        const int count = given.jobs->toInt(&ok);
        if (!ok || count < 0)
            return usageError(QStringLiteral("-j wants a number of files at once, 0 or more"));
        // 0 means one file per core, and qMax keeps the count at 1 or more when the reported
        // thread count is lower. For example, -j 0 on an eight-core machine gives 8 jobs, and -j 3
        // gives 3.
        request.jobs = count == 0 ? qMax(1, QThread::idealThreadCount()) : count;
    }
    // The pattern is tested the same way whether it was given or stored, so a stored pattern that
    // fails the test is also a usage error.
    values.namePattern = given.name ? *given.name : store.value(Settings::NamePattern);
    if (auto problem = OutputNaming::problem(values.namePattern))
        return usageError(QStringLiteral("--name %1: %2").arg(values.namePattern, *problem));
    // These two flags can only be turned on here: a stored "on" stays on without the option, and
    // no option turns it off.
    values.keepFolders = given.keepFolders || store.value(Settings::KeepFolders);
    values.besideSource = given.besideSource || store.value(Settings::OutputBesideSource);
    // Skipping and trashing come only from the command line, never from the stored settings.
    values.skipConverted = given.skipExisting;
    if (values.skipConverted) {
        // The test uses the final pattern, so --skip-existing also fails when it is the stored
        // pattern that the test rejects.
        if (auto problem = ArgumentList::skipProblem(values.namePattern))
            return usageError(QStringLiteral("--skip-existing: ") + *problem);
    }
    values.trashSources = given.trashSources;
    request.json = given.json;
    request.force = given.force;
    // The transcoder is searched for only when --ffmpeg is missing; a given program is taken as it
    // is, unchecked here.
    request.transcoder = given.transcoder ? *given.transcoder : Transcoder::locate();

    QStringList givenFiles = given.files;
    // Lists are read in the order their --from-file options came, and each one is appended after
    // the positional files; the first unreadable list ends the check.
    for (const QString &list : given.lists) {
        QString error;
        const auto paths = readList(list, &error);
        if (!paths)
            return usageError(error);
        givenFiles += *paths;
    }
    // A folder means the files the window takes from it when it is dropped.
    for (const QString &path : std::as_const(givenFiles)) {
        const QFileInfo info(path);
        // A path that is not a folder is passed on unchanged as a file; nothing here tests that it
        // exists.
        if (info.isDir()) {
            const QString root = QDir::cleanPath(info.absoluteFilePath());
            // An empty folder adds nothing; if that leaves no files at all, the check below fails.
            const QStringList found = FolderWalk::filesInFolder(root);
            request.files += found;
            for (qsizetype i = 0; i < found.size(); ++i)
                request.roots.append(root);
        } else {
            request.files.append(path);
            request.roots.append(QString());
        }
    }
    if (request.files.isEmpty())
        return usageError(QStringLiteral("no input files"));

    // Settings the encoder refuses fail every file: said before anything starts, in the words
    // the window shows beside its controls.
    const QList<RefusalRules::Finding> findings
            = RefusalRules::check(values, database.key(values.formatTitle));
    if (RefusalRules::anyRefused(findings) && !request.force)
        return usageError(RefusalRules::messages(findings, RefusalRules::Severity::Refused)
                          + QStringLiteral("\n(--force converts anyway)"));
    // Without --force, only the values the encoder will change become notes. With --force, the
    // refused ones are noted as well, since the run goes ahead with them.
    for (const RefusalRules::Finding &finding : findings) {
        if (finding.severity == RefusalRules::Severity::Changed || request.force)
            request.notes.append(finding.message);
    }

    // The successful outcome: the request is set, the message is empty and the exit code is 0.
    Parsed parsed;
    parsed.request = request;
    return parsed;
}

// Does the whole reading in one call: declare, then read, then return either the help or version
// text (exit code 0, no request) or the outcome of check.
Parsed parse(const QStringList &arguments, const ConverterDatabase &database)
{
    QCommandLineParser parser;
    const Options options(database);
    options.declareIn(parser);
    QString error;
    const std::optional<Given> given = read(parser, options, arguments, &error);
    if (!given)
        return usageError(error);
    if (given->help || given->version) {
        Parsed parsed;
        // When both -h and -v are given, the help wins.
        parsed.message = given->help ? parser.helpText()
                                     : QStringLiteral("zorvi-convert ")
                                               + QCoreApplication::applicationVersion();
        return parsed;
    }
    return check(*given, database);
}

} // namespace CommandLine
