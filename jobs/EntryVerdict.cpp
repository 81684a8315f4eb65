/*
 * Turns a conversion's Result into what both programs show for the entry. of() returns at once for
 * a finished entry, sets the alert from the cause and from whether a stop came after progress,
 * returns for a stop, then marks skipped and endsPass from the cause and falls back to a stock
 * reason.
 */
#include "EntryVerdict.h"

QString EntryVerdict::word() const
{
    switch (status) {
    case MediumFile::State::Finished:
        return QStringLiteral("finished");
    case MediumFile::State::Stopped:
        return QStringLiteral("stopped");
    default:
        // Every status other than Finished or Stopped reads "unsupported" unless of() set skipped,
        // which it does for the causes Input and Transcoder.
        return skipped ? QStringLiteral("skipped") : QStringLiteral("unsupported");
    }
}

EntryVerdict EntryVerdict::of(const EntryConversion::Result &result, const QString &path)
{
    using Cause = EntryConversion::Cause;
    EntryVerdict verdict;
    verdict.status = result.status;
    if (result.status == MediumFile::State::Finished)
        return verdict;

    const QString refused
            = QStringLiteral("The file ") + path + QStringLiteral(" can not be converted.");
    // For Folder or Transcoder the reason says what is wrong outside the file, so it joins the
    // alert: "The file X can not be converted. No space left on device".
    const bool beyondTheFile = result.cause == Cause::Folder || result.cause == Cause::Transcoder;
    if (beyondTheFile)
        verdict.alert = refused + QLatin1Char(' ') + result.reason;
    // A stop after progress is what the user asked for; one before any progress may hide a
    // file that could not be read at all.
    else if (result.status != MediumFile::State::Stopped || !result.hadProgress)
        verdict.alert = refused;
    if (result.status == MediumFile::State::Stopped)
        return verdict;

    verdict.skipped = result.cause == Cause::Input || result.cause == Cause::Transcoder;
    verdict.endsPass = result.cause == Cause::Transcoder;
    verdict.reason = result.reason;
    if (verdict.reason.isEmpty())
        verdict.reason = QStringLiteral("ffmpeg could not convert it");
    return verdict;
}
