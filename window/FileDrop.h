#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <functional>

class QMimeData;
class QWidget;

// Files dropped on a window from a file manager (text/uri-list). Local files are taken as
// they are; local folders are searched, with their subfolders, for the accepted input types.
// Anything else (http:, sftp:, a network share's URI) is refused and named in remoteRefused.
//
// An event filter on the window: while accepting() says no (a conversion runs) the drag is
// refused at once, so the desktop shows it cannot be dropped.
class FileDrop : public QObject
{
    Q_OBJECT

public:
    FileDrop(QWidget *window, std::function<bool()> accepting, QObject *parent = nullptr);

    // The files a drop of urls means, in order: each dropped file as it is, each dropped
    // folder as the files of the accepted types inside it (extension in any case), a folder's
    // own files in name order before those of its subfolders. URLs that are not local files
    // go to remote.
    // A file found inside a dropped folder gets that folder in roots (its output may keep the
    // folders between them).
    static QStringList filesOf(const QList<QUrl> &urls,
                               QStringList *remote = nullptr,
                               QHash<QString, QString> *roots = nullptr);
    // The files of the accepted types in folder and below, in the order filesOf() gives them.
    static QStringList filesInFolder(const QString &folder);
    static bool carriesFiles(const QMimeData *data);

signals:
    void filesDropped(const QStringList &paths, const QHash<QString, QString> &roots);
    // URLs that are not files on this computer, as the user would type them.
    void remoteRefused(const QStringList &urls);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    std::function<bool()> m_accepting;
};
