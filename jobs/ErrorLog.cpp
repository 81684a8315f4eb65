/*
 * Keeps the lines of ffmpeg's standard error that can explain a failure and turns them into plain
 * words. feed() splits chunks at "\n" or "\r" and holds an unended remainder in m_partial, bounded
 * to head and tail; addLine() decodes each whole line, records the input's streams from it, drops
 * lines isErrorLine() rejects, bounds the line and trims the oldest lines to MaxLines and
 * MaxBytes. reason() hands the kept lines, the paths and the stream map to FailureReasons, which
 * matches each line against a weighted table. The heaviest line wins, and the earlier one wins a
 * tie.
 */
#include "ErrorLog.h"

#include <QRegularExpression>

#include <functional>

namespace {

// "[libmp3lame @ 0x5586...] " in front of what a codec or muxer says.
const QRegularExpression &componentPrefix()
{
    // The capture stops at "]", a space or "@", so it holds only the component's name; the match
    // takes the trailing blanks too, so the message after it begins with its words.
    static const QRegularExpression prefix(QStringLiteral("^\\[([^\\] @]+) @ [^\\]]*\\]\\s*"));
    return prefix;
}

// A line longer than the whole log keeps its end, where ffmpeg says what went wrong.
QString bounded(const QString &line)
{
    // A line of up to 4096 characters is kept whole; a longer one becomes "…" plus its last 4095
    // characters, 4096 in all.
    if (line.size() <= ErrorLog::MaxBytes / 2)
        return line;
    return QStringLiteral("…") + line.right(ErrorLog::MaxBytes / 2 - 1);
}

} // namespace

bool ErrorLog::isErrorLine(const QString &line)
{
    // Also keeps at(0) below from reading an empty line.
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
    // The banner's first line, the section headers, the stop hint and the closing statistics are
    // all dropped.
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
    // Bytes are split only at line ends and decoded after, so a character cut between chunks is
    // whole again by then. With "ab\ncd" the line "ab" is added and "cd" waits for the next chunk;
    // "\r\n" yields an empty line, which isErrorLine() drops.
    for (qsizetype i = 0; i < chunk.size(); ++i) {
        const char c = chunk.at(i);
        if (c != '\n' && c != '\r')
            continue;
        appendPartial(chunk.mid(start, i - start));
        addLine();
        start = i + 1;
    }
    // What follows the last line end is carried to the next chunk or to finish().
    appendPartial(chunk.mid(start));
}

void ErrorLog::appendPartial(const QByteArray &bytes)
{
    m_partial.append(bytes);
    // A line without an end must not grow without bound: keep its start, which tells what
    // kind of line it is, and its end, where ffmpeg says what went wrong. Done the same way
    // however the line was cut into chunks.
    if (m_partial.size() > PartialHead + MaxBytes) {
        // A 20000-byte unended line shrinks to its first 256 and last 8192 bytes. Each later cut
        // keeps the same head and the newest tail, so the result does not depend on where the
        // chunks were cut.
        m_partial = m_partial.left(PartialHead) + m_partial.right(MaxBytes);
        m_partialCut = true;
    }
}

void ErrorLog::finish()
{
    // A stream that ended on a line end leaves nothing here, so no empty line is added.
    if (!m_partial.isEmpty())
        addLine();
}

void ErrorLog::clear()
{
    // The paths set by setPaths() stay for the next run.
    m_partial.clear();
    m_partialCut = false;
    m_lines.clear();
    m_bytes = 0;
    m_inInputSection = false;
    m_inputStreams.clear();
}

void ErrorLog::noteInputStream(const QString &line)
{
    // "  Stream #0:1(eng): Audio: aac ..." between "Input #0" and the output's section (or
    // the stream mapping); the output's streams are listed the same way and are not the
    // input's.
    if (line.startsWith(QLatin1String("Input #"))) {
        // Stream lines count only between an input header and the output's header or the stream
        // mapping.
        m_inInputSection = true;
        return;
    }
    if (line.startsWith(QLatin1String("Output #"))
        || line.startsWith(QLatin1String("Stream mapping:"))) {
        m_inInputSection = false;
        return;
    }
    // At most 64 streams are recorded; later ones are ignored.
    if (!m_inInputSection || m_inputStreams.size() >= MaxStreams)
        return;
    // "  Stream #0:1(eng): Audio: aac" gives "0:1" and "Audio"; \S* passes over a language tag or
    // id.
    static const QRegularExpression stream(QStringLiteral(
            "^\\s+Stream #(\\d+:\\d+)\\S*: (Video|Audio|Subtitle|Data|Attachment):"));
    const QRegularExpressionMatch match = stream.match(line);
    if (!match.hasMatch())
        return;
    // A video stream marked "(attached pic)" is stored as "attached picture"; any other kind is
    // lowercased, so "Subtitle" becomes "subtitle".
    const bool picture = match.captured(2) == QLatin1String("Video")
                         && line.contains(QLatin1String("(attached pic)"));
    m_inputStreams.insert(match.captured(1),
                          picture ? QStringLiteral("attached picture")
                                  : match.captured(2).toLower());
}

void ErrorLog::addLine()
{
    // A cut line shows "…" where its middle was dropped.
    QString line = m_partialCut
                           ? QString::fromUtf8(m_partial.left(PartialHead)) + QStringLiteral("…")
                                     + QString::fromUtf8(m_partial.mid(PartialHead))
                           : QString::fromUtf8(m_partial);
    m_partial.clear();
    m_partialCut = false;
    // Streams are noted before the filter, because the stream dump is indented and never kept as
    // an error line.
    noteInputStream(line);
    if (!isErrorLine(line))
        return;
    line = bounded(line);
    m_lines.append(line);
    // The budget counts UTF-8 bytes of the line as kept, after bounded().
    m_bytes += line.toUtf8().size();
    // The oldest lines go while more than 20 remain, or while the bytes exceed 8192 and more than
    // one line remains; the newest line is never dropped.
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
    // The stream map lets a reason name a stream's kind, such as "the input's audio".
    return FailureReasons::mostTelling(m_lines, {m_input, m_output, m_inputStreams});
}

namespace FailureReasons {

namespace {

QString encoderWords(const QString &component)
{
    // An unknown component is named as it stands, and an empty one becomes "The encoder".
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
    // For "/a: b.mp4: No such file or directory" this gives "/a: b.mp4": only the trailing ": " is
    // removed, so a ": " inside the path stays.
    if (!message.endsWith(suffix))
        return {};
    QString path = message.left(message.size() - suffix.size());
    if (path.endsWith(QLatin1String(": ")))
        path.chop(2);
    return path;
}

// One line as a row reads it: the match, the component that printed it ("mp2"), the line
// without that component's prefix, and the run's paths.
struct Line
{
    // All four are references, so a Line is valid only during the call that builds it.
    const QRegularExpressionMatch &match;
    const QString &component;
    const QString &message;
    const Context &run;
};

struct Row
{
    // Reason weight for a matching line; a weight-0 row ends the search with no reason.
    int weight; // 0: the line explains no failure
    QRegularExpression pattern;
    QString fixedWords;                         // the words, when they never vary
    std::function<QString(const Line &)> words; // else built from the line
};

// A row whose words never vary; words is left empty so forLine() uses fixedWords.
Row says(int weight, const char *pattern, const char *words)
{
    return {weight, QRegularExpression(QString::fromUtf8(pattern)), QString::fromUtf8(words), {}};
}

// A row whose words come from the matched line.
Row builds(int weight, const char *pattern, std::function<QString(const Line &)> words)
{
    return {weight, QRegularExpression(QString::fromUtf8(pattern)), {}, std::move(words)};
}

// Which file a "PATH: reason" line is about, in words.
QString aboutFile(const Line &line,
                  const QString &reasonText,
                  const char *inputWords,
                  const char *outputWords)
{
    // The input must equal the path, while the output counts when the path only begins with it; a
    // path that matches neither gives the bare reason text.
    const QString path = pathOf(line.message, reasonText);
    if (!line.run.input.isEmpty() && path == line.run.input)
        return QString::fromUtf8(inputWords) + QStringLiteral(" (") + reasonText + QLatin1Char(')');
    if (!line.run.output.isEmpty() && !path.isEmpty() && path.startsWith(line.run.output))
        return QString::fromUtf8(outputWords) + QStringLiteral(" (") + reasonText
               + QLatin1Char(')');
    return reasonText;
}

const QList<Row> &rows()
{
    // For one line the first matching row in this order wins, not the heaviest, so the weight-0
    // row at the end silences only lines that no earlier row, including the "[Ee]rror" catch-all,
    // matched.
    static const QList<Row> table{
            builds(90,
                   "Specified channel layout '([^']*)' is not supported",
                   [](const Line &l) -> QString {
                       // The captured layout comes after "cannot carry" as ffmpeg printed it.
                       return encoderWords(l.component) + QStringLiteral(" cannot carry ")
                              + l.match.captured(1) + QStringLiteral(" channels");
                   }),
            builds(90,
                   "bitrate (\\d+) is not allowed in mp2",
                   [](const Line &l) -> QString {
                       // "bitrate 384000" reads as 384 kb/s, while "bitrate 384" stays 384.
                       const long long rate = l.match.captured(1).toLongLong();
                       return QStringLiteral("MP2 sound does not allow %1 kb/s at this sample rate")
                               .arg(rate >= 1000 ? rate / 1000 : rate);
                   }),
            builds(90,
                   "(width|height) not divisible by 2 \\((\\d+)x(\\d+)\\)",
                   [](const Line &l) -> QString {
                       // "width not divisible by 2 (1281x720)" from libx264 reads "H.264 video
                       // needs an even width and height, not 1281*720".
                       return encoderWords(l.component)
                              + QStringLiteral(" needs an even width and height, not ")
                              + l.match.captured(2) + QLatin1Char('*') + l.match.captured(3);
                   }),
            builds(90,
                   "MPEG-1/2 does not support (\\d+)(?:/1)? fps",
                   [](const Line &l) -> QString {
                       // The optional "/1" lets "25/1 fps" match as well, giving 25.
                       return QStringLiteral("MPEG video cannot run at %1 frames per second")
                               .arg(l.match.captured(1));
                   }),
            says(95, "File name too long$", "File name too long"),
            says(95, "No space left on device$", "No space left on device"),
            says(95, "Disk quota exceeded$", "Disk quota exceeded"),
            says(95, "Read-only file system$", "The output folder is on a read-only disk"),
            says(85,
                 "Invalid data found when processing input$",
                 "Invalid data found when processing input"),
            says(85, "moov atom not found$", "The input is damaged (moov atom not found)"),
            builds(85,
                   "No such file or directory$",
                   [](const Line &l) -> QString {
                       return aboutFile(l,
                                        QStringLiteral("No such file or directory"),
                                        "The input file is gone",
                                        "The output folder is missing");
                   }),
            builds(85,
                   "Permission denied$",
                   [](const Line &l) -> QString {
                       return aboutFile(l,
                                        QStringLiteral("Permission denied"),
                                        "The input file cannot be read",
                                        "The output folder cannot be written");
                   }),
            says(85,
                 "Not a directory$",
                 "A part of the output folder's path is a file (Not a directory)"),
            // ffmpeg knows no codec by the input's tag ("none"), or knows it and has no decoder.
            builds(85,
                   "^Decoder \\(codec ([^)]*)\\) not found for input stream #(\\d+:\\d+)",
                   [](const Line &l) -> QString {
                       // The stream's kind comes from the recorded input streams; when that stream
                       // was not recorded, the words speak of "a stream of the input".
                       const QString kind = l.run.inputStreams.value(l.match.captured(2));
                       const QString codec = l.match.captured(1);
                       return QStringLiteral("This ffmpeg cannot decode %1 (%2)")
                               .arg(kind.isEmpty() ? QStringLiteral("a stream of the input")
                                                   : QStringLiteral("the input's ") + kind,
                                    codec == QLatin1String("none") ? QStringLiteral("unknown codec")
                                                                   : codec);
                   }),
            builds(80,
                   "Unknown encoder '([^']*)'",
                   [](const Line &l) -> QString {
                       return QStringLiteral("This ffmpeg has no encoder %1")
                               .arg(l.match.captured(1));
                   }),
            // An audio format leaves video out: an input of video alone leaves nothing.
            builds(80,
                   "does not contain any stream$",
                   [](const Line &l) -> QString {
                       // An input with video and no audio stream gets its own words; an attached
                       // picture is not "video" here, so a cover alone counts as video-less.
                       const QList<QString> kinds = l.run.inputStreams.values();
                       if (kinds.contains(QLatin1String("video"))
                           && !kinds.contains(QLatin1String("audio")))
                           return QStringLiteral("The input has no audio to convert");
                       return QStringLiteral("The input holds no audio or video");
                   }),
            builds(80,
                   "Output file is empty, nothing was encoded",
                   [](const Line &) -> QString { return nothingConverted(); }),
            says(75, "^Invalid frame size|Invalid frame size", "Invalid frame size"),
            builds(75,
                   "Expected int64 for ac but found (\\S+)",
                   [](const Line &l) -> QString {
                       // The captured token is quoted as ffmpeg printed it.
                       return QStringLiteral("Channel count %1 not understood")
                               .arg(l.match.captured(1));
                   }),
            says(40, "Error while opening encoder", "The encoder refused these settings"),
            says(35, "^Could not write header", "The output could not be started"),
            builds(20, "[Ee]rror", [](const Line &l) -> QString { return l.message.trimmed(); }),
            says(10, "^Conversion failed!$", "Conversion failed"),
            // What every probe says, and warnings of a run that goes on: they explain no failure.
            says(0, "At least one output file must be specified|Too many bits|clamping to max", ""),
    };
    return table;
}

} // namespace

QString nothingConverted()
{
    return QStringLiteral("The input holds no audio or video that could be converted");
}

Reason forLine(const QString &line, const Context &context)
{
    // Blanks are trimmed before the prefix test, since the prefix pattern is anchored at the
    // start.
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
        // A weight-0 match stops the search, so no later row can give this line a reason.
        if (row.weight == 0)
            return {};
        if (!row.words)
            return {row.weight, row.fixedWords};
        return {row.weight, row.words(Line{match, component, message, context})};
    }
    // A line that no row matches says nothing.
    return {};
}

QString mostTelling(const QStringList &lines, const Context &context)
{
    // best starts at weight 0, so a line of weight 0 is never chosen and no matching line leaves
    // the result empty. The strict comparison keeps the first of equal weight.
    Reason best;
    for (const QString &line : lines) {
        const Reason reason = forLine(line, context);
        if (reason.weight > best.weight)
            best = reason;
    }
    return best.words;
}

} // namespace FailureReasons
