#include "ErrorLog.h"

#include <QRegularExpression>

#include <functional>

namespace {

// "[libmp3lame @ 0x5586...] " in front of what a codec or muxer says.
const QRegularExpression &componentPrefix()
{
    static const QRegularExpression prefix(QStringLiteral("^\\[([^\\] @]+) @ [^\\]]*\\]\\s*"));
    return prefix;
}

// A line longer than the whole log keeps its end, where ffmpeg says what went wrong.
QString bounded(const QString &line)
{
    if (line.size() <= ErrorLog::MaxBytes / 2)
        return line;
    return QStringLiteral("…") + line.right(ErrorLog::MaxBytes / 2 - 1);
}

} // namespace

bool ErrorLog::isErrorLine(const QString &line)
{
    if (line.trimmed().isEmpty())
        return false;
    // The banner's continuation lines and the stream dump are indented; errors never are.
    if (line.at(0).isSpace())
        return false;
    static const QStringList dumpStarts{QStringLiteral("ffmpeg version "),
                                        QStringLiteral("Input #"),
                                        QStringLiteral("Output #"),
                                        QStringLiteral("Stream mapping:"),
                                        QStringLiteral("Press [q] to stop"),
                                        QStringLiteral("video:"),
                                        QStringLiteral("audio:")};
    for (const QString &start : dumpStarts) {
        if (line.startsWith(start))
            return false;
    }
    // Progress: "frame=  179 fps=176 ... time=..." or, for audio, "size=  236kB time=...".
    if ((line.startsWith(QLatin1String("frame=")) || line.startsWith(QLatin1String("size=")))
        && line.contains(QLatin1String("time=")))
        return false;
    return true;
}

void ErrorLog::feed(const QByteArray &chunk)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < chunk.size(); ++i) {
        const char c = chunk.at(i);
        if (c != '\n' && c != '\r')
            continue;
        appendPartial(chunk.mid(start, i - start));
        addLine();
        start = i + 1;
    }
    appendPartial(chunk.mid(start));
}

void ErrorLog::appendPartial(const QByteArray &bytes)
{
    m_partial.append(bytes);
    // A line without an end must not grow without bound: keep its start, which tells what
    // kind of line it is, and its end, where ffmpeg says what went wrong. Done the same way
    // however the line was cut into chunks.
    if (m_partial.size() > PartialHead + MaxBytes) {
        m_partial = m_partial.left(PartialHead) + m_partial.right(MaxBytes);
        m_partialCut = true;
    }
}

void ErrorLog::finish()
{
    if (!m_partial.isEmpty())
        addLine();
}

void ErrorLog::clear()
{
    m_partial.clear();
    m_partialCut = false;
    m_lines.clear();
    m_bytes = 0;
}

void ErrorLog::addLine()
{
    QString line = m_partialCut
                           ? QString::fromUtf8(m_partial.left(PartialHead)) + QStringLiteral("…")
                                     + QString::fromUtf8(m_partial.mid(PartialHead))
                           : QString::fromUtf8(m_partial);
    m_partial.clear();
    m_partialCut = false;
    if (!isErrorLine(line))
        return;
    line = bounded(line);
    m_lines.append(line);
    m_bytes += line.toUtf8().size();
    while (m_lines.size() > MaxLines || (m_bytes > MaxBytes && m_lines.size() > 1)) {
        m_bytes -= m_lines.constFirst().toUtf8().size();
        m_lines.removeFirst();
    }
}

void ErrorLog::setPaths(const QString &input, const QString &output)
{
    m_input = input;
    m_output = output;
}

QString ErrorLog::reason() const
{
    return FailureReasons::mostTelling(m_lines, m_input, m_output);
}

namespace FailureReasons {

namespace {

QString encoderWords(const QString &component)
{
    if (component == QLatin1String("libmp3lame"))
        return QStringLiteral("MP3");
    if (component == QLatin1String("mp2"))
        return QStringLiteral("MP2 sound");
    if (component == QLatin1String("aac"))
        return QStringLiteral("AAC");
    if (component == QLatin1String("libx264"))
        return QStringLiteral("H.264 video");
    if (component == QLatin1String("mpeg1video") || component == QLatin1String("mpeg2video"))
        return QStringLiteral("MPEG video");
    return component.isEmpty() ? QStringLiteral("The encoder") : component;
}

// "PATH: message" as ffmpeg writes it for a file it cannot open; the path may hold ": ".
QString pathOf(const QString &message, const QString &suffix)
{
    if (!message.endsWith(suffix))
        return {};
    QString path = message.left(message.size() - suffix.size());
    if (path.endsWith(QLatin1String(": ")))
        path.chop(2);
    return path;
}

struct Row
{
    int weight;
    QRegularExpression pattern;
    // Builds the words from the match, the component ("mp2") and the run's paths.
    std::function<QString(const QRegularExpressionMatch &,
                          const QString &component,
                          const QString &message,
                          const QString &input,
                          const QString &output)>
            words;
};

QString fixed(const char *text)
{
    return QString::fromUtf8(text);
}

// Which file a "PATH: reason" line is about, in words.
QString aboutFile(const QString &message,
                  const QString &reasonText,
                  const QString &input,
                  const QString &output,
                  const char *inputWords,
                  const char *outputWords)
{
    const QString path = pathOf(message, reasonText);
    if (!input.isEmpty() && path == input)
        return QString::fromUtf8(inputWords) + QStringLiteral(" (") + reasonText + QLatin1Char(')');
    if (!output.isEmpty() && !path.isEmpty() && path.startsWith(output))
        return QString::fromUtf8(outputWords) + QStringLiteral(" (") + reasonText
               + QLatin1Char(')');
    return reasonText;
}

const QList<Row> &rows()
{
    using M = QRegularExpressionMatch;
    static const QList<Row> table{
            {90,
             QRegularExpression(
                     QStringLiteral("Specified channel layout '([^']*)' is not supported")),
             [](const M &m,
                const QString &component,
                const QString &,
                const QString &,
                const QString &) -> QString {
                 return encoderWords(component) + QStringLiteral(" cannot carry ") + m.captured(1)
                        + QStringLiteral(" channels");
             }},
            {90,
             QRegularExpression(QStringLiteral("bitrate (\\d+) is not allowed in mp2")),
             [](const M &m, const QString &, const QString &, const QString &, const QString &)
                     -> QString {
                 return QStringLiteral("MP2 sound does not allow %1 kb/s at this sample rate")
                         .arg(m.captured(1).toLongLong() >= 1000 ? m.captured(1).toLongLong() / 1000
                                                                 : m.captured(1).toLongLong());
             }},
            {90,
             QRegularExpression(
                     QStringLiteral("(width|height) not divisible by 2 \\((\\d+)x(\\d+)\\)")),
             [](const M &m,
                const QString &component,
                const QString &,
                const QString &,
                const QString &) -> QString {
                 return encoderWords(component)
                        + QStringLiteral(" needs an even width and height, not ") + m.captured(2)
                        + QLatin1Char('*') + m.captured(3);
             }},
            {90,
             QRegularExpression(QStringLiteral("MPEG-1/2 does not support (\\d+)(?:/1)? fps")),
             [](const M &m, const QString &, const QString &, const QString &, const QString &)
                     -> QString {
                 return QStringLiteral("MPEG video cannot run at %1 frames per second")
                         .arg(m.captured(1));
             }},
            {95,
             QRegularExpression(QStringLiteral("File name too long$")),
             [](const M &, const QString &, const QString &, const QString &, const QString &)
                     -> QString {
                 return fixed("File name too long");
             }},
            {95,
             QRegularExpression(QStringLiteral("No space left on device$")),
             [](const M &, const QString &, const QString &, const QString &, const QString &)
                     -> QString {
                 return fixed("No space left on device");
             }},
            {95,
             QRegularExpression(QStringLiteral("Disk quota exceeded$")),
             [](const M &, const QString &, const QString &, const QString &, const QString &)
                     -> QString {
                 return fixed("Disk quota exceeded");
             }},
            {95,
             QRegularExpression(QStringLiteral("Read-only file system$")),
             [](const M &, const QString &, const QString &, const QString &, const QString &)
                     -> QString {
                 return fixed("The output folder is on a read-only disk");
             }},
            {85,
             QRegularExpression(QStringLiteral("Invalid data found when processing input$")),
             [](const M &, const QString &, const QString &, const QString &, const QString &)
                     -> QString {
                 return fixed("Invalid data found when processing input");
             }},
            {85,
             QRegularExpression(QStringLiteral("moov atom not found$")),
             [](const M &, const QString &, const QString &, const QString &, const QString &)
                     -> QString {
                 return fixed("The input is damaged (moov atom not found)");
             }},
            {85,
             QRegularExpression(QStringLiteral("No such file or directory$")),
             [](const M &,
                const QString &,
                const QString &message,
                const QString &input,
                const QString &output) -> QString {
                 return aboutFile(message,
                                  QStringLiteral("No such file or directory"),
                                  input,
                                  output,
                                  "The input file is gone",
                                  "The output folder is missing");
             }},
            {85,
             QRegularExpression(QStringLiteral("Permission denied$")),
             [](const M &,
                const QString &,
                const QString &message,
                const QString &input,
                const QString &output) -> QString {
                 return aboutFile(message,
                                  QStringLiteral("Permission denied"),
                                  input,
                                  output,
                                  "The input file cannot be read",
                                  "The output folder cannot be written");
             }},
            {85,
             QRegularExpression(QStringLiteral("Not a directory$")),
             [](const M &, const QString &, const QString &, const QString &, const QString &)
                     -> QString {
                 return fixed("A part of the output folder's path is a file (Not a directory)");
             }},
            {80,
             QRegularExpression(QStringLiteral("Unknown encoder '([^']*)'")),
             [](const M &m, const QString &, const QString &, const QString &, const QString &)
                     -> QString {
                 return QStringLiteral("This ffmpeg has no encoder %1").arg(m.captured(1));
             }},
            {80,
             QRegularExpression(QStringLiteral("does not contain any stream$")),
             [](const M &, const QString &, const QString &, const QString &, const QString &)
                     -> QString {
                 return fixed("The input holds no audio or video");
             }},
            {80,
             QRegularExpression(QStringLiteral("Output file is empty, nothing was encoded")),
             [](const M &, const QString &, const QString &, const QString &, const QString &)
                     -> QString {
                 return fixed("Nothing was encoded: the input holds no usable audio or video");
             }},
            {75,
             QRegularExpression(QStringLiteral("^Invalid frame size|Invalid frame size")),
             [](const M &, const QString &, const QString &, const QString &, const QString &)
                     -> QString {
                 return fixed("Invalid frame size");
             }},
            {75,
             QRegularExpression(QStringLiteral("Expected int64 for ac but found (\\S+)")),
             [](const M &m, const QString &, const QString &, const QString &, const QString &)
                     -> QString {
                 return QStringLiteral("Channel count %1 not understood").arg(m.captured(1));
             }},
            {40,
             QRegularExpression(QStringLiteral("Error while opening encoder")),
             [](const M &, const QString &, const QString &, const QString &, const QString &)
                     -> QString {
                 return fixed("The encoder refused these settings");
             }},
            {35,
             QRegularExpression(QStringLiteral("^Could not write header")),
             [](const M &, const QString &, const QString &, const QString &, const QString &)
                     -> QString {
                 return fixed("The output could not be started");
             }},
            {20,
             QRegularExpression(QStringLiteral("[Ee]rror")),
             [](const M &,
                const QString &,
                const QString &message,
                const QString &,
                const QString &) -> QString {
                 return message.trimmed();
             }},
            {10,
             QRegularExpression(QStringLiteral("^Conversion failed!$")),
             [](const M &, const QString &, const QString &, const QString &, const QString &)
                     -> QString {
                 return fixed("Conversion failed");
             }},
            // What every probe says, and warnings of a run that goes on: they explain no failure.
            {0,
             QRegularExpression(
                     QStringLiteral("At least one output file must be specified|Too many "
                                    "bits|clamping to max")),
             nullptr},
    };
    return table;
}

} // namespace

Reason forLine(const QString &line, const QString &input, const QString &output)
{
    QString message = line.trimmed();
    QString component;
    const QRegularExpressionMatch prefix = componentPrefix().match(message);
    if (prefix.hasMatch()) {
        component = prefix.captured(1);
        message = message.mid(prefix.capturedLength());
    }
    for (const Row &row : rows()) {
        const QRegularExpressionMatch match = row.pattern.match(message);
        if (!match.hasMatch())
            continue;
        if (!row.words || row.weight == 0)
            return {};
        return {row.weight, row.words(match, component, message, input, output)};
    }
    return {};
}

QString mostTelling(const QStringList &lines, const QString &input, const QString &output)
{
    Reason best;
    for (const QString &line : lines) {
        const Reason reason = forLine(line, input, output);
        if (reason.weight > best.weight)
            best = reason;
    }
    return best.words;
}

} // namespace FailureReasons
