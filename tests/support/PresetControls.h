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
