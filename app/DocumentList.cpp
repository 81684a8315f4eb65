#include "DocumentList.h"

#include "MyDocument.h"
#include "zul_menuctrl.h"
#include "zul_winctrl.h"

#include "FileDrop.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

DocumentList::DocumentList(QObject *parent)
    : QObject(parent)
    , m_menuctrl(new zul_menuctrl(this))
{}

DocumentList::~DocumentList()
{
    // Windows and their transcoders end here, in order, before anything else goes.
    const QList<MyDocument *> documents = findChildren<MyDocument *>(Qt::FindDirectChildrenOnly);
    m_documents.clear();
    qDeleteAll(documents);
}

MyDocument *DocumentList::newDocument()
{
    return adopt(new MyDocument(this));
}

MyDocument *DocumentList::openDocument()
{
    auto *document = new MyDocument(this);
    document->readFromData(QByteArray(), QString(), nullptr);
    return adopt(document);
}

MyDocument *DocumentList::adopt(MyDocument *document)
{
    document->makeWindowControllers();
    m_documents.append(document);
    connect(document->mainwinctrl(), &zul_winctrl::windowClosed, this, [this, document] {
        closeDocument(document);
    });
    // Quit when done: from the event loop, never inside the window's own pass.
    connect(document->mainwinctrl(),
            &zul_winctrl::quitRequested,
            this,
            &DocumentList::quit,
            Qt::QueuedConnection);
    installMenus(document);
    document->showWindows();
    return document;
}

bool DocumentList::saveDocument(MyDocument *document)
{
    return document && document->save();
}

void DocumentList::closeDocument(MyDocument *document)
{
    if (!m_documents.removeOne(document))
        return;
    // Closing reaches here again through windowClosed; the document is off the list by then.
    document->mainwinctrl()->window()->close();
    emit documentClosed(document);
    // Not at once: this may run inside one of the window's own menu actions.
    document->deleteLater();
}

void DocumentList::quit()
{
    const QList<MyDocument *> documents = m_documents;
    for (MyDocument *document : documents)
        closeDocument(document);
    QCoreApplication::quit();
}

namespace {

QAction *addAction(QMenu *menu,
                   const QString &name,
                   const QString &text,
                   const QList<QKeySequence> &keys = {})
{
    QAction *action = menu->addAction(text);
    action->setObjectName(name);
    action->setShortcuts(keys);
    // Shortcuts belong to their own window: each window carries the same menu.
    action->setShortcutContext(Qt::WindowShortcut);
    return action;
}

} // namespace

void DocumentList::installMenus(MyDocument *document)
{
    QMainWindow *window = document->mainwinctrl()->window();
    QMenuBar *bar = window->menuBar();

    QMenu *file = bar->addMenu(tr("&File"));
    file->setObjectName(QStringLiteral("menu_file"));
    connect(addAction(file, QStringLiteral("action_new"), tr("&New"), {QKeySequence::New}),
            &QAction::triggered,
            this,
            &DocumentList::newDocument);
    // Ctrl+O adds files (Converter menu): opening a document only gives an empty window.
    connect(addAction(file, QStringLiteral("action_open"), tr("&Open…")),
            &QAction::triggered,
            this,
            &DocumentList::openDocument);
    file->addSeparator();
    connect(addAction(file, QStringLiteral("action_save"), tr("&Save"), {QKeySequence::Save}),
            &QAction::triggered,
            document,
            [this, document] { saveDocument(document); });
    connect(addAction(file, QStringLiteral("action_close"), tr("&Close"), {QKeySequence::Close}),
            &QAction::triggered,
            document,
            [this, document] { closeDocument(document); });
    file->addSeparator();
    connect(addAction(file, QStringLiteral("action_quit"), tr("&Quit"), {QKeySequence::Quit}),
            &QAction::triggered,
            this,
            &DocumentList::quit);

    // The window's own commands: the items are the very actions its buttons show.
    const zul_winctrl *controller = document->mainwinctrl();
    QMenu *converter = bar->addMenu(tr("Con&verter"));
    converter->setObjectName(QStringLiteral("menu_converter"));
    converter->addAction(controller->action(Command::Add));
    converter->addSeparator();
    converter->addAction(controller->action(Command::Run));
    converter->addAction(controller->action(Command::Stop));
    converter->addAction(controller->action(Command::Pause));
    QMenu *whenDone = converter->addMenu(tr("&When Done"));
    whenDone->setObjectName(QStringLiteral("menu_whenDone"));
    whenDone->menuAction()->setObjectName(QStringLiteral("action_whenDone"));
    for (QAction *choice : controller->whenDoneActions())
        whenDone->addAction(choice);
    converter->addSeparator();
    converter->addAction(controller->action(Command::OpenOutput));
    converter->addSeparator();
    converter->addAction(controller->preferencesAction());

    QMenu *help = bar->addMenu(tr("&Help"));
    help->setObjectName(QStringLiteral("menu_help"));
    connect(addAction(help,
                      QStringLiteral("action_help"),
                      tr("Zorvi Video Converter &User Guide"),
                      {QKeySequence::HelpContents}),
            &QAction::triggered,
            m_menuctrl,
            &zul_menuctrl::help);
    connect(addAction(help, QStringLiteral("action_about"), tr("&About Zorvi Video Converter")),
            &QAction::triggered,
            window,
            [this, window] { m_menuctrl->about(window); });
}

void DocumentList::openFiles(MyDocument *document, const QList<QUrl> &files)
{
    if (!document || files.isEmpty())
        return;
    zul_winctrl *controller = document->mainwinctrl();
    QStringList remote;
    QHash<QString, QString> roots;
    const QStringList paths = FileDrop::filesOf(files, &remote, &roots);
    controller->addFiles(paths, roots);
    if (!remote.isEmpty()) {
        // After the window is up and the event loop runs, like any alert.
        QMetaObject::invokeMethod(
                controller,
                [controller, remote] { controller->refuseRemote(remote); },
                Qt::QueuedConnection);
    }
}

int DocumentList::exec(const QList<QUrl> &files)
{
    QApplication::setWindowIcon(zul_menuctrl::applicationIcon());
    // Leaving this scope ends every window that is still open, and its transcoders.
    DocumentList documents;
    documents.openFiles(documents.newDocument(), files);
    return QApplication::exec();
}
