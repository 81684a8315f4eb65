/*
 * Turns drag-and-drop onto a window into lists of local files. The constructor lets the window
 * take drops and installs this object as its event filter. eventFilter() accepts or refuses each
 * drag by its mime data and the accepting callback. On a drop, filesOf() sorts the URLs into plain
 * files, expanded folders and refused remote URLs, and the two signals report them. filesOf() and
 * filesInFolder() are static, so they also work without a window.
 */
#include "FileDrop.h"

#include "FolderWalk.h"
#include "RawPath.h"

#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QWidget>

// window is used at once and is not owned; the filter installed here is not removed anywhere in
// this code.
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
    return FolderWalk::filesInFolder(folder);
}

QStringList
FileDrop::filesOf(const QList<QUrl> &urls, QStringList *remote, QHash<QString, QString> *roots)
{
    QStringList files;
    for (const QUrl &url : urls) {
        // A non-local URL is never opened. An empty one is dropped without a mention, so a stray
        // empty entry does not become part of the refusal message.
        if (!url.isLocalFile()) {
            if (remote && !url.isEmpty())
                remote->append(url.toDisplayString());
            continue;
        }
        // toLocalFile() would replace the bytes of a name that is not UTF-8.
        const QByteArray raw = RawPath::fromUrl(url);
        // A name whose bytes are not valid UTF-8 is looked up among the openable names. When that
        // yields an empty string, the URL falls through to the ordinary QFileInfo handling below.
        if (!RawPath::isValidUtf8(raw)) {
            const QString openable = RawPath::sessionNames().openable(raw);
            if (!openable.isEmpty()) {
                files.append(openable);
                continue;
            }
        }
        const QFileInfo info(url.toLocalFile());
        if (info.isDir()) {
            // cleanPath gives one dropped folder a single root string, e.g. a dropped
            // /home/a/clips/ becomes /home/a/clips, whatever separators the URL had.
            const QString root = QDir::cleanPath(info.absoluteFilePath());
            const QStringList found = filesInFolder(root);
            // insert overwrites, so a file found under two dropped folders keeps the root of the
            // later one.
            if (roots) {
                for (const QString &file : found)
                    roots->insert(file, root);
            }
            files += found;
        } else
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
        // DragMove is answered too, so the verdict follows accepting() while the drag hovers.
        // Returning true keeps the window itself from handling the drag.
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
        // The drop is accepted even when every URL later turns out to be remote, so the source
        // still gets a copy answer.
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        QStringList remote;
        QHash<QString, QString> roots;
        const QStringList files = filesOf(drop->mimeData()->urls(), &remote, &roots);
        if (!files.isEmpty())
            emit filesDropped(files, roots);
        if (!remote.isEmpty())
            emit remoteRefused(remote);
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}
