#include "FileDrop.h"

#include "Dialogs.h"
#include "RawPath.h"

#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QSet>
#include <QWidget>

namespace {

void collect(const QString &folder, QStringList *files, QSet<QString> *seen)
{
    // A link back up the tree would otherwise be walked for ever.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (canonical.isEmpty() || seen->contains(canonical))
        return;
    seen->insert(canonical);

    const QDir dir(folder);
    const QStringList &accepted = Dialogs::acceptedExtensions();
    const QFileInfoList entries
            = dir.entryInfoList(QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &entry : entries) {
        if (accepted.contains(entry.suffix().toLower()))
            files->append(entry.absoluteFilePath());
    }
    const QFileInfoList folders
            = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &entry : folders)
        collect(entry.absoluteFilePath(), files, seen);
}

} // namespace

FileDrop::FileDrop(QWidget *window, std::function<bool()> accepting, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_accepting(std::move(accepting))
{
    m_window->setAcceptDrops(true);
    m_window->installEventFilter(this);
}

QStringList FileDrop::filesInFolder(const QString &folder)
{
    QStringList files;
    QSet<QString> seen;
    collect(folder, &files, &seen);
    return files;
}

QStringList FileDrop::filesOf(const QList<QUrl> &urls, QStringList *remote)
{
    QStringList files;
    for (const QUrl &url : urls) {
        if (!url.isLocalFile()) {
            if (remote && !url.isEmpty())
                remote->append(url.toDisplayString());
            continue;
        }
        // toLocalFile() would replace the bytes of a name that is not UTF-8.
        const QByteArray raw = RawPath::fromUrl(url);
        if (!RawPath::isValidUtf8(raw)) {
            const QString openable = RawPath::sessionNames().openable(raw);
            if (!openable.isEmpty()) {
                files.append(openable);
                continue;
            }
        }
        const QFileInfo info(url.toLocalFile());
        if (info.isDir())
            files += filesInFolder(info.absoluteFilePath());
        else
            files.append(info.absoluteFilePath());
    }
    return files;
}

bool FileDrop::carriesFiles(const QMimeData *data)
{
    return data && data->hasUrls();
}

bool FileDrop::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *drag = static_cast<QDropEvent *>(event);
        if (carriesFiles(drag->mimeData()) && m_accepting()) {
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
        } else {
            drag->ignore();
        }
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        // Checked again: a conversion may have begun while the files were dragged.
        if (!carriesFiles(drop->mimeData()) || !m_accepting()) {
            drop->ignore();
            return true;
        }
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        QStringList remote;
        const QStringList files = filesOf(drop->mimeData()->urls(), &remote);
        if (!files.isEmpty())
            emit filesDropped(files);
        if (!remote.isEmpty())
            emit remoteRefused(remote);
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}
