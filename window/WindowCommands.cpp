#include "WindowCommands.h"

#include <QAbstractButton>
#include <QAction>

CommandSet enabledCommands(const CommandState &state)
{
    const bool converting = state.pass == CommandState::Pass::Converting;
    CommandSet enabled{};
    enabled[static_cast<int>(Command::Add)] = !converting;
    enabled[static_cast<int>(Command::Remove)] = !converting && state.rowsSelected;
    enabled[static_cast<int>(Command::Clear)] = !converting && !state.listEmpty;
    enabled[static_cast<int>(Command::Run)] = !converting && !state.listEmpty;
    enabled[static_cast<int>(Command::Stop)] = converting;
    enabled[static_cast<int>(Command::OpenOutput)] = true;
    return enabled;
}

QString commandName(Command command)
{
    switch (command) {
    case Command::Add:
        return QStringLiteral("action_add");
    case Command::Remove:
        return QStringLiteral("action_remove");
    case Command::Clear:
        return QStringLiteral("action_clear");
    case Command::Run:
        return QStringLiteral("action_run");
    case Command::Stop:
        return QStringLiteral("action_stop");
    case Command::OpenOutput:
        return QStringLiteral("action_openOutput");
    }
    return {};
}

void showCommand(QAbstractButton *button, QAction *action)
{
    button->setEnabled(action->isEnabled());
    QObject::connect(action, &QAction::enabledChanged, button, &QAbstractButton::setEnabled);
    QObject::connect(button, &QAbstractButton::clicked, action, &QAction::trigger);
}
