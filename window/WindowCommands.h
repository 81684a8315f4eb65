#pragma once

#include <QString>

#include <array>

class QAbstractButton;
class QAction;

// The commands of a converter window. Each is one QAction owned by the window controller;
// the buttons and the menus only show it.
enum class Command { Add, Remove, Clear, Run, Stop, OpenOutput, Pause };
inline constexpr int CommandCount = 7;

// What decides which commands may be used: the pass under way and the list.
struct CommandState
{
    enum class Pass { Idle, Probing, Converting };
    Pass pass = Pass::Idle;
    bool stopRequested = false;
    bool listEmpty = true;
    bool rowsSelected = false;
};

using CommandSet = std::array<bool, CommandCount>;

// The one rule of the window's commands, indexed by Command. A probe pass disables nothing;
// a conversion fixes the list, so only Stop is left (and stays after it was asked for: the
// pass ends by itself once the process has gone). Pause (and Resume) goes with a conversion
// until a stop is asked for.
CommandSet enabledCommands(const CommandState &state);

// The action's object name ("action_add"…), as the menus and tests know it.
QString commandName(Command command);

// Lets button show action: a click triggers the action, and the button is enabled exactly
// when the action is. The button keeps its own text and tooltip.
void showCommand(QAbstractButton *button, QAction *action);
