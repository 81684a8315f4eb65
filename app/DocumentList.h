#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

class MyDocument;
class zul_menuctrl;

// The open documents of the application, each with its converter window, and the commands
// of the File menu that every window carries: New, Open…, Save, Close, Quit.
//
// The list owns its documents; destroying it closes every window and ends every transcoder.
class DocumentList : public QObject
{
    Q_OBJECT

public:
    explicit DocumentList(QObject *parent = nullptr);
    ~DocumentList() override;

    // File ▸ New: another, fully independent converter window.
    MyDocument *newDocument();
    // File ▸ Open…: documents have no content, so this opens a new, empty window.
    MyDocument *openDocument();
    // File ▸ Save: always fails; the user is told in a message.
    bool saveDocument(MyDocument *document);
    // File ▸ Close, or the window's own close control: the document and its window go, and
    // with them any conversion under way.
    void closeDocument(MyDocument *document);
    // File ▸ Quit: closes every document, then ends the event loop.
    void quit();
    // Files from the command line (or the file manager's Open With): added to the document's
    // window the way a drop is, folders searched, anything not on this computer refused.
    void openFiles(MyDocument *document, const QList<QUrl> &files);

    const QList<MyDocument *> &documents() const { return m_documents; }
    zul_menuctrl *menuController() const { return m_menuctrl; }

    // The application after QApplication exists: opens the first document with files in its
    // list, runs the event loop, and ends every window before returning the loop's exit code.
    static int exec(const QList<QUrl> &files = {});

signals:
    void documentClosed(MyDocument *document);

private:
    MyDocument *adopt(MyDocument *document);
    void installMenus(MyDocument *document);

    QList<MyDocument *> m_documents;
    zul_menuctrl *m_menuctrl;
};
