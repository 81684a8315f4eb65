#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Readers of the text the transcoder writes to standard error. Pure functions, fed chunk by
// chunk exactly as the pipe delivers them.
namespace TranscoderOutput {

// A chunk as text. Latin-1 maps every byte to one character, so no chunk is ever rejected
// (a file name with accents in it is echoed back by the transcoder) and ASCII stays intact.
QString decodeChunk(const QByteArray &chunk);

// Looks for a complete "Duration:" entry in everything a probe printed so far: the first
// "Duration:" with at least 22 characters from its start. Yields the duration text (such as
// "00:03:25.40" or "N/A") once complete, nothing before.
std::optional<QString> readDuration(const QString &accumulated);
// The text between the last blank before the first "," and that "," (or the end).
QString parseDuration(const QString &rest);

// A progress figure found in one chunk.
struct Progress
{
    int wholeSeconds = 0; // elapsed whole seconds, never negative
    double seconds = 0.0; // the same with its fraction
};
// The first "time=" of a chunk with at least 11 characters from its start. Reads both
// "time=102.50" and today's "time=00:01:42.50"; a negative figure counts as 0. A figure cut
// off by the end of the chunk is read up to that end.
std::optional<Progress> readProgress(const QString &chunk);
// The furthest "time=" figure of text at or after `from` that is complete (a blank or a line
// end after it), read as readProgress reads one.
std::optional<double> furthestCompleteTime(const QString &text, qsizetype from = 0);

// The bar's value, 0 to 100, for progress through an entry of `timeValue` whole seconds
// whose exact duration text is `duration`. An entry shorter than a second is measured with
// its fraction; one of no length at all shows 0.
double progressPercent(double seconds, int timeValue, const QString &duration);
double progressPercent(const Progress &progress, int timeValue, const QString &duration);
// The same for an entry whose duration is known in seconds only.
double progressPercent(double seconds, double duration);

// HH:MM:SS.cc (or plain seconds) as seconds with their fraction; nothing when unreadable.
std::optional<double> clockSeconds(const QString &text);

// The statistics line a run prints when it ends: "video:8kB audio:0kB subtitle:0kB other
// streams:0kB global headers:0kB muxing overhead: 20.032822%". The sizes are of what was
// written into the output, rounded to whole kB; the overhead is a percentage only when some
// bytes of media were written at all ("unknown" when none were).
struct FinalStatistics
{
    double videoKiloBytes = 0;
    double audioKiloBytes = 0;
    double subtitleKiloBytes = 0;
    double otherKiloBytes = 0;
    bool overheadKnown = false;

    // Audio or video reached the output: a frame of video or a few samples of sound make less
    // than a rounded kB, so a known overhead counts when nothing else but them was written.
    bool wroteMedia() const;
};
// The last complete statistics line in the text, nothing when there is none or it is cut.
std::optional<FinalStatistics> readFinalStatistics(const QString &text);

} // namespace TranscoderOutput
