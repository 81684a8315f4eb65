// zul_winctrl: how each conversion went, beyond its status word: the warning mark and the
// reason on the status cell, the transcoder's own words in a details view, and the choice to
// keep going past failures.

#include "zul_winctrl.h"

#include "ConversionQueue.h"
#include "ConverterDatabase.h"
#include "FileListModel.h"
#include "Preferences.h"
#include "ui_MyDocument.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// Paints a warning sign in the status cell of a finished entry whose output looks short.
class StatusDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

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
};

} // namespace

void zul_winctrl::connectOutcomeViews()
{
    QTableView *table = m_ui->tableView;
    table->setItemDelegateForColumn(FileListModel::columnOf(QStringLiteral("status")),
                                    new StatusDelegate(table));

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

    Preferences &store = m_database->store();
    const bool keepGoing = store.objectForKey(Preferences::KeepGoingKey).toBool();
    m_ui->chk_keepGoing->setChecked(keepGoing);
    m_conversion->setKeepGoing(keepGoing);
    connect(m_ui->chk_keepGoing, &QCheckBox::toggled, this, [this](bool checked) {
        m_conversion->setKeepGoing(checked);
        m_database->store().setObject(checked, Preferences::KeepGoingKey);
    });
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
