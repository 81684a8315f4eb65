#pragma once

#include "ArgumentList.h"

#include <QString>
#include <QStringList>

// The controls of a window showing a format with a preset (as ConverterDatabase::key gives
// it), writing into folder. Header only: for the tests that link the settings layer.
inline ControlValues
presetControls(const QString &formatTitle, const QString &folder, const QStringList &preset)
{
    ControlValues values;
    values.formatTitle = formatTitle;
    values.outputFolder = folder;
    values.audioBitRate = preset.value(1);
    values.channelTitle = preset.value(2);
    values.sampleRate = preset.value(3);
    values.videoBitRate = preset.value(5);
    values.frameRate = preset.value(6);
    values.frameSize = preset.value(7);
    return values;
}

// One entry converted the way the window converts it: the format's preset built into a job
// with ArgumentList::build, run by an EntryConversion with the real ffmpeg, waited for (at
// most a minute). Header only: for the jobs tests that also link the settings layer.
#include "ConverterDatabase.h"
#include "EntryConversion.h"
#include "MediumFile.h"
#include "OutputClaims.h"
#include "TestSupport.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QTest>

#include <optional>

inline EntryConversion::Result convertWithPreset(const ConverterDatabase &database,
                                                 const QString &input,
                                                 int format,
                                                 const QString &folder)
{
    const QString title = ConverterDatabase::formatTitles().at(format);
    const ControlValues controls = presetControls(title, folder, database.key(title));
    MediumFile entry;
    entry.fillName(input);
    const ArgumentList::Build build = ArgumentList::build(
            entry, controls, database, QDateTime::currentDateTime(), [](const QString &path) {
                return QFileInfo::exists(path);
            });

    OutputClaims claims;
    EntryConversion conversion(TestSupport::realFfmpeg(), build.job, entry, claims);
    std::optional<EntryConversion::Result> ended;
    QObject::connect(&conversion,
                     &EntryConversion::ended,
                     &conversion,
                     [&ended](const EntryConversion::Result &result) { ended = result; });
    conversion.start();
    QDeadlineTimer deadline(60000);
    while (!ended && !deadline.hasExpired())
        QTest::qWait(20);
    return ended.value_or(EntryConversion::Result{});
}
