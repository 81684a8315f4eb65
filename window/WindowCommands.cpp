/*
 * Keeps the window's command rules as plain functions. enabledCommands() turns a CommandState into
 * one flag per command, commandName() gives each command's object name, and showCommand() ties a
 * button to its action.
 */
#include "WindowCommands.h"

#include <QAbstractButton>
#include <QAction>

CommandSet enabledCommands(const CommandState &state)
{
    // Only Converting changes the set; Idle and Probing give the same flags. For example, a
    // non-empty list with a selection enables Add, Remove, Clear, Run and OpenOutput, while Stop
    // and Pause stay off.
    const bool converting = state.pass == CommandState::Pass::Converting;
    CommandSet enabled{};
    enabled[static_cast<int>(Command::Add)] = !converting;
    enabled[static_cast<int>(Command::Remove)] = !converting && state.rowsSelected;
    enabled[static_cast<int>(Command::Clear)] = !converting && !state.listEmpty;
    enabled[static_cast<int>(Command::Run)] = !converting && !state.listEmpty;
    enabled[static_cast<int>(Command::Stop)] = converting;
    enabled[static_cast<int>(Command::OpenOutput)] = true;
    enabled[static_cast<int>(Command::Pause)] = converting && !state.stopRequested;
    return enabled;
}

QString commandName(Command command)
{
    // The table is ordered as the Command enum, so an enum value indexes straight into it.
    static const char *const names[CommandCount] = {"action_add",
                                                    "action_remove",
                                                    "action_clear",
                                                    "action_run",
                                                    "action_stop",
                                                    "action_openOutput",
                                                    "action_pause"};
    return QLatin1String(names[static_cast<int>(command)]);
}

void showCommand(QAbstractButton *button, QAction *action)
{
    // The current state is copied first, because enabledChanged reports only later changes.
    button->setEnabled(action->isEnabled());
    QObject::connect(action, &QAction::enabledChanged, button, &QAbstractButton::setEnabled);
    QObject::connect(button, &QAbstractButton::clicked, action, &QAction::trigger);
}
