#pragma once

#include "EntryConversion.h"
#include "MediumFile.h"

#include <QString>

// How one entry's conversion ended, as both programs tell it: the entry's status, whether it
// was left out with no fault found in a run of it (the command line says "skipped"), whether
// no later entry can fare better, the reason on the command line's line and the window's
// alert. Decided in one place so the two programs never tell one end two ways.
struct EntryVerdict
{
    MediumFile::State status = MediumFile::State::Unsupported;
    bool skipped = false;
    bool endsPass = false; // the transcoder cannot run: no later entry can fare better
    QString reason;        // for the command line's line; empty when there is nothing to add
    QString alert;         // the window's alert; empty when the user need not hear at once

    // "finished", "unsupported", "skipped" or "stopped".
    QString word() const;

    // path: the entry's input, as the alert names it.
    static EntryVerdict of(const EntryConversion::Result &result, const QString &path);
};
