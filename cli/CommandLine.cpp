#include "CommandLine.h"

#include "ConverterDatabase.h"
#include "CustomSize.h"
#include "FormatTable.h"
#include "Preferences.h"
#include "RefusalRules.h"
#include "StoredControls.h"
#include "Transcoder.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <QThread>

namespace CommandLine {

namespace {

constexpr int UsageError = 2;

QString formatChoices()
{
    QStringList suffixes;
    for (const FormatTable::Format &format : FormatTable::formats())
        suffixes.append(format.suffix);
    return suffixes.join(QStringLiteral(", "));
}

QString channelChoices(const ConverterDatabase &database)
{
    QStringList counts;
    for (const QString &title : database.channels())
        counts.append(ArgumentList::getTrueChannelInfo(title));
    return counts.join(QStringLiteral(", "));
}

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
    QString text = QDir::cleanPath(QDir(folder).absolutePath());
    if (!text.endsWith(QLatin1Char('/')))
        text += QLatin1Char('/');
    return text;
}

} // namespace

std::optional<QStringList> readList(const QString &name, QString *error)
{
    QFile file;
    bool opened = false;
    if (name == QLatin1String("-"))
        opened = file.open(stdin, QIODevice::ReadOnly | QIODevice::Text);
    else {
        file.setFileName(name);
        opened = file.open(QIODevice::ReadOnly | QIODevice::Text);
    }
    if (!opened) {
        *error = QStringLiteral("cannot read the list %1: %2").arg(name, file.errorString());
        return std::nullopt;
    }
    QStringList paths;
    while (!file.atEnd()) {
        QString line = QString::fromLocal8Bit(file.readLine());
        while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (!line.trimmed().isEmpty())
            paths.append(line);
    }
    return paths;
}

Parsed parse(const QStringList &arguments, const ConverterDatabase &database)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
            QStringLiteral("Converts audio and video files the way the Zorvi window does, "
                           "without a window.\nDefaults: the format last converted to and its "
                           "settings, from the preferences file (never written here)."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version and exit."));
    const QCommandLineOption format(QStringLiteral("format"),
                                    QStringLiteral("Target format: %1.").arg(formatChoices()),
                                    QStringLiteral("suffix"));
    const QCommandLineOption channels(
            QStringLiteral("channels"),
            QStringLiteral("Audio channels: %1.").arg(channelChoices(database)),
            QStringLiteral("count"));
    const QCommandLineOption audioBitRate(QStringLiteral("audio-bitrate"),
                                          QStringLiteral("Audio bit rate in kb/s: %1.")
                                                  .arg(database.abr().join(QStringLiteral(", "))),
                                          QStringLiteral("N"));
    const QCommandLineOption sampleRate(
            QStringLiteral("sample-rate"),
            QStringLiteral("Sample rate in Hz: %1.").arg(database.asr().join(QStringLiteral(", "))),
            QStringLiteral("N"));
    const QCommandLineOption videoBitRate(QStringLiteral("video-bitrate"),
                                          QStringLiteral("Video bit rate in kb/s: %1.")
                                                  .arg(database.vbr().join(QStringLiteral(", "))),
                                          QStringLiteral("N"));
    const QCommandLineOption frameRate(
            QStringLiteral("frame-rate"),
            QStringLiteral("Frames per second: %1.").arg(database.fps().join(QStringLiteral(", "))),
            QStringLiteral("R"));
    const QCommandLineOption size(QStringLiteral("size"),
                                  QStringLiteral("Frame size W*H: 320*240, 640*480 or any "
                                                 "other (a custom size)."),
                                  QStringLiteral("W*H"));
    const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output-dir")},
                                    QStringLiteral("Output folder (created when missing)."),
                                    QStringLiteral("dir"));
    const QCommandLineOption jobs({QStringLiteral("j"), QStringLiteral("jobs")},
                                  QStringLiteral("Files converted at once (default 1; 0: one per "
                                                 "core)."),
                                  QStringLiteral("N"));
    const QCommandLineOption json(QStringLiteral("json"),
                                  QStringLiteral("One JSON object per line per event, for "
                                                 "scripts."));
    const QCommandLineOption fromFile(QStringLiteral("from-file"),
                                      QStringLiteral("Read input paths from a file, one per "
                                                     "line (- for standard input)."),
                                      QStringLiteral("list"));
    const QCommandLineOption force(QStringLiteral("force"),
                                   QStringLiteral("Convert even with settings the encoder "
                                                  "refuses."));
    const QCommandLineOption transcoder(QStringLiteral("ffmpeg"),
                                        QStringLiteral("The transcoder to run (default: %1).")
                                                .arg(Transcoder::searchDescription()),
                                        QStringLiteral("program"));
    parser.addOptions({help,
                       version,
                       format,
                       channels,
                       audioBitRate,
                       sampleRate,
                       videoBitRate,
                       frameRate,
                       size,
                       output,
                       jobs,
                       json,
                       fromFile,
                       force,
                       transcoder});
    parser.addPositionalArgument(QStringLiteral("files"),
                                 QStringLiteral("Audio and video files to convert."),
                                 QStringLiteral("[files...]"));

    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    if (parser.isSet(help)) {
        Parsed parsed;
        parsed.message = parser.helpText();
        return parsed;
    }
    if (parser.isSet(version)) {
        Parsed parsed;
        parsed.message = QStringLiteral("zorvi-convert ") + QCoreApplication::applicationVersion();
        return parsed;
    }
    // Given twice, an option would silently lose one of its values.
    for (const QString &name : parser.optionNames()) {
        if (name != QLatin1String("from-file") && parser.optionNames().count(name) > 1)
            return usageError(QStringLiteral("option --%1 given more than once").arg(name));
    }

    ConvertRequest request;
    Preferences &store = database.store();

    QString title
            = ConverterDatabase::validFormatTitle(store.objectForKey(Preferences::SettingKey));
    if (parser.isSet(format)) {
        const FormatTable::Format *chosen = FormatTable::bySuffix(parser.value(format).trimmed());
        if (!chosen)
            return usageError(QStringLiteral("unknown format \"%1\" (choose one of: %2)")
                                      .arg(parser.value(format), formatChoices()));
        title = chosen->title;
    }
    // Without -o, the window's folder: the stored one when it is usable, else the default.
    const QString folder
            = parser.isSet(output) ? folderText(parser.value(output)) : database.outputFolder();
    request.controls = StoredControls::forFormat(database, title, folder);
    ControlValues &values = request.controls;
    const bool video = FormatTable::byTitle(title)->isVideo();

    const auto pick = [&](const QCommandLineOption &option,
                          const QStringList &table,
                          QString &field) -> std::optional<QString> {
        if (!parser.isSet(option))
            return std::nullopt;
        const QString value = parser.value(option).trimmed();
        if (ConverterDatabase::indexOfKey(value, table) < 0)
            return QStringLiteral("%1 is not a value of --%2 (choose one of: %3)")
                    .arg(value, option.names().constLast(), table.join(QStringLiteral(", ")));
        field = value;
        return std::nullopt;
    };
    if (auto error = pick(audioBitRate, database.abr(), values.audioBitRate))
        return usageError(*error);
    if (auto error = pick(sampleRate, database.asr(), values.sampleRate))
        return usageError(*error);
    if (parser.isSet(channels)) {
        const QString count = parser.value(channels).trimmed();
        QString found;
        for (const QString &channelTitle : database.channels()) {
            if (ArgumentList::getTrueChannelInfo(channelTitle) == count)
                found = channelTitle;
        }
        if (found.isEmpty())
            return usageError(QStringLiteral("%1 is not a value of --channels (choose one of: %2)")
                                      .arg(count, channelChoices(database)));
        values.channelTitle = found;
    }
    for (const QCommandLineOption *option : {&videoBitRate, &frameRate, &size}) {
        if (!video && parser.isSet(*option))
            return usageError(
                    QStringLiteral("--%1 does not apply to %2, an audio-only format")
                            .arg(option->names().constLast(), ArgumentList::getSuffix(title)));
    }
    if (auto error = pick(videoBitRate, database.vbr(), values.videoBitRate))
        return usageError(*error);
    if (auto error = pick(frameRate, database.fps(), values.frameRate))
        return usageError(*error);
    if (parser.isSet(size)) {
        // The size dialog's test: two non-zero numbers around a single "*".
        const QString text = parser.value(size).trimmed();
        if (!CustomSize::isAcceptable(text))
            return usageError(QStringLiteral("%1 is not a frame size (write it as W*H, such as "
                                             "640*360)")
                                      .arg(text));
        values.frameSize = text;
    }

    if (parser.isSet(jobs)) {
        bool ok = false;
        const int count = parser.value(jobs).toInt(&ok);
        if (!ok || count < 0)
            return usageError(QStringLiteral("-j wants a number of files at once, 0 or more"));
        request.jobs = count == 0 ? qMax(1, QThread::idealThreadCount()) : count;
    }
    request.json = parser.isSet(json);
    request.force = parser.isSet(force);
    request.transcoder = parser.isSet(transcoder) ? parser.value(transcoder) : Transcoder::locate();

    request.files = parser.positionalArguments();
    for (const QString &list : parser.values(fromFile)) {
        QString error;
        const auto paths = readList(list, &error);
        if (!paths)
            return usageError(error);
        request.files += *paths;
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
    for (const RefusalRules::Finding &finding : findings) {
        if (finding.severity == RefusalRules::Severity::Changed || request.force)
            request.notes.append(finding.message);
    }

    Parsed parsed;
    parsed.request = request;
    return parsed;
}

} // namespace CommandLine
