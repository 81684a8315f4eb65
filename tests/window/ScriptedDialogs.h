#pragma once

#include "Dialogs.h"

#include <QList>
#include <QPair>
#include <QStringList>

#include <functional>

// Answers the window's dialogs from a script and records what was asked, so tests never
// wait on a real picker. Installed for every window while it lives.
class ScriptedDialogs final : public Dialogs
{
public:
    ScriptedDialogs() { Dialogs::install(this); }
    ~ScriptedDialogs() override { Dialogs::install(nullptr); }

    // The answers, used in order; an empty script means "cancelled".
    QList<QStringList> files;
    QStringList folders;
    // What the window asked for.
    QList<QPair<QString, QString>> alerts; // title, message
    QStringList opened;
    // Questions asked (title, message) and the answers given, in order; once the script is
    // empty the answer is confirmAnswer.
    QList<QPair<QString, QString>> confirmations;
    QList<bool> confirmScript;
    bool confirmAnswer = true;
    int fileRequests = 0;
    QStringList fileFolders; // where each file picker was to open
    int folderRequests = 0;
    // Runs inside each alert, while the caller waits for it to be dismissed.
    std::function<void(const QString &title, const QString &message)> onAlert;

    QStringList chooseFiles(QWidget *, const QString &folder) override
    {
        ++fileRequests;
        fileFolders.append(folder);
        return files.isEmpty() ? QStringList() : files.takeFirst();
    }
    QString chooseFolder(QWidget *) override
    {
        ++folderRequests;
        return folders.isEmpty() ? QString() : folders.takeFirst();
    }
    void alert(QWidget *, const QString &title, const QString &message) override
    {
        alerts.append({title, message});
        if (onAlert)
            onAlert(title, message);
    }
    bool confirm(QWidget *,
                 const QString &title,
                 const QString &message,
                 const QString &,
                 const QString &) override
    {
        confirmations.append({title, message});
        return confirmScript.isEmpty() ? confirmAnswer : confirmScript.takeFirst();
    }
    bool openExternally(const QString &folder) override
    {
        opened.append(folder);
        return true;
    }
};
