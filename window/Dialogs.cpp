/*
 * Holds the parts of Dialogs shared by every implementation, and QtDialogs. A file-scope pointer
 * holds the installed Dialogs; current() returns it, or a function-static QtDialogs when none is
 * installed. The two extension lists become the picker's name filters through filter(), which
 * drops repeated patterns. The pickers fall back to Qt's widget dialogs under the offscreen and
 * minimal platforms. countdown is shared by all implementations: a message box whose one-second
 * timer rewrites the text and accepts the box when the count reaches zero.
 */
#include "Dialogs.h"

#include "FolderWalk.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

namespace {

// Not owned here: install only replaces the pointer and never deletes the previous Dialogs.
Dialogs *installed = nullptr;

// Translations for these strings are looked up under the "Dialogs" context.
QString tr(const char *text)
{
    return QCoreApplication::translate("Dialogs", text);
}

} // namespace

Dialogs::~Dialogs() = default;

bool Dialogs::confirm(QWidget *, const QString &, const QString &, const QString &, const QString &)
{
    return true;
}

const QStringList &Dialogs::inputExtensions()
{
    // Built once, on the first call, and kept for the program's life; the repeats (mov, asf, vob,
    // dat) are removed by filter() when the pickers' filters are made.
    static const QStringList extensions{
            QStringLiteral("mpg"),  QStringLiteral("mlv"), QStringLiteral("mpe"),
            QStringLiteral("mpeg"), QStringLiteral("dat"), QStringLiteral("m2v"),
            QStringLiteral("vob"),  QStringLiteral("tp"),  QStringLiteral("ts"),
            QStringLiteral("avi"),  QStringLiteral("mov"), QStringLiteral("asf"),
            QStringLiteral("mp4"),  QStringLiteral("wmv"), QStringLiteral("rm"),
            QStringLiteral("ra"),   QStringLiteral("ram"), QStringLiteral("rmvb"),
            QStringLiteral("swf"),  QStringLiteral("flv"), QStringLiteral("qt"),
            QStringLiteral("mov"),  QStringLiteral("asf"), QStringLiteral("3gp"),
            QStringLiteral("mp3"),  QStringLiteral("aac"), QStringLiteral("wma"),
            QStringLiteral("vob"),  QStringLiteral("dat"), QStringLiteral("wav")};
    return extensions;
}

const QStringList &Dialogs::moreExtensions()
{
    static const QStringList extensions{QStringLiteral("mkv"),
                                        QStringLiteral("webm"),
                                        QStringLiteral("m4a"),
                                        QStringLiteral("m4v"),
                                        QStringLiteral("flac"),
                                        QStringLiteral("ogg"),
                                        QStringLiteral("oga"),
                                        QStringLiteral("opus"),
                                        QStringLiteral("mts"),
                                        QStringLiteral("m2ts"),
                                        QStringLiteral("3g2"),
                                        QStringLiteral("mxf"),
                                        QStringLiteral("aif"),
                                        QStringLiteral("aiff")};
    return extensions;
}

const QStringList &Dialogs::acceptedExtensions()
{
    return FolderWalk::acceptedExtensions();
}

namespace {

// Keeps the first occurrence of each pattern in order: "Audio" with mp3, aac, mp3 gives "Audio
// (*.mp3 *.aac)".
QString filter(const QString &title, const QStringList &extensions)
{
    QStringList patterns;
    for (const QString &extension : extensions) {
        const QString pattern = QStringLiteral("*.") + extension;
        if (!patterns.contains(pattern))
            patterns.append(pattern);
    }
    return title + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

} // namespace

QStringList Dialogs::fileFilters()
{
    return {filter(tr("Audio and video files"), inputExtensions()),
            filter(tr("More audio and video files"), moreExtensions()),
            tr("All files") + QStringLiteral(" (*)")};
}

bool Dialogs::nativePickers()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

Dialogs &Dialogs::current()
{
    // The standard QtDialogs is constructed on the first call, whether or not another Dialogs is
    // installed.
    static QtDialogs standard;
    return installed ? *installed : standard;
}

void Dialogs::install(Dialogs *dialogs)
{
    installed = dialogs;
}

QStringList QtDialogs::chooseFiles(QWidget *parent, const QString &folder)
{
    // An empty folder opens the picker in the home directory.
    QFileDialog dialog(parent, tr("Add Files"), folder.isEmpty() ? QDir::homePath() : folder);
    dialog.setOption(QFileDialog::DontUseNativeDialog, !nativePickers());
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilters(fileFilters());
    // A cancelled picker gives an empty list, the documented answer for cancelling.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

QString QtDialogs::chooseFolder(QWidget *parent)
{
    QFileDialog::Options options = QFileDialog::ShowDirsOnly;
    if (!nativePickers())
        options |= QFileDialog::DontUseNativeDialog;
    return QFileDialog::getExistingDirectory(
            parent, tr("Choose the Output Folder"), QDir::homePath(), options);
}

bool Dialogs::countdown(QWidget *parent, const QString &title, const QString &text, int seconds)
{
    // The box's only button is Cancel; an Ok result can only come from the timer, so Ok means the
    // countdown ran out.
    QMessageBox box(QMessageBox::Question, title, text.arg(seconds), QMessageBox::Cancel, parent);
    box.setObjectName(QStringLiteral("countdown"));
    box.button(QMessageBox::Cancel)->setObjectName(QStringLiteral("btn_countdownCancel"));
    int left = seconds;
    // The timer, the count and the box all live on this stack frame, which the lambda captures by
    // reference; that holds because exec() runs the box to its end before any of them go.
    QTimer tick;
    tick.setInterval(1000);
    QObject::connect(&tick, &QTimer::timeout, &box, [&] {
        // With seconds = 3: after one second left is 2 and the text shows 2, after two seconds it
        // shows 1, and at the third tick left reaches 0 and the box accepts.
        if (--left <= 0) {
            box.done(QMessageBox::Ok);
            return;
        }
        box.setText(text.arg(left));
    });
    tick.start();
    // With zero or negative seconds the box accepts as soon as exec() starts its event loop, so
    // the call returns true without waiting.
    if (seconds <= 0)
        QTimer::singleShot(0, &box, [&box] { box.done(QMessageBox::Ok); });
    return box.exec() == QMessageBox::Ok;
}

void QtDialogs::alert(QWidget *parent, const QString &title, const QString &message)
{
    QMessageBox box(QMessageBox::Warning, title, message, QMessageBox::NoButton, parent);
    // The single button is also the default, so Enter dismisses the alert.
    box.setDefaultButton(box.addButton(QStringLiteral("Okey"), QMessageBox::AcceptRole));
    box.exec();
}

bool QtDialogs::confirm(QWidget *parent,
                        const QString &title,
                        const QString &message,
                        const QString &acceptText,
                        const QString &rejectText)
{
    QMessageBox box(QMessageBox::Warning, title, message, QMessageBox::NoButton, parent);
    QPushButton *accept = box.addButton(acceptText, QMessageBox::AcceptRole);
    QPushButton *reject = box.addButton(rejectText, QMessageBox::RejectRole);
    accept->setObjectName(QStringLiteral("btn_confirmAccept"));
    reject->setObjectName(QStringLiteral("btn_confirmReject"));
    // Enter and Escape both keep the list unconverted.
    box.setDefaultButton(reject);
    box.setEscapeButton(reject);
    box.exec();
    // Any way of leaving the box other than pressing the accepting button gives false.
    return box.clickedButton() == accept;
}

bool QtDialogs::openExternally(const QString &folder)
{
    // Handed over as one argument, never through a shell: any folder name is safe.
    return QProcess::startDetached(QStringLiteral("xdg-open"), {folder});
}
