#pragma once

#include "ArgumentList.h"

#include <QList>
#include <QString>
#include <QStringList>

// What the encoders of Debian's ffmpeg 5.1 do with the control values of a conversion before
// it runs: which combinations they refuse (the run fails with nothing written) and which
// they change without a word. Measured against the real ffmpeg; a test runs every audio and
// video axis of the controls and checks that these rules predict exactly what happens.
//
// Widget-free, so the window and the command-line converter share it.
namespace RefusalRules {

enum class Severity { Refused, Changed };

struct Finding
{
    Severity severity;
    // Which control the finding is about: "chnl", "abr", "asr", "fps" or "size" (the keys of
    // the value tables).
    QString control;
    // In words a user understands, with the fix: "MP3 cannot carry 5.1 channels — choose 1
    // or 2 channels".
    QString message;

    bool operator==(const Finding &other) const = default;
};

// The findings for the values the argument list would be built from. The codecs are the
// preset's (audio codec at 0, video codec at 4) when one is given, else the format's own.
// An unknown format title gives no findings.
QList<Finding> check(const ControlValues &controls, const QStringList &preset = {});

bool anyRefused(const QList<Finding> &findings);
// The findings' messages of one severity, one a line.
QString messages(const QList<Finding> &findings, Severity severity);

// The largest audio bit rate, in kb/s, the AAC encoder keeps for a channel count and sample
// rate: 6144 bits per channel for each frame of 1024 samples. Above it ffmpeg says "Too many
// bits ... clamping to max" and carries on.
double aacCeilingKbps(int channels, int sampleRate);

} // namespace RefusalRules
