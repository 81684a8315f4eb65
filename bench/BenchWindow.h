#pragma once

#include "Dialogs.h"

#include <QStringList>

// Answers for the real window in a benchmark: the files to add, and alerts counted instead of
// shown (nobody is there to dismiss them).
class ScriptedDialogs final : public Dialogs
{
public:
    QStringList files;
    int alerts = 0;

    QStringList chooseFiles(QWidget *, const QString &) override { return files; }
    QString chooseFolder(QWidget *) override { return {}; }
    void alert(QWidget *, const QString &, const QString &) override { ++alerts; }
    bool openExternally(const QString &) override { return true; }
};
