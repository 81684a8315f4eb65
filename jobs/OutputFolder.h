#pragma once

#include <QString>

// The folder outputs go to, made ready before a pass and again before each entry (it can
// vanish or lose its permissions during a pass).
namespace OutputFolder {

// Creates the folder (and its parents) when it is missing. Empty when outputs can be
// written there; otherwise one sentence naming the folder and what is wrong with it, such
// as "The output folder /x is not writable."
QString prepare(const QString &folder);

} // namespace OutputFolder
