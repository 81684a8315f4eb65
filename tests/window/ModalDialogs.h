#pragma once

#include "Dialogs.h"

#include <QApplication>
#include <QList>
#include <QMessageBox>
#include <QPair>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStringList>
#include <QTimer>

#include <functional>

// Alerts as the user meets them: Qt's real modal message box with its nested event loop,
// answered by a timer after a random 20 to 300 ms, while the processes go on around it.
// The pickers are scripted. Installed for every window while it lives.
class ModalDialogs final : public Dialogs
{
public:
    ModalDialogs() { Dialogs::install(this); }
    ~ModalDialogs() override { Dialogs::install(nullptr); }

    QList<QStringList> files;
    QList<QPair<QString, QString>> alerts; // title, message
    // Runs as each alert comes up, before its box is shown.
    std::function<void(const QString &title, const QString &message)> onAlert;

    QStringList chooseFiles(QWidget *, const QString &) override
    {
        return files.isEmpty() ? QStringList() : files.takeFirst();
    }
    QString chooseFolder(QWidget *) override { return {}; }
    bool openExternally(const QString &) override { return true; }

    void alert(QWidget *parent, const QString &title, const QString &message) override
    {
        alerts.append({title, message});
        if (onAlert)
            onAlert(title, message);
        const int delay = static_cast<int>(QRandomGenerator::global()->bounded(20, 301));
        QTimer::singleShot(delay, [] { answer(); });
        m_real.alert(parent, title, message);
    }

private:
    // Presses the box's only button once it is up.
    static void answer()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) {
            QTimer::singleShot(10, [] { answer(); });
            return;
        }
        box->defaultButton()->click();
    }

    QtDialogs m_real;
};
