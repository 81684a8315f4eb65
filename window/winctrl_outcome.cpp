// zul_winctrl: how each conversion went, beyond its status word: the warning mark and the
// reason on the status cell, the transcoder's own words in a details view, and the choice to
// keep going past failures.

#include "zul_winctrl.h"

#include "ConversionQueue.h"
#include "ConverterDatabase.h"
#include "FileListModel.h"
#include "PathRules.h"
#include "Preferences.h"
#include "PreferencesDialog.h"
#include "ProbeQueue.h"
#include "Settings.h"
#include "ui_MyDocument.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFontDatabase>
#include <QMainWindow>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <optional>

namespace {

// Paints a warning sign in the status cell of a finished entry whose output looks short, and
// a progress bar in the cell of each entry converting while several convert at once.
class StatusDelegate final : public QStyledItemDelegate
{
public:
    // The row's progress, 0 to 100, when it is to be drawn.
    using RowProgress = std::function<std::optional<double>(int row)>;

    StatusDelegate(RowProgress progress, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_progress(std::move(progress))
    {}

    void paint(QPainter *painter,
               const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        const std::optional<double> percent = m_progress(index.row());
        const QWidget *view = qobject_cast<const QWidget *>(parent());
        if (!percent || !view) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionProgressBar bar;
        bar.initFrom(view);
        bar.rect = option.rect.adjusted(1, 1, -1, -1);
        bar.minimum = 0;
        bar.maximum = 100;
        bar.progress = qRound(qBound(0.0, *percent, 100.0));
        bar.text = index.data().toString();
        bar.textVisible = true;
        bar.state |= QStyle::State_Horizontal;
        view->style()->drawControl(QStyle::CE_ProgressBar, &bar, painter, view);
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.data(FileListModel::WarningRole).toString().isEmpty())
            return;
        const QWidget *view = qobject_cast<const QWidget *>(parent());
        QStyle *style = view ? view->style() : nullptr;
        if (!style)
            return;
        option->icon = style->standardIcon(QStyle::SP_MessageBoxWarning);
        option->features |= QStyleOptionViewItem::HasDecoration;
    }

private:
    RowProgress m_progress;
};

} // namespace

void zul_winctrl::connectOutcomeViews()
{
    QTableView *table = m_ui->tableView;
    const int statusColumn = FileListModel::columnOf(QStringLiteral("status"));
    // One at a time, the window's own bar is the entry's: the cell stays a word.
    const auto rowProgress = [queue = m_conversion.get()](int row) -> std::optional<double> {
        if (queue->pass().concurrency() <= 1)
            return std::nullopt;
        return queue->rowProgress(row);
    };
    table->setItemDelegateForColumn(statusColumn, new StatusDelegate(rowProgress, table));
    connect(m_conversion.get(),
            &ConversionQueue::rowProgressChanged,
            table,
            [table, statusColumn](int row) {
                table->viewport()->update(
                        table->visualRect(table->model()->index(row, statusColumn)));
            });

    auto *showOutput = new QAction(tr("Show ffmpeg output…"), table);
    showOutput->setObjectName(QStringLiteral("action_showOutput"));
    table->addAction(showOutput);
    table->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(showOutput, &QAction::triggered, this, [this] {
        const QModelIndex current = m_ui->tableView->currentIndex();
        if (current.isValid())
            showConversionOutput(current.row());
    });
    connect(table, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        showConversionOutput(index.row());
    });

    // Why added files were left out: the alert's words are fixed, so the reason follows in
    // the status bar and stays in a list the user can open.
    connect(m_probe.get(), &ProbeQueue::problem, this, &zul_winctrl::noteProblem);
    auto *problemsButton = new QToolButton(m_window.get());
    problemsButton->setObjectName(QStringLiteral("btn_problems"));
    problemsButton->setAutoRaise(true);
    problemsButton->setToolTip(tr("Files that could not be added, and why"));
    problemsButton->hide();
    m_window->statusBar()->addPermanentWidget(problemsButton);
    connect(problemsButton, &QToolButton::clicked, this, &zul_winctrl::showProblems);

    Preferences &store = m_database->store();
    const bool keepGoing = store.value(Settings::KeepGoing);
    m_ui->chk_keepGoing->setChecked(keepGoing);
    m_conversion->setKeepGoing(keepGoing);
    connect(m_ui->chk_keepGoing, &QCheckBox::toggled, this, [this](bool checked) {
        m_conversion->setKeepGoing(checked);
        m_database->store().setValue(Settings::KeepGoing, checked);
        sayIfPreferencesUnsaved();
    });
}

void zul_winctrl::sayIfPreferencesUnsaved()
{
    Preferences &store = m_database->store();
    if (!store.takeWriteFailure())
        return;
    const QString message
            = tr("Preferences cannot be saved to %1; changes last until the program closes.")
                      .arg(QDir::toNativeSeparators(store.fileName()));
    // Queued: a write at a conversion's start comes just before the batch line clears the bar.
    QMetaObject::invokeMethod(
            this,
            [this, message] { m_window->statusBar()->showMessage(message); },
            Qt::QueuedConnection);
}

void zul_winctrl::noteProblem(const QString &path, const QString &reason)
{
    const QString line = PathRules::lastPathComponent(path) + QStringLiteral(": ") + reason;
    m_window->statusBar()->showMessage(line);
    m_problems.append(path + QStringLiteral(": ") + reason);
    while (m_problems.size() > MaxProblems)
        m_problems.removeFirst();
    auto *button = m_window->findChild<QToolButton *>(QStringLiteral("btn_problems"));
    button->setText(tr("Problems (%1)").arg(m_problems.size()));
    button->show();
}

PreferencesDialog *zul_winctrl::showPreferences()
{
    // One dialog per window; asking again brings it forward.
    if (!m_preferences) {
        m_preferences = new PreferencesDialog(m_database->store(), m_window.get());
        m_preferences->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_preferences->show();
    m_preferences->raise();
    m_preferences->activateWindow();
    return m_preferences;
}

QDialog *zul_winctrl::showProblems()
{
    auto *dialog = new QDialog(m_window.get());
    dialog->setObjectName(QStringLiteral("problemsView"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(tr("Files that could not be added"));
    auto *layout = new QVBoxLayout(dialog);
    auto *text = new QPlainTextEdit(dialog);
    text->setObjectName(QStringLiteral("txt_problems"));
    text->setReadOnly(true);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    text->setPlainText(m_problems.join(QLatin1Char('\n')));
    layout->addWidget(text);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::close);
    layout->addWidget(buttons);
    dialog->resize(640, 320);
    dialog->show();
    return dialog;
}

QDialog *zul_winctrl::showConversionOutput(int row)
{
    if (row < 0 || row >= m_datasource->size())
        return nullptr;
    const MediumFile &entry = m_datasource->at(row);
    if (entry.details().isEmpty() && entry.reason().isEmpty())
        return nullptr;

    auto *dialog = new QDialog(m_window.get());
    dialog->setObjectName(QStringLiteral("conversionOutput"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(tr("ffmpeg output: %1").arg(entry.fileNameWithSuffix()));
    auto *layout = new QVBoxLayout(dialog);
    auto *text = new QPlainTextEdit(dialog);
    text->setObjectName(QStringLiteral("txt_ffmpegOutput"));
    // Read-only but selectable and copyable: it is there to be pasted into a bug report.
    text->setReadOnly(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    QString shown;
    if (!entry.reason().isEmpty())
        shown += entry.reason() + QStringLiteral("\n\n");
    if (!entry.warning().isEmpty())
        shown += entry.warning() + QStringLiteral("\n\n");
    // Progress lines end in carriage returns; one per line reads better.
    QString details = entry.details();
    details.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    details.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text->setPlainText(shown + details);
    layout->addWidget(text);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::close);
    layout->addWidget(buttons);
    dialog->resize(720, 420);
    dialog->show();
    return dialog;
}
