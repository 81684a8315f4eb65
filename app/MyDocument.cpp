/*
 * Holds one window controller, created on demand, and no content. The data methods always report
 * the unimplemented error code, so save() always takes its failure path and alerts the user in the
 * document's window. makeWindowControllers() must run first for showWindows() or the save alert to
 * show anything, since both skip a missing controller.
 */
#include "MyDocument.h"

#include "Dialogs.h"
#include "zul_winctrl.h"

#include <QCoreApplication>
#include <QMainWindow>

MyDocument::MyDocument(QObject *parent)
    : QObject(parent)
{}

// Deleting the controller ends its window and transcoder runs at once.
MyDocument::~MyDocument()
{
    // The window and its transcoder runs go now, not whenever the children are reaped.
    delete m_mainwinctrl;
}

void MyDocument::makeWindowControllers()
{
    // Repeated calls keep the first controller.
    if (m_mainwinctrl)
        return;
    m_mainwinctrl = new zul_winctrl(this);
}

QString MyDocument::windowNibName()
{
    return QStringLiteral("MyDocument");
}

void MyDocument::showWindows()
{
    if (m_mainwinctrl)
        m_mainwinctrl->showWindow();
}

QByteArray MyDocument::dataOfType(const QString &typeName, Error *outError) const
{
    Q_UNUSED(typeName)
    if (outError)
        *outError = {ErrorDomain, UnimplementedErrorCode};
    return {};
}

bool MyDocument::readFromData(const QByteArray &data, const QString &typeName, Error *outError)
{
    Q_UNUSED(data)
    Q_UNUSED(typeName)
    if (outError)
        *outError = {ErrorDomain, UnimplementedErrorCode};
    // Reports the error yet returns true, so opening still yields a window.
    return true;
}

bool MyDocument::save(Error *outError)
{
    Error error;
    const QByteArray data = dataOfType(QString(), &error);
    // dataOfType always returns a default QByteArray, which is null, so this branch always runs.
    // With code -4 the message ends "(error -4)."
    if (data.isNull()) {
        if (m_mainwinctrl) {
            const QString message
                    = QCoreApplication::translate("MyDocument",
                                                  "The document could not be saved: this converter "
                                                  "keeps no document content (error %1).")
                              .arg(error.code);
            m_mainwinctrl->dialogs().alert(
                    m_mainwinctrl->window(),
                    QCoreApplication::translate("MyDocument", "Could Not Save"),
                    message);
        }
        if (outError)
            *outError = error;
        return false;
    }
    return true;
}
