#include "StoredControls.h"

#include "ConverterDatabase.h"

namespace StoredControls {

namespace {

QString factoryValue(int position)
{
    return ConverterDatabase::factoryPreset(
                   ArgumentList::getSuffix(ConverterDatabase::defaultFormatTitle()))
            .value(position);
}

QString fromTable(const QStringList &table, const QString &value, int presetPosition)
{
    if (ConverterDatabase::indexOfKey(value, table) >= 0)
        return value;
    const QString factory = factoryValue(presetPosition);
    return ConverterDatabase::indexOfKey(factory, table) >= 0 ? factory : table.value(0);
}

} // namespace

ControlValues forFormat(const ConverterDatabase &database,
                        const QString &formatTitle,
                        const QString &outputFolder)
{
    const QStringList preset = database.key(formatTitle);
    ControlValues values;
    values.formatTitle = formatTitle;
    values.outputFolder = outputFolder;
    values.audioBitRate = fromTable(database.abr(), preset.value(1), 1);
    values.channelTitle = fromTable(database.channels(), preset.value(2), 2);
    values.sampleRate = fromTable(database.asr(), preset.value(3), 3);
    if (preset.size() > 4) {
        values.videoBitRate = fromTable(database.vbr(), preset.value(5), 5);
        values.frameRate = fromTable(database.fps(), preset.value(6), 6);
        // "Custom Size" names no size; a typed one is not kept in the store.
        const QString size = preset.value(7);
        values.frameSize
                = ConverterDatabase::indexOfKey(size, database.size()) > 0 ? size : factoryValue(7);
    }
    return values;
}

} // namespace StoredControls
