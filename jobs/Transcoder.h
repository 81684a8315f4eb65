#pragma once

#include "ConversionJob.h"

#include <QString>
#include <QStringList>

// Where the transcoder is and the argument lists it is launched with.
namespace Transcoder {

// resources/ffmpeg beside the running program, else ffmpeg on PATH, else an empty path.
QString locate();
// What locate() looks for, in words a user can act on.
QString searchDescription();

// The one place a conversion becomes the argument list ffmpeg is launched with. The job keeps
// the words of the controls and presets ("192", "5.1", "23.97", "320*240"), which today's
// ffmpeg misreads or refuses; they go out in the forms that work:
// "-nostdin" first; "-b:a 192k", "-b:v 1500k", "-ac 6", "-r 24000/1001", "-s 320x240";
// "-vn" for an audio-only target; "-f MUXER" before the output when the job's suffix is one
// of the ten targets (so ".vob" is a DVD stream and a temporary name keeps its muxer).
// Added to them: the streams chosen ("-map": one picture that is no cover, one audio track,
// the covers of an MP3), the file's and the audio stream's tags, chapters dropped where the
// target cannot hold them, and "-vf" filters that keep the picture's display aspect and give
// every frame its duration.
QStringList launchArguments(const ConversionJob &job);
// A probe of one input: ffmpeg describes it and exits, asked for no output.
QStringList probeArguments(const QString &inputPath);

// The muxer that writes a target suffix ("adts" for "aac"); empty for any other suffix.
QString muxerForSuffix(const QString &suffix);

} // namespace Transcoder
