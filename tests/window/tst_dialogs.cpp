// Qt's own dialogs behind the window's dialog seam: the alert's single "Okey" button, the
// file and folder pickers, and showing a folder without a shell.

#include "TestSupport.h"

#include "Dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

// QtTest runs these slots in declaration order and runs cleanup after each one.
class tst_dialogs : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void inputTypesAndFilters();
    void alertHasTheSingleButtonOkey();
    void confirmRunAnywayOrCancel();
    void chooseFilesPicksSeveral();
    void chooseFilesCancelled();
    void chooseFolder();
    void openExternallyPassesTheFolderAsOneArgument();
    void installReplacesTheDialogs();

private:
    // Runs check on the modal dialog once it is up, from inside its own event loop.
    template<class T>
    static void whenModal(std::function<void(T *)> check, bool *ran)
    {
        // A zero-delay timer fires only once the dialog's nested event loop is spinning. A failing
        // QVERIFY here only leaves the lambda, so ran stays false and the caller's QVERIFY(ran)
        // reports it. The ran pointer stays valid because the caller is blocked in the modal call.
        QTimer::singleShot(0, qApp, [check, ran] {
            QTRY_VERIFY(QApplication::activeModalWidget() != nullptr);
            T *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            *ran = true;
            check(dialog);
        });
    }
};

void tst_dialogs::cleanup()
{
    // QTRY_COMPARE gives closed dialogs time to be deleted before the next test checks for
    // leftovers.
    QTRY_COMPARE(QApplication::topLevelWidgets().size(), 0);
}

void tst_dialogs::inputTypesAndFilters()
{
    const QStringList &types = Dialogs::inputExtensions();
    // The test expects 30 entries with only 26 distinct, so four types repeat in the list.
    QCOMPARE(types.size(), 30);
    QCOMPARE(types.first(), QStringLiteral("mpg"));
    QCOMPARE(types.at(9), QStringLiteral("avi"));
    QCOMPARE(types.last(), QStringLiteral("wav"));
    QCOMPARE(QSet<QString>(types.cbegin(), types.cend()).size(), 26);

    const QStringList filters = Dialogs::fileFilters();
    QCOMPARE(filters.size(), 3);
    // Requiring a following blank or ")" keeps a type from matching as the prefix of a longer one,
    // as "*.mp" would inside "*.mp4".
    for (const QString &type : types)
        QVERIFY2(
                filters.first().contains(QStringLiteral("*.") + type + QLatin1Char(' '))
                        || filters.first().contains(QStringLiteral("*.") + type + QLatin1Char(')')),
                qPrintable(type));
    QCOMPARE(filters.last(), QStringLiteral("All files (*)"));

    // The second filter holds only what the first lacks, so no type is offered twice.
    QCOMPARE(filters.at(1),
             QStringLiteral("More audio and video files (*.mkv *.webm *.m4a *.m4v *.flac *.ogg "
                            "*.oga *.opus *.mts *.m2ts *.3g2 *.mxf *.aif *.aiff)"));
    for (const QString &type : Dialogs::moreExtensions())
        QVERIFY2(!types.contains(type), qPrintable(type));
    const QStringList &accepted = Dialogs::acceptedExtensions();
    // The accepted list must be the 26 distinct types plus the extra ones, with no duplicates.
    QCOMPARE(accepted.size(), 26 + Dialogs::moreExtensions().size());
    QCOMPARE(QSet<QString>(accepted.cbegin(), accepted.cend()).size(), accepted.size());
    // Tests run offscreen: Qt's own pickers, which a test can drive.
    QVERIFY(!Dialogs::nativePickers());
}

void tst_dialogs::alertHasTheSingleButtonOkey()
{
    bool ran = false;
    // The check is armed before the blocking alert call, which returns only after the box has been
    // answered.
    whenModal<QMessageBox>(
            [](QMessageBox *box) {
                QCOMPARE(box->windowTitle(), QStringLiteral("NOTE!"));
                QCOMPARE(box->text(), QStringLiteral("The file /in/a b.avi destroyed!"));
                QCOMPARE(box->buttons().size(), 1);
                QCOMPARE(box->buttons().first()->text(), QStringLiteral("Okey"));
                QTest::mouseClick(box->buttons().first(), Qt::LeftButton);
            },
            &ran);
    QtDialogs().alert(
            nullptr, QStringLiteral("NOTE!"), QStringLiteral("The file /in/a b.avi destroyed!"));
    QVERIFY(ran);

    // Escape dismisses it too.
    ran = false;
    // Escape must close a box that has no Cancel button as well.
    whenModal<QMessageBox>([](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Escape); }, &ran);
    QtDialogs().alert(nullptr, QStringLiteral("Wrong!"), QStringLiteral("Invalid Size!"));
    QVERIFY(ran);
}

void tst_dialogs::confirmRunAnywayOrCancel()
{
    const auto ask = [] {
        return QtDialogs().confirm(nullptr,
                                   QStringLiteral("Settings ffmpeg refuses"),
                                   QStringLiteral("MP3 cannot carry 5.1 channels"),
                                   QStringLiteral("Run anyway"),
                                   QStringLiteral("Cancel"));
    };
    bool ran = false;
    whenModal<QMessageBox>(
            [](QMessageBox *box) {
                QCOMPARE(box->windowTitle(), QStringLiteral("Settings ffmpeg refuses"));
                QCOMPARE(box->buttons().size(), 2);
                // The buttons are found by object name, so the test does not depend on their order
                // or role.
                auto *accept = box->findChild<QPushButton *>(QStringLiteral("btn_confirmAccept"));
                QVERIFY(accept);
                QCOMPARE(accept->text(), QStringLiteral("Run anyway"));
                QTest::mouseClick(accept, Qt::LeftButton);
            },
            &ran);
    QVERIFY(ask());
    QVERIFY(ran);

    ran = false;
    whenModal<QMessageBox>(
            [](QMessageBox *box) {
                auto *reject = box->findChild<QPushButton *>(QStringLiteral("btn_confirmReject"));
                QCOMPARE(reject->text(), QStringLiteral("Cancel"));
                QTest::mouseClick(reject, Qt::LeftButton);
            },
            &ran);
    QVERIFY(!ask());
    QVERIFY(ran);

    // Escape and Enter both keep the list unconverted.
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
        ran = false;
        whenModal<QMessageBox>([key](QMessageBox *box) { QTest::keyClick(box, key); }, &ran);
        QVERIFY(!ask());
        QVERIFY(ran);
    }
}

void tst_dialogs::chooseFilesPicksSeveral()
{
    IsolatedHome home;
    // notes.txt lies outside the filters; only the two typed names should come back.
    for (const char *name : {"a clip.avi", "talk.wav", "notes.txt"}) {
        QFile file(home.home() + QLatin1Char('/') + QLatin1String(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    bool ran = false;
    whenModal<QFileDialog>(
            [&home](QFileDialog *dialog) {
                QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
                QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFiles);
                QCOMPARE(dialog->nameFilters(), Dialogs::fileFilters());
                QCOMPARE(QDir(dialog->directory()).canonicalPath(),
                         QDir(home.home()).canonicalPath());
                auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                QVERIFY(edit);
                // Qt's own dialog reads several quoted names from this field; accept is invoked as
                // a slot, as a click on Open would be.
                edit->setText(QStringLiteral("\"a clip.avi\" \"talk.wav\""));
                QMetaObject::invokeMethod(dialog, "accept");
            },
            &ran);
    const QStringList chosen = QtDialogs().chooseFiles(nullptr, home.home());
    QVERIFY(ran);
    QCOMPARE(chosen.size(), 2);
    QVERIFY(chosen.at(0).endsWith(QStringLiteral("/a clip.avi")));
    QVERIFY(chosen.at(1).endsWith(QStringLiteral("/talk.wav")));
}

void tst_dialogs::chooseFilesCancelled()
{
    bool ran = false;
    // Rejecting must give an empty list, which the window treats as nothing chosen.
    whenModal<QFileDialog>([](QFileDialog *dialog) { dialog->reject(); }, &ran);
    QVERIFY(QtDialogs().chooseFiles(nullptr, QString()).isEmpty());
    QVERIFY(ran);
}

void tst_dialogs::chooseFolder()
{
    IsolatedHome home;
    // The blank in the name checks that the typed folder is taken whole, not split.
    QVERIFY(QDir(home.home()).mkdir(QStringLiteral("Out put")));
    bool ran = false;
    whenModal<QFileDialog>(
            [](QFileDialog *dialog) {
                QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
                QVERIFY(dialog->testOption(QFileDialog::ShowDirsOnly));
                QCOMPARE(dialog->fileMode(), QFileDialog::Directory);
                auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                QVERIFY(edit);
                edit->setText(QStringLiteral("Out put"));
                QMetaObject::invokeMethod(dialog, "accept");
            },
            &ran);
    const QString folder = QtDialogs().chooseFolder(nullptr);
    QVERIFY(ran);
    // Both sides are made canonical, so a symlinked temporary folder still compares equal.
    QCOMPARE(QDir(folder).canonicalPath(),
             QDir(home.home() + QStringLiteral("/Out put")).canonicalPath());
}

// A stand-in xdg-open on PATH records what it was given: exactly one argument, unchanged,
// even with characters a shell would act on.
void tst_dialogs::openExternallyPassesTheFolderAsOneArgument()
{
    QTemporaryDir bin;
    const QString record = bin.filePath(QStringLiteral("record"));
    {
        QFile script(bin.filePath(QStringLiteral("xdg-open")));
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The script records the argument count and the first argument, then moves the file into
        // place. The record therefore appears whole, and QTRY_VERIFY never reads half of it.
        script.write("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"$0.tmp\" && mv \"$0.tmp\" \"");
        script.write(QFile::encodeName(record));
        script.write("\"\n");
        script.close();
        QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    const QByteArray oldPath = qgetenv("PATH");
    // Prepending puts this xdg-open ahead of any real one; PATH is restored as soon as the call
    // returns, so later tests see the usual PATH.
    qputenv("PATH", QFile::encodeName(bin.path()) + ':' + oldPath);
    // The semicolon, $HOME, quotes and blanks would be split or run by a shell; they must arrive
    // as one unchanged argument.
    const QString folder = QStringLiteral("/tmp/My Video; touch $HOME/x \"q\"/");
    const bool launched = QtDialogs().openExternally(folder);
    qputenv("PATH", oldPath);
    QVERIFY(launched);

    // xdg-open runs as its own process, so the record is waited for rather than expected at once.
    QTRY_VERIFY(QFile::exists(record));
    QFile file(record);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(file.readAll()), QStringLiteral("1\n") + folder + QLatin1Char('\n'));
}

void tst_dialogs::installReplacesTheDialogs()
{
    // With nothing installed, current() gives a QtDialogs; installing nullptr afterwards must drop
    // the installed one again.
    QVERIFY(dynamic_cast<QtDialogs *>(&Dialogs::current()));
    QtDialogs other;
    Dialogs::install(&other);
    QCOMPARE(&Dialogs::current(), static_cast<Dialogs *>(&other));
    Dialogs::install(nullptr);
    QVERIFY(&Dialogs::current() != static_cast<Dialogs *>(&other));
}

// QTEST_MAIN creates the application object that the dialogs and timers above need.
QTEST_MAIN(tst_dialogs)
#include "tst_dialogs.moc"
