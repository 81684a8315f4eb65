#pragma once

#include <QString>
#include <QStringList>

// Where the transcoder is and how the stored argument forms become today's ffmpeg forms.
namespace Transcoder {

// resources/ffmpeg beside the running program, else ffmpeg on PATH, else an empty path.
QString locate();
// What locate() looks for, in words a user can act on.
QString searchDescription();

// The stored argument list speaks the transcoder's old dialect ("-ab 192", "-b 1500",
// "-ac 5.1", "-r 23.97", "-s 320*240"), which today's ffmpeg misreads or refuses. This turns
// such a list into the forms that work, just before a run is launched:
// "-nostdin" first; "-b:a 192k", "-b:v 1500k", "-ac 6", "-r 24000/1001", "-s 320x240";
// "-vn" when no video codec is asked for; "-f MUXER" before an output whose suffix is one
// of the ten targets (so ".vob" is a DVD stream and a temporary name keeps its muxer).
// The probe form ("-i", path) passes through with only "-nostdin" added.
QStringList translateForLaunch(const QStringList &arguments);

// The muxer that writes a target suffix ("adts" for "aac"); empty for any other suffix.
QString muxerForSuffix(const QString &suffix);

} // namespace Transcoder
