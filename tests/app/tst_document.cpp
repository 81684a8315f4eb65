// The document shell: one converter window per document, the File menu (New, Open…, Save,
// Close, Quit), the Help menu, and that closing or quitting leaves no transcoder running.

#include "../window/ScriptedDialogs.h"
#include "ChildProcesses.h"
#include "TestSupport.h"

#include "AboutBox.h"
#include "DocumentList.h"
#include "FileListModel.h"
#include "MediumFile.h"
#include "MyDocument.h"
#include "zul_menuctrl.h"
#include "zul_winctrl.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <memory>

// Receives the URLs that QDesktopServices would hand to the browser.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // Every URL received, in order of arrival.
    QList<QUrl> urls;
public slots:
    // A slot, because QDesktopServices::setUrlHandler calls its handler by method name.
    void openUrl(const QUrl &url) { urls.append(url); }
};

class tst_document : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void documentMakesOneWindow();
    void twoDocumentsAreIndependent();
    void saveFailsWithMinus4();
    void saveShowsARealMessageBox();
    void openReadsNothingAndGivesAnEmptyWindow();
    void fileMenu();
    void mnemonicsDoNotClash();
    void converterMenuFollowsTheButtons();
    void converterMenuHoldsTheWindowsActions();
    void aboutBox();
    void closeByMenuOrWindow_data();
    void closeByMenuOrWindow();
    void deletingADocumentEndsItsTranscoder();
    void quitLeavesNoTranscoderRunning();
    void helpOpensTheUserGuide();
    void applicationRunsUntilQuit();

private:
    // A conversion that runs until it is stopped, in the document's window.
    void startEndlessConversion(MyDocument *document);
    static QAction *action(MyDocument *document, const char *name);

    std::unique_ptr<IsolatedHome> m_home;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
};

void tst_document::initTestCase()
{
    // Closing windows must not end the test's own event loops.
    QApplication::setQuitOnLastWindowClosed(false);
}

void tst_document::init()
{
    // Fresh for each test, so preferences and dialog scripting from one test never reach the next.
    m_home = std::make_unique<IsolatedHome>();
    m_dialogs = std::make_unique<ScriptedDialogs>();
}

void tst_document::cleanup()
{
    // Drops the helpers, then polls until all windows have closed and all child processes have
    // ended. A test that leaves a transcoder running fails here.
    m_dialogs.reset();
    m_home.reset();
    QTRY_COMPARE(QApplication::topLevelWidgets().size(), 0);
    QTRY_COMPARE(childProcesses(), QList<qint64>());
}

QAction *tst_document::action(MyDocument *document, const char *name)
{
    // Finds an action by object name anywhere under the document's main window.
    return document->mainwinctrl()->window()->findChild<QAction *>(QLatin1String(name));
}

void tst_document::startEndlessConversion(MyDocument *document)
{
    // The counter gives each call its own input file, so two conversions in one test never share a
    // script or its recorded calls.
    static int counter = 0;
    const QString input = m_home->home() + QStringLiteral("/endless%1.avi").arg(++counter);
    // The input only has to exist and may stay empty; what the transcoder does with it comes from
    // the script written next.
    QFile(input).open(QIODevice::WriteOnly);
    // The script writes a progress line and then hangs, so the conversion never finishes by
    // itself.
    TestSupport::writeScript(input,
                             QStringLiteral("convert"),
                             {QStringLiteral("output 100"),
                              QStringLiteral("write time=00:00:01.00 \\r"),
                              QStringLiteral("hang")});
    zul_winctrl *ctrl = document->mainwinctrl();
    // Points the controller at TestSupport::fakeTranscoder(), so the script written above is what
    // runs.
    ctrl->setExecPath(TestSupport::fakeTranscoder());
    MediumFile entry;
    entry.fillName(input);
    entry.fillTime(QStringLiteral("00:00:10.00"));
    // The entry goes straight into the list as Ready, without a probe.
    entry.setStatus(MediumFile::Ready);
    ctrl->datasource()->append(entry);
    ctrl->run();
    QVERIFY(ctrl->beRunning());
    // Waits until the transcoder has been called once and a child process exists, so callers can
    // rely on a live process.
    QTRY_COMPARE(TestSupport::recordedCalls(input).size(), 1);
    QTRY_VERIFY(!childProcesses().isEmpty());
}

void tst_document::documentMakesOneWindow()
{
    // A bare document has no controller until makeWindowControllers; a second call must keep the
    // first controller and make no second window.
    auto document = std::make_unique<MyDocument>();
    QVERIFY(!document->mainwinctrl());
    document->makeWindowControllers();
    zul_winctrl *ctrl = document->mainwinctrl();
    QVERIFY(ctrl);
    document->makeWindowControllers();
    QCOMPARE(document->mainwinctrl(), ctrl);
    QCOMPARE(MyDocument::windowNibName(), QStringLiteral("MyDocument"));
    QCOMPARE(ctrl->window()->windowTitle(), QStringLiteral("Zorvi Video Converter"));

    // The QPointers become null once their objects are deleted, so resetting the document must
    // delete both the window and the controller.
    QPointer<QMainWindow> window = ctrl->window();
    QPointer<zul_winctrl> controller = ctrl;
    document.reset();
    QVERIFY(window.isNull());
    QVERIFY(controller.isNull());
}

void tst_document::twoDocumentsAreIndependent()
{
    // Documents made through one list each get their own visible window, title and database.
    DocumentList list;
    MyDocument *first = list.newDocument();
    MyDocument *second = list.newDocument();
    QCOMPARE(list.documents(), (QList<MyDocument *>{first, second}));
    QVERIFY(first->mainwinctrl()->window() != second->mainwinctrl()->window());
    for (MyDocument *document : {first, second}) {
        QVERIFY(document->mainwinctrl()->window()->isVisible());
        QCOMPARE(document->mainwinctrl()->window()->windowTitle(),
                 QStringLiteral("Zorvi Video Converter"));
    }
    // The two databases are distinct objects, compared by address.
    QVERIFY(&first->mainwinctrl()->database() != &second->mainwinctrl()->database());

    first->mainwinctrl()->addDatasourceItem(QStringLiteral("/in/a.avi"),
                                            QStringLiteral("00:00:03.00"));
    first->mainwinctrl()->addDatasourceItem(QStringLiteral("/in/b.avi"),
                                            QStringLiteral("00:00:03.00"));
    QCOMPARE(first->mainwinctrl()->numberOfRowsInTableView(), 2);
    QCOMPARE(second->mainwinctrl()->numberOfRowsInTableView(), 0);
    // The second window's list is empty, so its Run button stays disabled while the first window
    // has rows.
    QVERIFY(!second->mainwinctrl()
                     ->window()
                     ->findChild<QPushButton *>(QStringLiteral("btn_run"))
                     ->isEnabled());

    // File ▸ New from a window opens a third, empty one.
    action(first, "action_new")->trigger();
    // New adds the document to the same list and appends it last.
    QCOMPARE(list.documents().size(), 3);
    QCOMPARE(list.documents().last()->mainwinctrl()->numberOfRowsInTableView(), 0);
}

void tst_document::saveFailsWithMinus4()
{
    DocumentList list;
    MyDocument *document = list.newDocument();
    zul_winctrl *ctrl = document->mainwinctrl();
    ctrl->addDatasourceItem(QStringLiteral("/in/a.avi"), QStringLiteral("00:00:03.00"));

    // Even with a row in the list, dataOfType returns null data with code -4 in
    // MyDocument::ErrorDomain.
    MyDocument::Error error;
    QVERIFY(document->dataOfType(QStringLiteral("Zorvi document"), &error).isNull());
    QCOMPARE(error.code, -4);
    QCOMPARE(error.domain, MyDocument::ErrorDomain);

    // The error is cleared, so the code checked next is the one save sets.
    error = {};
    QVERIFY(!document->save(&error));
    QCOMPARE(error.code, -4);
    // save also shows exactly one alert, and its text carries the code.
    QCOMPARE(m_dialogs->alerts.size(), 1);
    QVERIFY2(m_dialogs->alerts.first().second.contains(QStringLiteral("-4")),
             qPrintable(m_dialogs->alerts.first().second));

    // From the menu, the same; the window stays as it was.
    action(document, "action_save")->trigger();
    // A failed save from the menu shows a second alert and neither closes nor changes the window.
    QCOMPARE(m_dialogs->alerts.size(), 2);
    QCOMPARE(list.documents(), QList<MyDocument *>{document});
    QCOMPARE(ctrl->numberOfRowsInTableView(), 1);
    QVERIFY(ctrl->window()->isVisible());
    QCOMPARE(ctrl->window()->windowTitle(), QStringLiteral("Zorvi Video Converter"));
}

void tst_document::saveShowsARealMessageBox()
{
    // With ScriptedDialogs gone a real QMessageBox opens, so a queued lambda checks it and answers
    // it from inside the box's modal loop.
    m_dialogs.reset(); // Qt's own dialogs
    DocumentList list;
    MyDocument *document = list.newDocument();
    bool answered = false;
    // A zero-delay singleShot runs only once the box's event loop is turning; QTRY_VERIFY waits
    // until the box is the active modal widget.
    QTimer::singleShot(0, this, [&answered] {
        QTRY_VERIFY(QApplication::activeModalWidget() != nullptr);
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        QVERIFY2(box->text().contains(QStringLiteral("-4")), qPrintable(box->text()));
        // The box has exactly one button, labelled Okey.
        QCOMPARE(box->buttons().size(), 1);
        QCOMPARE(box->buttons().first()->text(), QStringLiteral("Okey"));
        answered = true;
        box->buttons().first()->click();
    });
    QVERIFY(!list.saveDocument(document));
    // answered proves that the box really opened and was checked before saveDocument returned
    // false.
    QVERIFY(answered);
    QVERIFY(document->mainwinctrl()->window()->isVisible());
}

void tst_document::openReadsNothingAndGivesAnEmptyWindow()
{
    MyDocument document;
    MyDocument::Error error;
    // readFromData reports success while setting code -4, and it also accepts empty data with a
    // null error pointer.
    QVERIFY(document.readFromData(
            QByteArrayLiteral("anything at all"), QStringLiteral("Zorvi document"), &error));
    QCOMPARE(error.code, -4);
    QVERIFY(document.readFromData(QByteArray(), QString(), nullptr));

    DocumentList list;
    MyDocument *first = list.newDocument();
    first->mainwinctrl()->addDatasourceItem(QStringLiteral("/in/a.avi"),
                                            QStringLiteral("00:00:03.00"));
    // Open makes a new, empty document; it does not replace the first window's list, which keeps
    // its row.
    action(first, "action_open")->trigger();
    QCOMPARE(list.documents().size(), 2);
    MyDocument *opened = list.documents().last();
    QVERIFY(opened != first);
    QCOMPARE(opened->mainwinctrl()->numberOfRowsInTableView(), 0);
    QVERIFY(opened->mainwinctrl()->window()->isVisible());
    QCOMPARE(first->mainwinctrl()->numberOfRowsInTableView(), 1);
}

void tst_document::fileMenu()
{
    DocumentList list;
    MyDocument *document = list.newDocument();
    QStringList titles;
    // Top-level menu titles, with their & mnemonic markers.
    for (const QAction *entry : document->mainwinctrl()->window()->menuBar()->actions())
        titles.append(entry->text());
    QCOMPARE(titles,
             QStringList({QStringLiteral("&File"),
                          QStringLiteral("Con&verter"),
                          QStringLiteral("&Help")}));

    // Object names of the items in the menu at a given position of the menu bar, separators left
    // out.
    const auto names = [document](int menu) {
        QStringList found;
        for (const QAction *entry :
             document->mainwinctrl()->window()->menuBar()->actions().at(menu)->menu()->actions()) {
            if (!entry->isSeparator())
                found.append(entry->objectName());
        }
        return found;
    };
    QCOMPARE(names(0),
             QStringList({QStringLiteral("action_new"),
                          QStringLiteral("action_open"),
                          QStringLiteral("action_save"),
                          QStringLiteral("action_close"),
                          QStringLiteral("action_quit")}));
    QCOMPARE(names(1),
             QStringList({QStringLiteral("action_add"),
                          QStringLiteral("action_run"),
                          QStringLiteral("action_stop"),
                          QStringLiteral("action_pause"),
                          QStringLiteral("action_whenDone"),
                          QStringLiteral("action_openOutput"),
                          QStringLiteral("action_preferences")}));
    QCOMPARE(names(2),
             QStringList({QStringLiteral("action_help"), QStringLiteral("action_about")}));
    // New and Quit use standard key sequences, so each platform's own bindings apply.
    QCOMPARE(action(document, "action_new")->shortcut(), QKeySequence(QKeySequence::New));
    QCOMPARE(action(document, "action_quit")->shortcut(), QKeySequence(QKeySequence::Quit));
    // Ctrl+O adds files; File ▸ Open… keeps opening a window, without a shortcut.
    QCOMPARE(action(document, "action_open")->shortcut(), QKeySequence());
    QCOMPARE(action(document, "action_add")->shortcut(), QKeySequence(QKeySequence::Open));
    // Run and Stop have fixed keys, Ctrl+Return and Escape.
    QCOMPARE(action(document, "action_run")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Return));
    QCOMPARE(action(document, "action_stop")->shortcut(), QKeySequence(Qt::Key_Escape));
}

// Alt+letter reaches the menus: no label of the window claims the letter of a menu title.
void tst_document::mnemonicsDoNotClash()
{
    DocumentList list;
    QMainWindow *window = list.newDocument()->mainwinctrl()->window();
    // Returns the lowercased letter after the first &, or a null QChar when there is no & or it
    // ends the text.
    const auto mnemonic = [](const QString &text) {
        const qsizetype at = text.indexOf(QLatin1Char('&'));
        return at >= 0 && at + 1 < text.size() ? text.at(at + 1).toLower() : QChar();
    };
    QList<QChar> menus;
    for (const QAction *entry : window->menuBar()->actions())
        menus.append(mnemonic(entry->text()));
    QList<QChar> seen = menus;
    // The three menu titles must use three different letters.
    QCOMPARE(QSet<QChar>(seen.cbegin(), seen.cend()).size(), 3);
    for (const QLabel *label : window->findChildren<QLabel *>()) {
        const QChar letter = mnemonic(label->text());
        // The size dialog is a window of its own, with its own Alt keys.
        if (letter.isNull() || label->window() != window)
            continue;
        // Each label's letter joins seen, so two labels may not share a letter either.
        QVERIFY2(!seen.contains(letter), qPrintable(label->objectName()));
        seen.append(letter);
    }
    // Buttons are checked against the menus and labels but never added to seen, so two buttons may
    // share a letter.
    for (const QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        const QChar letter = mnemonic(button->text());
        QVERIFY2(letter.isNull() || !seen.contains(letter), qPrintable(button->objectName()));
    }
}

// The menu items are the controller's own actions, the ones its buttons show.
void tst_document::converterMenuHoldsTheWindowsActions()
{
    DocumentList list;
    MyDocument *document = list.newDocument();
    const zul_winctrl *controller = document->mainwinctrl();
    QMainWindow *window = controller->window();
    QList<QAction *> items;
    // Position 1 of the menu bar is the Converter menu, as fileMenu checks.
    for (QAction *item : window->menuBar()->actions().at(1)->menu()->actions()) {
        if (!item->isSeparator())
            items.append(item);
    }
    // Seven items once separators are left out: four commands, the When done submenu, Open output
    // and Preferences.
    QCOMPARE(items.size(), 7);
    QCOMPARE(items.mid(0, 4),
             QList<QAction *>({controller->action(Command::Add),
                               controller->action(Command::Run),
                               controller->action(Command::Stop),
                               controller->action(Command::Pause)}));
    // The When done choices, then the output folder.
    QVERIFY(items.at(4)->menu());
    QCOMPARE(items.at(4)->menu()->objectName(), QStringLiteral("menu_whenDone"));
    // The submenu holds exactly the controller's whenDoneActions, in the same order.
    QCOMPARE(items.at(4)->menu()->actions(),
             QList<QAction *>(controller->whenDoneActions().cbegin(),
                              controller->whenDoneActions().cend()));
    QCOMPARE(items.at(5), controller->action(Command::OpenOutput));
    QCOMPARE(items.at(6), controller->preferencesAction());
    // The buttons that mirror a command action, each found by object name.
    const struct
    {
        Command command;
        const char *button;
    } shown[] = {{Command::Add, "btn_add"},
                 {Command::Run, "btn_run"},
                 {Command::Stop, "btn_stop"},
                 {Command::Pause, "btn_pause"},
                 {Command::OpenOutput, "btn_open"}};
    for (const auto &pair : shown) {
        auto *button = window->findChild<QPushButton *>(QLatin1String(pair.button));
        QAction *item = controller->action(pair.command);
        QCOMPARE(button->isEnabled(), item->isEnabled());
        // The state goes from the action to the button, whoever changes it.
        item->setEnabled(!item->isEnabled());
        QCOMPARE(button->isEnabled(), item->isEnabled());
    }
}

// The Converter menu does what the buttons do, when they may: Ctrl+O opens the Add picker,
// Esc stops a running conversion and does nothing otherwise.
void tst_document::converterMenuFollowsTheButtons()
{
    DocumentList list;
    MyDocument *document = list.newDocument();
    QMainWindow *window = document->mainwinctrl()->window();
    // Key clicks reach window shortcuts only when the window is active.
    QVERIFY(QTest::qWaitForWindowActive(window));

    QTest::keyClick(window, Qt::Key_O, Qt::ControlModifier);
    // Ctrl+O asked the scripted dialogs for files once; with the list still empty, Run and Stop
    // stay disabled.
    QCOMPARE(m_dialogs->fileRequests, 1);
    QVERIFY(!action(document, "action_run")->isEnabled());
    QVERIFY(!action(document, "action_stop")->isEnabled());
    QVERIFY(action(document, "action_openOutput")->isEnabled());

    startEndlessConversion(document);
    QVERIFY(action(document, "action_stop")->isEnabled());
    QVERIFY(!action(document, "action_add")->isEnabled());
    // While a conversion runs, Add is disabled, so Ctrl+O opens no picker and the count stays at
    // 1.
    QTest::keyClick(window, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(m_dialogs->fileRequests, 1);
    // Escape stops the run; the entry ends as Stopped and Stop is disabled again.
    QTest::keyClick(window, Qt::Key_Escape);
    QTRY_VERIFY(!document->mainwinctrl()->beRunning());
    QVERIFY(!action(document, "action_stop")->isEnabled());
    QCOMPARE(document->mainwinctrl()->datasource()->at(0).status(), MediumFile::Stopped);

    // Ctrl+Return runs the list again.
    QVERIFY(action(document, "action_run")->isEnabled());
    // Run is enabled again after the stop, so Ctrl+Return starts the same list once more.
    QTest::keyClick(window, Qt::Key_Return, Qt::ControlModifier);
    QVERIFY(document->mainwinctrl()->beRunning());
    QTest::keyClick(window, Qt::Key_Escape);
    QTRY_VERIFY(!document->mainwinctrl()->beRunning());

    // Open output is recorded in the scripted dialogs' opened list.
    action(document, "action_openOutput")->trigger();
    QCOMPARE(m_dialogs->opened.size(), 1);
}

// Help ▸ About names the version and the ffmpeg the windows use, asked in the background.
void tst_document::aboutBox()
{
    ZORVI_REQUIRE_FFMPEG();
    DocumentList list;
    MyDocument *document = list.newDocument();
    action(document, "action_about")->trigger();
    // The About box opens asynchronously as a modal dialog, hence the polling.
    QTRY_VERIFY(QApplication::activeModalWidget());
    auto *box = qobject_cast<AboutBox *>(QApplication::activeModalWidget());
    QVERIFY(box);
    QCOMPARE(box->parentWidget(), document->mainwinctrl()->window());
    QVERIFY(box->findChild<QLabel *>(QStringLiteral("lbl_aboutVersion"))
                    ->text()
                    .contains(QStringLiteral(ZORVI_VERSION)));
    // The transcoder's version is asked for in the background, so the text is polled until it
    // starts with the expected prefix.
    QTRY_VERIFY(box->transcoderText().startsWith(QStringLiteral("ffmpeg 5.")));
    QPointer<AboutBox> gone = box;
    // reject() must also delete the box, which the QPointer shows.
    box->reject();
    QTRY_VERIFY(gone.isNull());

    // versionFromBanner takes the word after "ffmpeg version" on the first line; garbage and empty
    // input give an empty string.
    QCOMPARE(AboutBox::versionFromBanner("ffmpeg version 5.1.6-0+deb12u1 Copyright (c) 2000\n"
                                         "built with gcc 12\n"),
             QStringLiteral("5.1.6-0+deb12u1"));
    QCOMPARE(AboutBox::versionFromBanner("garbage"), QString());
    QCOMPARE(AboutBox::versionFromBanner(""), QString());
}

void tst_document::closeByMenuOrWindow_data()
{
    // Closing from the File menu and from the window's close control must behave the same.
    QTest::addColumn<bool>("byMenu");
    QTest::newRow("File > Close") << true;
    QTest::newRow("window's close control") << false;
}

void tst_document::closeByMenuOrWindow()
{
    QFETCH(bool, byMenu);
    DocumentList list;
    MyDocument *keep = list.newDocument();
    MyDocument *document = list.newDocument();
    // The document being closed has a running transcoder, so closing it must also end that
    // process.
    startEndlessConversion(document);
    QPointer<MyDocument> gone = document;
    QPointer<QMainWindow> window = document->mainwinctrl()->window();
    if (byMenu)
        action(document, "action_close")->trigger();
    else
        window->close();
    // The list drops the document at once, but the document itself is deleted later, hence the
    // QTRY for gone.
    QCOMPARE(list.documents(), QList<MyDocument *>{keep});
    QTRY_VERIFY(gone.isNull());
    QVERIFY(window.isNull());
    QTRY_COMPARE_WITH_TIMEOUT(childProcesses(), QList<qint64>(), 10000);
    // The other document's window stays open and untouched.
    QVERIFY(keep->mainwinctrl()->window()->isVisible());
}

void tst_document::deletingADocumentEndsItsTranscoder()
{
    auto document = std::make_unique<MyDocument>();
    document->makeWindowControllers();
    startEndlessConversion(document.get());
    // Exactly one child process exists, the document's transcoder.
    const QList<qint64> running = childProcesses();
    QCOMPARE(running.size(), 1);
    // Destroying a document that belongs to no DocumentList must still end its transcoder.
    document.reset();
    QTRY_COMPARE_WITH_TIMEOUT(childProcesses(), QList<qint64>(), 10000);
    // No partial output is left behind either.
    const QStringList left
            = QDir(m_home->home() + QStringLiteral("/MyVideo")).entryList(QDir::Files);
    QCOMPARE(left, QStringList());
}

void tst_document::quitLeavesNoTranscoderRunning()
{
    DocumentList list;
    startEndlessConversion(list.newDocument());
    startEndlessConversion(list.newDocument());
    // Two documents with two live transcoders before quitting.
    QCOMPARE(childProcesses().size(), 2);
    QCOMPARE(m_dialogs->alerts.size(), 0);
    // Quit triggered from the first window closes every document, not only its own.
    action(list.documents().first(), "action_quit")->trigger();
    // The list empties at once; windows and processes may take longer, so they are polled.
    QVERIFY(list.documents().isEmpty());
    QTRY_COMPARE(QApplication::topLevelWidgets().size(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(childProcesses(), QList<qint64>(), 10000);
    // Nothing was asked.
    QCOMPARE(m_dialogs->alerts.size(), 0);
}

void tst_document::helpOpensTheUserGuide()
{
    UrlCatcher catcher;
    // Catches file URLs while the help action runs; the handler is unset right after, so later
    // tests get the normal one.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "openUrl");
    DocumentList list;
    MyDocument *document = list.newDocument();
    action(document, "action_help")->trigger();
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));

    QCOMPARE(catcher.urls.size(), 1);
    const QUrl url = catcher.urls.first();
    // The guide must be a local guide.html that exists, can be read and carries the expected
    // heading.
    QVERIFY(url.isLocalFile());
    QVERIFY(url.toLocalFile().endsWith(QStringLiteral("guide.html")));
    QFile guide(url.toLocalFile());
    QVERIFY(guide.open(QIODevice::ReadOnly));
    const QByteArray text = guide.readAll();
    QVERIFY(text.contains("<h1>Zorvi Video Converter</h1>"));
    // The menu controller reports the same URL that was opened.
    QCOMPARE(list.menuController()->guideUrl(), url);
}

// What main() runs: a first window, the event loop until Quit, nothing left afterwards.
void tst_document::applicationRunsUntilQuit()
{
    // Queued, so it runs once DocumentList::exec has shown the first window and started the event
    // loop.
    QTimer::singleShot(0, this, [] {
        QList<QMainWindow *> windows;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *window = qobject_cast<QMainWindow *>(widget))
                windows.append(window);
        }
        QCOMPARE(windows.size(), 1);
        QMainWindow *window = windows.first();
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("Zorvi Video Converter"));
        window->findChild<QAction *>(QStringLiteral("action_quit"))->trigger();
    });
    // If Quit never ends the loop, the fail-safe exits it with 3 after 20 seconds, so the
    // comparison with 0 fails instead of hanging.
    QTimer failSafe;
    failSafe.setSingleShot(true);
    connect(&failSafe, &QTimer::timeout, qApp, [] { QCoreApplication::exit(3); });
    failSafe.start(20000);
    QCOMPARE(DocumentList::exec(), 0);
    // Right after exec returns, no top-level widget may be left; this is checked without polling.
    QCOMPARE(QApplication::topLevelWidgets().size(), 0);
}

QTEST_MAIN(tst_document)
#include "tst_document.moc"
