/*
 * Turns a stored preset into the values the setting controls show, and replaces any value that a
 * control's table lacks. forFormat gets the format's preset from the database by its title and
 * passes it to forPreset, then adds the title and the output folder. forPreset fills each audio
 * field through fromTable. Only for a video preset does it also fill the video fields, and it
 * checks the frame size by its own rule.
 */
#include "StoredControls.h"

#include "ConverterDatabase.h"
#include "FormatTable.h"
#include "Preset.h"

namespace StoredControls {

namespace {

// The preset's value when its table has it, else the factory value every format shares.
QString fromTable(const QStringList &table, const Preset &preset, Preset::Field field)
{
    // Tries three values in order: the preset's own value, then the factory value all formats
    // share, then the table's first entry. For an empty table, table.value(0) gives an empty
    // string.
    const QString value = preset.value(field);
    if (ConverterDatabase::indexOfKey(value, table) >= 0)
        return value;
    const QString factory = FormatTable::sharedFactoryValue(field);
    return ConverterDatabase::indexOfKey(factory, table) >= 0 ? factory : table.value(0);
}

} // namespace

ControlValues forPreset(const ConverterDatabase &database, const Preset &preset)
{
    ControlValues values;
    values.audioBitRate = fromTable(database.abr(), preset, FormatTable::AudioBitRate);
    values.channelTitle = fromTable(database.channels(), preset, FormatTable::ChannelTitle);
    values.sampleRate = fromTable(database.asr(), preset, FormatTable::SampleRate);
    // An audio-only preset leaves the video members of ControlValues as they were
    // default-constructed.
    if (preset.isVideo()) {
        values.videoBitRate = fromTable(database.vbr(), preset, FormatTable::VideoBitRate);
        values.frameRate = fromTable(database.fps(), preset, FormatTable::FrameRate);
        // "Custom Size" names no size; a typed one is not kept in the store.
        const QString size = preset.value(FormatTable::FrameSize);
        values.frameSize = ConverterDatabase::indexOfKey(size, database.size()) > 0
                                   ? size
                                   : FormatTable::sharedFactoryValue(FormatTable::FrameSize);
    }
    return values;
}

ControlValues forFormat(const ConverterDatabase &database,
                        const QString &formatTitle,
                        const QString &outputFolder)
{
    ControlValues values = forPreset(database, Preset::fromStored(database.key(formatTitle)));
    values.formatTitle = formatTitle;
    values.outputFolder = outputFolder;
    return values;
}

} // namespace StoredControls
