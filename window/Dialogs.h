#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Everything the converter window asks of the user or of the desktop: file and folder
// pickers, alerts, and showing a folder in the file manager. The window only talks to this
// interface, so tests can script the answers; the default is Qt's own widget dialogs.
class Dialogs
{
public:
    virtual ~Dialogs();

    // Full paths of the files picked, in the picker's order; empty when cancelled. The picker
    // opens in folder.
    virtual QStringList chooseFiles(QWidget *parent, const QString &folder) = 0;
    // The chosen folder; empty when cancelled.
    virtual QString chooseFolder(QWidget *parent) = 0;
    // A modal message with the single button "Okey". Returns once it has been dismissed, so
    // whoever raised it waits for the user.
    virtual void alert(QWidget *parent, const QString &title, const QString &message) = 0;
    // A modal question with two buttons; true when the user chose the accepting one. The
    // default answers yes without asking, so a stand-in that predates the question keeps
    // the behaviour of a window that never asked.
    virtual bool confirm(QWidget *parent,
                         const QString &title,
                         const QString &message,
                         const QString &acceptText,
                         const QString &rejectText);
    // A modal countdown: text (with %1 for the seconds left) counts down from seconds and the
    // box accepts by itself at zero; true unless the user pressed Cancel. The default is Qt's
    // message box, whatever the other dialogs are.
    virtual bool countdown(QWidget *parent, const QString &title, const QString &text, int seconds);
    // Shows a folder in the desktop's file manager and returns at once; a failed launch is
    // not reported to the user.
    virtual bool openExternally(const QString &folder) = 0;

    // The input types offered by the file picker, in their order (repeats included).
    static const QStringList &inputExtensions();
    // Common audio and video types that inputExtensions() lacks, offered in a filter of
    // their own.
    static const QStringList &moreExtensions();
    // Both lists without repeats, lower case: what a dropped folder is searched for.
    static const QStringList &acceptedExtensions();
    // The picker's filters: the input types, the further common types, then every file.
    static QStringList fileFilters();
    // Whether the pickers may be the desktop's own: not under the offscreen or minimal
    // platforms (tests), where only Qt's widget dialogs can be driven.
    static bool nativePickers();

    // The dialogs every window uses unless it was given its own.
    static Dialogs &current();
    // Replaces them; nullptr brings back Qt's dialogs. The caller keeps ownership.
    static void install(Dialogs *dialogs);
};

// Qt's file dialogs (the desktop's native ones where the platform offers them, Qt's widget
// dialogs otherwise), Qt's message box, and xdg-open for folders.
class QtDialogs final : public Dialogs
{
public:
    QStringList chooseFiles(QWidget *parent, const QString &folder) override;
    QString chooseFolder(QWidget *parent) override;
    void alert(QWidget *parent, const QString &title, const QString &message) override;
    bool confirm(QWidget *parent,
                 const QString &title,
                 const QString &message,
                 const QString &acceptText,
                 const QString &rejectText) override;
    bool openExternally(const QString &folder) override;
};
