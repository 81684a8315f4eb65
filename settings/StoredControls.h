#pragma once

#include "ArgumentList.h"

class ConverterDatabase;
class Preset;

// What the setting controls show for a format right after it is chosen: the format's preset
// from the database's snapshot, read into control values. A value the value tables lack (a
// preferences file edited by hand) reads as the factory value, a typed custom size as the
// factory size; an audio-only format has no video values. The window and the command-line
// converter both read presets through this one rule.
namespace StoredControls {

ControlValues forFormat(const ConverterDatabase &database,
                        const QString &formatTitle,
                        const QString &outputFolder);
// The parameter values of a preset alone (no format title, no folder).
ControlValues forPreset(const ConverterDatabase &database, const Preset &preset);

} // namespace StoredControls
