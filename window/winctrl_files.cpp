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
    if (m_window)
        m_window->removeEventFilter(this);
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
    const int padding = 4 * metrics.averageCharWidth();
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
    header->resizeSection(FileListModel::columnOf(QStringLiteral("fileNameWithSuffix")),
                          32 * metrics.averageCharWidth());
    header->setSectionResizeMode(FileListModel::columnOf(QStringLiteral("purePath")),
                                 QHeaderView::Stretch);

    // Delete in the list does what the Remove button does, when it may.
    auto *removeSelected = new QAction(tr("Remove"), table);
    removeSelected->setShortcut(QKeySequence::Delete);
    removeSelected->setShortcutContext(Qt::WidgetShortcut);
    table->addAction(removeSelected);
    connect(removeSelected, &QAction::triggered, this, [this] {
        if (m_ui->btn_rem->isEnabled())
            remove();
    });

    m_window->installEventFilter(this);
}

void zul_winctrl::awakeFromNib()
{
    connect(m_ui->tableView->selectionModel(),
            &QItemSelectionModel::selectionChanged,
            this,
            &zul_winctrl::tableViewSelectionDidChange);
    connectCommands();
    connectSettingControls();
    connectPasses();
    connectOutcomeViews();
    connectDesktop();
    initController();
}

void zul_winctrl::connectCommands()
{
    connect(m_ui->btn_add, &QPushButton::clicked, this, &zul_winctrl::add);
    connect(m_ui->btn_rem, &QPushButton::clicked, this, &zul_winctrl::remove);
    connect(m_ui->btn_clr, &QPushButton::clicked, this, &zul_winctrl::clear);
    connect(m_ui->btn_run, &QPushButton::clicked, this, &zul_winctrl::run);
    connect(m_ui->btn_stop, &QPushButton::clicked, this, &zul_winctrl::stop);
    connect(m_ui->btn_browse, &QPushButton::clicked, this, &zul_winctrl::browse);
    connect(m_ui->btn_open, &QPushButton::clicked, this, &zul_winctrl::open);
}

void zul_winctrl::showWindow()
{
    m_window->show();
}

Dialogs &zul_winctrl::dialogs() const
{
    return m_dialogs ? *m_dialogs : Dialogs::current();
}

QWidget *zul_winctrl::alertParent() const
{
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
    return QObject::eventFilter(watched, event);
}

int zul_winctrl::numberOfRowsInTableView() const
{
    return m_datasource->size();
}

QVariant zul_winctrl::objectValueForTableColumn(const QString &identifier, int row) const
{
    if (row < 0 || row >= m_datasource->size())
        return {};
    return m_datasource->at(row).value(identifier);
}

void zul_winctrl::tableViewSelectionDidChange()
{
    // During a conversion pass the list is fixed and Remove stays off.
    if (beRunning())
        return;
    m_ui->btn_rem->setEnabled(m_ui->tableView->selectionModel()->hasSelection());
}

void zul_winctrl::remove()
{
    if (m_conversion->isRunning())
        return;
    QSet<int> rows;
    const QModelIndexList selected = m_ui->tableView->selectionModel()->selectedIndexes();
    for (const QModelIndex &index : selected)
        rows.insert(index.row());
    if (!rows.isEmpty())
        m_datasource->removeEntries(QList<int>(rows.cbegin(), rows.cend()));
    if (m_datasource->isEmpty()) {
        m_ui->btn_clr->setEnabled(false);
        m_ui->btn_run->setEnabled(false);
    }
    // The view does not always report the selection it lost with the rows.
    tableViewSelectionDidChange();
}

void zul_winctrl::clear()
{
    if (m_conversion->isRunning())
        return;
    m_datasource->clear();
    m_ui->btn_clr->setEnabled(false);
    m_ui->btn_run->setEnabled(false);
    // A reset model drops the selection without a word.
    tableViewSelectionDidChange();
}
