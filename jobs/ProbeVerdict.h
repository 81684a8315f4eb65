#pragma once

#include <QString>

#include <chrono>

// Why a file's input cannot be converted at all, found by a probe or by a run that stands in
// for one. The same words whichever of the two found it.
namespace ProbeVerdict {

// A probe that has neither printed a complete duration nor ended by then (a FIFO, a device, a
// stalled mount) is given up.
inline constexpr std::chrono::milliseconds TimeLimit{10000};

enum class Problem {
    NoDuration, // the file does not say how long it is
    Unreadable, // the transcoder could not read it
    NoAnswer,   // nothing within the time limit (a pipe, a device, a stalled network folder)
};

// detail: what the transcoder said of an unreadable file, when it said anything.
QString reason(Problem problem,
               const QString &detail = {},
               std::chrono::milliseconds timeLimit = TimeLimit);

} // namespace ProbeVerdict
