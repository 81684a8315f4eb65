#pragma once

#include <QString>

// Words for a transcoder that could not be started, shared by the probe and conversion
// passes so the user always learns what was looked for.
namespace StartFailure {

// "The transcoder ffmpeg could not be started (looked for ...)." For an empty program it
// names the places the lookup searched; otherwise the program tried and why it failed.
QString describe(const QString &program, const QString &errorString);

} // namespace StartFailure
