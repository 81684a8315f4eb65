// zul_winctrl: what the window does as a desktop citizen: files dropped on it, the status
// line of the whole batch, and a notification when a pass ends while the user looks away.

#include "zul_winctrl.h"

#include "BatchStatus.h"
#include "ConversionQueue.h"
#include "DesktopNotifier.h"
#include "Dialogs.h"
#include "FileDrop.h"
#include "FileListModel.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QTimer>

void zul_winctrl::connectDesktop()
{
    // The whole window takes the drop: the text fields would otherwise swallow a file's URL
    // as text.
    const QList<QLineEdit *> fields = m_window->findChildren<QLineEdit *>();
    for (QLineEdit *field : fields)
        field->setAcceptDrops(false);
    m_drop = new FileDrop(
            m_window.get(), [this] { return !m_conversion->isRunning(); }, m_window.get());
    m_drop->setObjectName(QStringLiteral("fileDrop"));
    connect(m_drop, &FileDrop::filesDropped, this, &zul_winctrl::addFiles);
    // The alert waits until the drop is over: the file manager is still waiting for its answer.
    connect(m_drop,
            &FileDrop::remoteRefused,
            this,
            &zul_winctrl::refuseRemote,
            Qt::QueuedConnection);

    m_batch = new BatchStatus(m_window.get(), m_datasource.get(), m_conversion.get());
    m_batch->setObjectName(QStringLiteral("batchStatus"));
    connect(m_batch, &BatchStatus::passSummarized, this, [this](const QString &summary) {
        if (!m_window->isActiveWindow())
            DesktopNotifier::notify(tr("Conversion finished"), summary);
    });
}

void zul_winctrl::refuseRemote(const QStringList &urls)
{
    alert(tr("Not Added"),
          tr("Only files on this computer can be added. Not added: %1")
                  .arg(urls.join(QStringLiteral(", "))));
}
