#pragma once

#include <QString>

// Words for a transcoder that could not be started, shared by the probe and conversion
// passes so the user always learns what was looked for.
namespace StartFailure {

// "The transcoder ffmpeg could not be started (looked for ...)." For an empty program it
// names the places the lookup searched; otherwise the program tried and why it failed.
QString describe(const QString &program, const QString &errorString);

// True when a run that did start shows no sign of the transcoder at work: it exited with an
// error, printed no banner, and either printed nothing at all or ended as the shell and the
// dynamic loader end a program that cannot run (126, 127). Such a program fails every file
// the same way, so it is treated like a missing one.
bool cannotRun(bool started, bool crashed, int exitCode, const QString &output);
// "The transcoder PROGRAM does not run (LAST LINE)." with the last line it printed, if any.
QString describeCannotRun(const QString &program, const QString &output);

} // namespace StartFailure
