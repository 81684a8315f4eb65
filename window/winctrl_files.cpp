// zul_winctrl: creation and teardown, the file list table, Remove and Clear.

#include "zul_winctrl.h"

#include "ConversionQueue.h"
#include "ConverterDatabase.h"
#include "Dialogs.h"
#include "FileListModel.h"
#include "MediumFile.h"
#include "Preferences.h"
#include "ProbeQueue.h"
#include "Transcoder.h"
#include "ui_MyDocument.h"
#include "ui_SizeDialog.h"

#include <QAction>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMainWindow>
#include <QSet>

// The store, the list model and the transcoder path are made first, then the window, then the two
// passes, and the wiring comes last. awakeFromNib() reads the UI, the model and both passes.
zul_winctrl::zul_winctrl(QObject *parent)
    : QObject(parent)
    , m_database(std::make_unique<ConverterDatabase>(Preferences::standard()))
    , m_datasource(std::make_unique<FileListModel>())
    , m_execPath(Transcoder::locate())
{
    loadWindow();
    m_probe = std::make_unique<ProbeQueue>();
    m_conversion = std::make_unique<ConversionQueue>(m_datasource.get());
    m_probe->setTranscoder(m_execPath);
    m_conversion->setTranscoder(m_execPath);
    // The conversion pass gets each entry's job through this callback, so the control values are
    // read when the pass calls it, not when Run was pressed.
    m_conversion->setArgumentProvider(
            [this](const MediumFile &entry) { return organizeJob(entry); });
    awakeFromNib();
}

zul_winctrl::~zul_winctrl()
{
    // The passes go first: their processes end with them, and nothing they report on the way
    // out may reach a window that is being torn down.
    m_probe->disconnect(this);
    m_conversion->disconnect(this);
    m_probe.reset();
    m_conversion.reset();
    // The filter was installed in loadWindow(); it is removed before the window goes.
    if (m_window)
        m_window->removeEventFilter(this);
    // The size dialog is a child of the window and goes with it in reset() below. The pointer is
    // cleared first so alertParent() cannot reach a deleted dialog.
    m_sizeWin = nullptr;
    m_window.reset();
}

QString zul_winctrl::windowNibName()
{
    return QStringLiteral("MyDocument");
}

QString zul_winctrl::windowTitleForDocumentDisplayName(const QString &displayName)
{
    Q_UNUSED(displayName)
    return QStringLiteral("Zorvi Video Converter");
}

// Creates the main window, its generated UI, the size dialog as the window's child, and fixed
// table column widths, then filters the window's events to see Close.
void zul_winctrl::loadWindow()
{
    m_window = std::make_unique<QMainWindow>();
    m_ui = std::make_unique<Ui::MyDocument>();
    m_ui->setupUi(m_window.get());
    m_window->setWindowTitle(windowTitleForDocumentDisplayName(QString()));

    m_sizeWin = new QDialog(m_window.get());
    m_sizeUi = std::make_unique<Ui::sizeWin>();
    m_sizeUi->setupUi(m_sizeWin);
    // Modal to its converter window only; other windows stay usable.
    m_sizeWin->setWindowModality(Qt::WindowModal);

    QTableView *table = m_ui->tableView;
    table->setModel(m_datasource.get());
    // Fixed widths from the longest value each short column can hold: the columns do not jump
    // as status words change, and a long list never has to be measured.
    QHeaderView *header = table->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    const QFontMetrics metrics = table->fontMetrics();
    // Four average character widths of slack are added to each measured width.
    const int padding = 4 * metrics.averageCharWidth();
    // Each column gets the wider of its header title and its longest expected value, plus the
    // padding. For example, duration measures "00:00:00.00" against its own title.
    const auto widthFor = [&](const QString &key, const QString &widest) {
        const QString title = m_datasource
                                      ->headerData(FileListModel::columnOf(key),
                                                   Qt::Horizontal,
                                                   Qt::DisplayRole)
                                      .toString();
        header->resizeSection(
                FileListModel::columnOf(key),
                qMax(metrics.horizontalAdvance(widest), metrics.horizontalAdvance(title))
                        + padding);
    };
    widthFor(QStringLiteral("duration"), QStringLiteral("00:00:00.00"));
    widthFor(QStringLiteral("targetFormat"), QStringLiteral("mpeg"));
    widthFor(QStringLiteral("status"), MediumFile::Unsupported);
    // The file name column gets a fixed 32 characters, and the path column stretches over whatever
    // width remains.
    header->resizeSection(FileListModel::columnOf(QStringLiteral("fileNameWithSuffix")),
                          32 * metrics.averageCharWidth());
    header->setSectionResizeMode(FileListModel::columnOf(QStringLiteral("purePath")),
                                 QHeaderView::Stretch);

    m_window->installEventFilter(this);
}

void zul_winctrl::awakeFromNib()
{
    connect(m_ui->tableView->selectionModel(),
            &QItemSelectionModel::selectionChanged,
            this,
            &zul_winctrl::tableViewSelectionDidChange);
    // connectCommands() comes first because updateCommands(), which later connections call,
    // indexes the actions it creates.
    connectCommands();
    connectSettingControls();
    connectPasses();
    connectOutcomeViews();
    connectDesktop();
    initController();
}

void zul_winctrl::createCommands()
{
    const auto make = [this](Command command,
                             const QString &text,
                             const QList<QKeySequence> &keys,
                             void (zul_winctrl::*slot)()) {
        auto *action = new QAction(text, m_window.get());
        action->setObjectName(commandName(command));
        action->setShortcuts(keys);
        // Each window carries the same menu; a shortcut acts in its own window only.
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, slot);
        // m_actions is indexed by Command, the same order that enabledCommands() and commandName()
        // use.
        m_actions[static_cast<int>(command)] = action;
        return action;
    };
    make(Command::Add, tr("&Add Files…"), {QKeySequence::Open}, &zul_winctrl::add);
    QAction *removeSelected = make(Command::Remove, tr("Remove"), {}, &zul_winctrl::remove);
    make(Command::Clear, tr("Clear"), {}, &zul_winctrl::clear);
    // Both Return keys, main and keypad, start a run.
    make(Command::Run,
         tr("&Run"),
         {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)},
         &zul_winctrl::run);
    make(Command::Stop, tr("&Stop"), {QKeySequence(Qt::Key_Escape)}, &zul_winctrl::stop);
    make(Command::OpenOutput, tr("&Open Output Folder"), {}, &zul_winctrl::open);
    make(Command::Pause, tr("&Pause"), {}, &zul_winctrl::pause);

    m_preferencesAction = new QAction(tr("&Preferences…"), m_window.get());
    m_preferencesAction->setObjectName(QStringLiteral("action_preferences"));
    m_preferencesAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    m_preferencesAction->setShortcutContext(Qt::WindowShortcut);
    // PreferencesRole lets Qt place this item where the platform puts its preferences entry.
    m_preferencesAction->setMenuRole(QAction::PreferencesRole);
    connect(m_preferencesAction, &QAction::triggered, this, &zul_winctrl::showPreferences);

    // Delete in the list removes what is selected there.
    removeSelected->setShortcut(QKeySequence::Delete);
    // WidgetShortcut limits Delete to the table when it has focus, so Delete in a text field still
    // edits the text.
    removeSelected->setShortcutContext(Qt::WidgetShortcut);
    m_ui->tableView->addAction(removeSelected);

    showCommand(m_ui->btn_add, action(Command::Add));
    showCommand(m_ui->btn_rem, action(Command::Remove));
    showCommand(m_ui->btn_clr, action(Command::Clear));
    showCommand(m_ui->btn_run, action(Command::Run));
    showCommand(m_ui->btn_stop, action(Command::Stop));
    showCommand(m_ui->btn_open, action(Command::OpenOutput));
    showCommand(m_ui->btn_pause, action(Command::Pause));
}

void zul_winctrl::connectCommands()
{
    createCommands();
    // The initial enabled states are set before any list or selection signal has fired.
    updateCommands();
    // Whatever changes the list or the selection may change what the commands may do.
    FileListModel *list = m_datasource.get();
    connect(list, &FileListModel::rowsInserted, this, &zul_winctrl::updateCommands);
    connect(list, &FileListModel::rowsRemoved, this, &zul_winctrl::updateCommands);
    connect(list, &FileListModel::modelReset, this, &zul_winctrl::updateCommands);
    // Browse is a plain button outside the Command set, so enabledCommands() never governs it.
    connect(m_ui->btn_browse, &QPushButton::clicked, this, &zul_winctrl::browse);
}

CommandState zul_winctrl::commandState() const
{
    CommandState state;
    // When a conversion runs, Converting is reported even if a probe pass is also active.
    if (m_conversion->isRunning())
        state.pass = CommandState::Pass::Converting;
    else if (m_probe->isActive())
        state.pass = CommandState::Pass::Probing;
    state.stopRequested = m_conversion->stopRequested();
    state.listEmpty = m_datasource->isEmpty();
    state.rowsSelected = m_ui->tableView->selectionModel()->hasSelection();
    return state;
}

void zul_winctrl::updateCommands()
{
    // The passes go first when the window is torn down; what the view reports then is moot.
    if (!m_conversion || !m_probe)
        return;
    // Every action's enabled flag is rewritten from the one rule; the buttons follow through
    // showCommand().
    const CommandSet enabled = enabledCommands(commandState());
    for (int command = 0; command < CommandCount; ++command)
        m_actions.at(command)->setEnabled(enabled.at(command));
    // Pause and Resume share one action; only its label and the button's text change with the
    // paused state.
    const bool paused = m_conversion->isPaused();
    action(Command::Pause)->setText(paused ? tr("&Resume") : tr("&Pause"));
    m_ui->btn_pause->setText(paused ? tr("Resume") : tr("Pause"));
}

void zul_winctrl::showWindow()
{
    m_window->show();
}

Dialogs &zul_winctrl::dialogs() const
{
    // A Dialogs object set on this controller is used instead of the shared current one.
    return m_dialogs ? *m_dialogs : Dialogs::current();
}

QWidget *zul_winctrl::alertParent() const
{
    // While the size dialog is visible it parents the alert, so the alert stacks over it;
    // otherwise the main window does.
    return m_sizeWin && m_sizeWin->isVisible() ? static_cast<QWidget *>(m_sizeWin) : m_window.get();
}

void zul_winctrl::alert(const QString &title, const QString &message)
{
    dialogs().alert(alertParent(), title, message);
}

bool zul_winctrl::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window.get() && event->type() == QEvent::Close) {
        // The window accepts every close; the document decides what else goes with it.
        emit windowClosed();
    }
    // The event is passed on, not consumed, so the window still closes after windowClosed is
    // emitted.
    return QObject::eventFilter(watched, event);
}

int zul_winctrl::numberOfRowsInTableView() const
{
    return m_datasource->size();
}

QVariant zul_winctrl::objectValueForTableColumn(const QString &identifier, int row) const
{
    // An out-of-range row, a negative one included, gives an invalid QVariant instead of reaching
    // at().
    if (row < 0 || row >= m_datasource->size())
        return {};
    return m_datasource->at(row).value(identifier);
}

void zul_winctrl::tableViewSelectionDidChange()
{
    updateCommands();
}

void zul_winctrl::remove()
{
    // Remove and Clear do nothing while a conversion runs, even if triggered, because the pass
    // works through this list.
    if (m_conversion->isRunning())
        return;
    // selectedIndexes() gives one index per selected cell, so a row with five selected cells
    // appears five times; the set keeps each row once.
    QSet<int> rows;
    const QModelIndexList selected = m_ui->tableView->selectionModel()->selectedIndexes();
    for (const QModelIndex &index : selected)
        rows.insert(index.row());
    // When no row is selected nothing is removed, but the commands are still refreshed below.
    if (!rows.isEmpty())
        m_datasource->removeEntries(QList<int>(rows.cbegin(), rows.cend()));
    // The view does not always report the selection it lost with the rows.
    updateCommands();
}

void zul_winctrl::clear()
{
    if (m_conversion->isRunning())
        return;
    m_datasource->clear();
    // A reset model drops the selection without a word.
    updateCommands();
}
