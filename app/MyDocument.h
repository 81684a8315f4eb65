#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class zul_winctrl;

// One document: the container of exactly one converter window. It holds no content of its
// own; saving always fails and opening reads nothing.
//
// Deleting a document closes its window and ends every transcoder the window started.
class MyDocument : public QObject
{
    Q_OBJECT

public:
    // What went wrong with a save or an open: the operation is not implemented.
    struct Error
    {
        QString domain;
        int code = 0;
    };
    static inline const QString ErrorDomain = QStringLiteral("OSStatusErrorDomain");
    static constexpr int UnimplementedErrorCode = -4;

    explicit MyDocument(QObject *parent = nullptr);
    ~MyDocument() override;

    // Creates the document's one converter window controller; once per document.
    void makeWindowControllers();
    zul_winctrl *mainwinctrl() const { return m_mainwinctrl; }
    static QString windowNibName();
    void showWindows();

    // The document's content for saving: none. Always fails with -4 in outError.
    QByteArray dataOfType(const QString &typeName, Error *outError) const;
    // Reads nothing; stores -4 in outError and succeeds all the same, so an opened file
    // simply gives a new, empty window.
    bool readFromData(const QByteArray &data, const QString &typeName, Error *outError);

    // File ▸ Save: fails, tells the user so in a message, and leaves the window as it was.
    // Returns false, with the error in outError when given.
    bool save(Error *outError = nullptr);

private:
    zul_winctrl *m_mainwinctrl = nullptr; // a child of the document
};
