// The window's commands: the one rule that enables them, and that the buttons show the
// controller's actions.

#include "ScriptedDialogs.h"
#include "WindowFixture.h"

#include "FileListModel.h"
#include "MediumFile.h"
#include "WindowCommands.h"
#include "zul_winctrl.h"

#include <QAction>
#include <QMainWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

// Registers CommandState::Pass with Qt's meta-type system, so that rule_data can use it as a
// column type and rule can QFETCH it.
Q_DECLARE_METATYPE(CommandState::Pass)

namespace {

// Indexed by command number: buttonWord pairs command c with button ButtonOf[c], so this order
// must match the Command values and the letter order of word().
const char *const ButtonOf[CommandCount]
        = {"btn_add", "btn_rem", "btn_clr", "btn_run", "btn_stop", "btn_open", "btn_pause"};

// The enabled commands as a word of on/off letters: add, rem, clr, run, stop, open, pause.
QString word(const CommandSet &enabled)
{
    QString letters;
    // One letter per command in array order: with only Add and Run enabled the word is "1001000".
    for (const bool on : enabled)
        letters += on ? QLatin1Char('1') : QLatin1Char('0');
    return letters;
}

} // namespace

class tst_windowcommands : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void rule_data();
    void rule();
    void buttonsFollowTheActions();
    void buttonsTriggerTheActions();
    void disabledActionIgnoresItsButtonAndShortcut();

private:
    // findChild searches all of the window's descendants, not just its direct children, for the
    // object name.
    QPushButton *button(const char *name) const
    {
        return m_window.ctrl->window()->findChild<QPushButton *>(QLatin1String(name));
    }
    // Reads isEnabled() of each of the controller's actions in command order and spells it with
    // word().
    QString actionWord() const;
    // Stop, as soon as the conversion's process is there to be stopped.
    void stopOnceStarted();
    // Same word for the buttons; when it equals actionWord(), each button mirrors its action.
    QString buttonWord() const;
    // Puts count Ready entries straight into the model without any dialog; count 3 gives clip0.avi
    // to clip2.avi, ten seconds each.
    void appendEntries(int count);

    // Opened in init and closed in cleanup, so each test function starts with a fresh, empty
    // window.
    WindowFixture<ScriptedDialogs> m_window;
};

void tst_windowcommands::init()
{
    m_window.open();
}

void tst_windowcommands::cleanup()
{
    m_window.close();
}

QString tst_windowcommands::actionWord() const
{
    CommandSet enabled{};
    for (int command = 0; command < CommandCount; ++command)
        enabled[command] = m_window.ctrl->action(static_cast<Command>(command))->isEnabled();
    return word(enabled);
}

QString tst_windowcommands::buttonWord() const
{
    CommandSet enabled{};
    for (int command = 0; command < CommandCount; ++command)
        enabled[command] = button(ButtonOf[command])->isEnabled();
    return word(enabled);
}

void tst_windowcommands::stopOnceStarted()
{
    // The whole comma expression is re-evaluated on each retry, so Stop is triggered again at each
    // attempt and only forceStop() == 1 decides success; the attempts give up after 10000 ms.
    QTRY_VERIFY_WITH_TIMEOUT(
            (m_window.ctrl->action(Command::Stop)->trigger(), m_window.ctrl->forceStop() == 1),
            10000);
}

void tst_windowcommands::appendEntries(int count)
{
    for (int i = 0; i < count; ++i) {
        MediumFile entry;
        entry.fillName(QStringLiteral("/media/in/clip%1.avi").arg(i));
        entry.fillTime(QStringLiteral("00:00:10.00"));
        entry.setStatus(MediumFile::Ready);
        m_window.ctrl->datasource()->append(entry);
    }
}

// Each row gives the four CommandState inputs and the expected word; "idle, entries" gives
// "1011010": Add, Clear, Run and Open are on, and Remove still waits for a selection.
void tst_windowcommands::rule_data()
{
    QTest::addColumn<CommandState::Pass>("pass");
    QTest::addColumn<bool>("stopRequested");
    QTest::addColumn<bool>("listEmpty");
    QTest::addColumn<bool>("rowsSelected");
    QTest::addColumn<QString>("enabled"); // add rem clr run stop open pause

    using P = CommandState::Pass;
    // An empty list leaves only Add and Open: there is nothing to remove, clear or run.
    QTest::newRow("idle, empty list") << P::Idle << false << true << false << "1000010";
    QTest::newRow("idle, entries") << P::Idle << false << false << false << "1011010";
    QTest::newRow("idle, selection") << P::Idle << false << false << true << "1111010";
    // A probe pass disables nothing: the first probed entry brings Clear and Run.
    QTest::newRow("probing, empty list") << P::Probing << false << true << false << "1000010";
    QTest::newRow("probing, entries") << P::Probing << false << false << false << "1011010";
    QTest::newRow("probing, selection") << P::Probing << false << false << true << "1111010";
    // A conversion fixes the list: only Stop, whatever is selected.
    QTest::newRow("converting") << P::Converting << false << false << false << "0000111";
    QTest::newRow("converting, selection") << P::Converting << false << false << true << "0000111";
    // A requested stop takes Pause away and leaves Stop and Open, so the word drops from "0000111"
    // to "0000110".
    QTest::newRow("converting, stop asked") << P::Converting << true << false << true << "0000110";
}

void tst_windowcommands::rule()
{
    QFETCH(CommandState::Pass, pass);
    QFETCH(bool, stopRequested);
    QFETCH(bool, listEmpty);
    QFETCH(bool, rowsSelected);
    QFETCH(QString, enabled);

    // Builds the state by hand and calls enabledCommands directly, so the rule is checked without
    // any window.
    CommandState state;
    state.pass = pass;
    state.stopRequested = stopRequested;
    state.listEmpty = listEmpty;
    state.rowsSelected = rowsSelected;
    QCOMPARE(word(enabledCommands(state)), enabled);
}

// Through a whole life of the window the buttons show exactly what the actions say.
void tst_windowcommands::buttonsFollowTheActions()
{
    QTableView *table
            = m_window.ctrl->window()->findChild<QTableView *>(QStringLiteral("tableView"));
    // Compares three sources: the actions, the buttons, and the rule applied to the controller's
    // own current state.
    const auto check = [this](const char *expected) {
        QCOMPARE(actionWord(), QLatin1String(expected));
        QCOMPARE(buttonWord(), QLatin1String(expected));
        QCOMPARE(word(enabledCommands(m_window.ctrl->commandState())), QLatin1String(expected));
    };
    check("1000010");
    appendEntries(3);
    check("1011010");
    // Selecting row 1 of the three entries turns Remove on.
    table->selectRow(1);
    check("1111010");

    // Runs with this transcoder so the pass is still running while the converting words are
    // checked.
    m_window.ctrl->setExecPath(TestSupport::hangingTranscoder());
    m_window.ctrl->run();
    QVERIFY(m_window.ctrl->beRunning());
    check("0000111");
    stopOnceStarted();
    check("0000110");
    // After the pass ends the list and row 1's selection are unchanged, so the word returns to the
    // selected-idle "1111010".
    QTRY_VERIFY_WITH_TIMEOUT(!m_window.ctrl->beRunning(), 15000);
    check("1111010");

    table->clearSelection();
    check("1011010");
    // Clearing empties the list, which leaves only Add and Open.
    m_window.ctrl->clear();
    check("1000010");
}

// Checks that each action carries its command's name and is a child of the window, then clicks the
// buttons and checks that the action fired and did its work.
void tst_windowcommands::buttonsTriggerTheActions()
{
    appendEntries(2);
    m_window.ctrl->window()->findChild<QTableView *>(QStringLiteral("tableView"))->selectRow(0);
    for (int command = 0; command < CommandCount; ++command) {
        QAction *action = m_window.ctrl->action(static_cast<Command>(command));
        QVERIFY(action);
        QCOMPARE(action->objectName(), commandName(static_cast<Command>(command)));
        // Children of the window: found by name there, gone with it.
        QCOMPARE(m_window.ctrl->window()->findChild<QAction *>(action->objectName()), action);
    }
    // QSignalSpy counts the triggered signals; removing the selected row 0 of two entries leaves
    // one.
    QSignalSpy removed(m_window.ctrl->action(Command::Remove), &QAction::triggered);
    QTest::mouseClick(button("btn_rem"), Qt::LeftButton);
    QCOMPARE(removed.size(), 1);
    QCOMPARE(m_window.ctrl->numberOfRowsInTableView(), 1);

    QSignalSpy added(m_window.ctrl->action(Command::Add), &QAction::triggered);
    QTest::mouseClick(button("btn_add"), Qt::LeftButton);
    QCOMPARE(added.size(), 1);
    // The Add button asked the scripted dialogs for files exactly once.
    QCOMPARE(m_window.dialogs->fileRequests, 1);

    // Open stays enabled in every idle state; the scripted dialogs record each folder they are
    // asked to show.
    QTest::mouseClick(button("btn_open"), Qt::LeftButton);
    QCOMPARE(m_window.dialogs->opened.size(), 1);

    // One entry is still in the list, so Clear is enabled and the click empties the list.
    QTest::mouseClick(button("btn_clr"), Qt::LeftButton);
    QCOMPARE(m_window.ctrl->numberOfRowsInTableView(), 0);
}

// Starts a conversion with row 0 of two selected, then tries every way to change the list; nothing
// may change until the pass has ended.
void tst_windowcommands::disabledActionIgnoresItsButtonAndShortcut()
{
    appendEntries(2);
    QTableView *table
            = m_window.ctrl->window()->findChild<QTableView *>(QStringLiteral("tableView"));
    table->selectRow(0);
    m_window.ctrl->setExecPath(TestSupport::hangingTranscoder());
    m_window.ctrl->run();
    QVERIFY(m_window.ctrl->beRunning());

    // Neither Delete in the list nor a direct trigger removes during a conversion.
    QTest::keyClick(table, Qt::Key_Delete);
    m_window.ctrl->action(Command::Remove)->trigger();
    m_window.ctrl->action(Command::Clear)->trigger();
    // Both entries are still there after Delete, Remove and Clear.
    QCOMPARE(m_window.ctrl->numberOfRowsInTableView(), 2);
    m_window.ctrl->action(Command::Add)->trigger();
    // Add during the conversion did not reach the dialogs.
    QCOMPARE(m_window.dialogs->fileRequests, 0);

    stopOnceStarted();
    QTRY_VERIFY_WITH_TIMEOUT(!m_window.ctrl->beRunning(), 15000);
    // Once the pass has ended the same Delete key removes the selected row, leaving one of two, so
    // the earlier no-op came from the disabled action.
    QTest::keyClick(table, Qt::Key_Delete);
    QCOMPARE(m_window.ctrl->numberOfRowsInTableView(), 1);
}

// Creates the application and runs every private slot as a test; the moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(tst_windowcommands)
#include "tst_windowcommands.moc"
