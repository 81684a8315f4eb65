// The program's command line: --help and --version answered without a display, files named
// on it added to the first window through the probe pass, and the built program itself doing
// so with the transcoder it finds on PATH.

#include "../window/ScriptedDialogs.h"
#include "ChildProcesses.h"
#include "TestSupport.h"

#include "CommandLine.h"
#include "DocumentList.h"
#include "FileListModel.h"
#include "MediumFile.h"
#include "MyDocument.h"
#include "ProbeQueue.h"
#include "zul_winctrl.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class tst_commandline : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void helpAndVersionNeedNoDisplay_data();
    void helpAndVersionNeedNoDisplay();
    void unknownOptionIsAMistake();
    void parse_data();
    void parse();
    void filesOpenOneWindowListingBoth();
    void builtProgramProbesItsArguments();

private:
    std::unique_ptr<IsolatedHome> m_home;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
};

void tst_commandline::initTestCase()
{
    // Keeps the application running when a test's windows close, so the event loops of later tests
    // still work.
    QApplication::setQuitOnLastWindowClosed(false);
}

void tst_commandline::init()
{
    // Each test gets a fresh IsolatedHome and ScriptedDialogs, so nothing one test writes or
    // scripts reaches the next.
    m_home = std::make_unique<IsolatedHome>();
    m_dialogs = std::make_unique<ScriptedDialogs>();
}

void tst_commandline::cleanup()
{
    // Drops the helpers, then polls until every top-level window has closed and childProcesses()
    // is empty. A test that leaks a window or a process therefore fails here and not in a later
    // test.
    m_dialogs.reset();
    m_home.reset();
    QTRY_COMPARE(QApplication::topLevelWidgets().size(), 0);
    QTRY_COMPARE(childProcesses(), QList<qint64>());
}

void tst_commandline::helpAndVersionNeedNoDisplay_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("expected");
    // The version rows expect the fixed program name, the build's ZORVI_VERSION and a trailing
    // newline, compared exactly.
    const QString version = QStringLiteral("Zorvi Video Converter ") + QStringLiteral(ZORVI_VERSION)
                            + QLatin1Char('\n');
    QTest::newRow("--version") << QStringLiteral("--version") << version;
    QTest::newRow("-v") << QStringLiteral("-v") << version;
    QTest::newRow("--help") << QStringLiteral("--help") << QStringLiteral("Usage: zorvi [options]");
    // -h comes after a file argument and must still print help; the expected text is only a
    // fragment that the help output must contain, here the --version option.
    QTest::newRow("-h after a file") << QStringLiteral("-h") << QStringLiteral("--version");
}

// With the X11 platform and no display, creating the application object would abort: these
// answers must come before it.
void tst_commandline::helpAndVersionNeedNoDisplay()
{
    QFETCH(QString, option);
    QFETCH(QString, expected);
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Both the X11 and the Wayland display variables go, so the forced xcb platform has no display
    // to reach; a program that built its application object first would fail the row.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    program.setProcessEnvironment(environment);
    // clip.avi comes first in every row, so the option is always parsed after a file name.
    program.start(QStringLiteral(ZORVI_PROGRAM), {QStringLiteral("clip.avi"), option});
    QVERIFY(program.waitForFinished(10000));
    const QString out = QString::fromLocal8Bit(program.readAllStandardOutput());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    // Version output must match exactly; help output must be longer than the fragment and contain
    // it.
    QVERIFY2(out == expected || (expected.size() < out.size() && out.contains(expected)),
             qPrintable(out));
    // Any output on stderr fails the row.
    QCOMPARE(program.readAllStandardError(), QByteArray());
}

void tst_commandline::unknownOptionIsAMistake()
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The offscreen platform and the isolated home and config folders let the program start
    // without a display and without reading the user's preferences.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("HOME"), m_home->home());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home->configHome());
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(ZORVI_PROGRAM), {QStringLiteral("--frobnicate")});
    QVERIFY(program.waitForFinished(10000));
    // An unknown option ends the program with exit code 1 and an error that names the option
    // without its dashes.
    QCOMPARE(program.exitCode(), 1);
    const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
    QVERIFY2(errors.contains(QStringLiteral("Unknown option 'frobnicate'")), qPrintable(errors));
}

void tst_commandline::parse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("tolerant");
    QTest::addColumn<int>("request");
    QTest::addColumn<QStringList>("files");
    // Requests are compared as int because the data column is declared as int.
    const auto open = static_cast<int>(CommandLine::Request::Open);
    const QString z = QStringLiteral("zorvi");
    // Relative names resolve against the folder that is later passed to files(), here /work/here,
    // so ../x/b c.wav becomes /work/x; the expected strings keep the space unencoded.
    QTest::newRow("paths, relative and absolute")
            << QStringList{z,
                           QStringLiteral("a.avi"),
                           QStringLiteral("../x/b c.wav"),
                           QStringLiteral("/abs/d.mp4")}
            << false << open
            << QStringList{QStringLiteral("file:///work/here/a.avi"),
                           QStringLiteral("file:///work/x/b c.wav"),
                           QStringLiteral("file:///abs/d.mp4")};
    // URLs of any scheme, file or https, come back unchanged.
    QTest::newRow("URLs") << QStringList{z,
                                         QStringLiteral("file:///in/e.avi"),
                                         QStringLiteral("https://example.org/f.mp4")}
                          << false << open
                          << QStringList{QStringLiteral("file:///in/e.avi"),
                                         QStringLiteral("https://example.org/f.mp4")};
    // After -- a name that starts with a dash is a file, not an option.
    QTest::newRow("after --") << QStringList{z, QStringLiteral("--"), QStringLiteral("-odd.avi")}
                              << false << open
                              << QStringList{QStringLiteral("file:///work/here/-odd.avi")};
    // Qt's own options before the application object has taken them.
    QTest::newRow("-reverse is not -v")
            << QStringList{z, QStringLiteral("-reverse")} << true << open << QStringList();
    // In strict mode an option the parser does not know gives Error and no files, even an option
    // Qt itself accepts, such as -platform.
    QTest::newRow("unknown, strict")
            << QStringList{z, QStringLiteral("-platform"), QStringLiteral("offscreen")} << false
            << static_cast<int>(CommandLine::Request::Error) << QStringList();
    // --help-all counts as a help request, the same as --help.
    QTest::newRow("--help-all") << QStringList{z, QStringLiteral("--help-all")} << false
                                << static_cast<int>(CommandLine::Request::Help) << QStringList();
}

void tst_commandline::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, tolerant);
    QFETCH(int, request);
    QFETCH(QStringList, files);
    CommandLine commandLine;
    // The second argument of parse selects tolerant parsing, in which Qt's own options are passed
    // over.
    QCOMPARE(static_cast<int>(commandLine.parse(arguments, tolerant)), request);
    // Only an Open request has files to compare.
    if (request != static_cast<int>(CommandLine::Request::Open))
        return;
    QStringList urls;
    // files() takes the base folder against which relative names are resolved.
    for (const QUrl &url : commandLine.files(QStringLiteral("/work/here")))
        urls.append(url.toString());
    QCOMPARE(urls, files);
}

// What main() does with "zorvi a.avi b.wav": one window, both files probed and listed.
void tst_commandline::filesOpenOneWindowListingBoth()
{
    ZORVI_REQUIRE_FFMPEG();
    const QString folder = m_home->home();
    // The 1.0 passed to makeClip is the clip's length, which comes back below as the duration
    // 00:00:01.00.
    QVERIFY(TestSupport::makeClip(folder + QStringLiteral("/a.avi"), 1.0));
    QVERIFY(TestSupport::makeClip(folder + QStringLiteral("/b.wav"), 1.0, false));
    CommandLine commandLine;
    QCOMPARE(commandLine.parse(
                     {QStringLiteral("zorvi"), QStringLiteral("a.avi"), QStringLiteral("b.wav")}),
             CommandLine::Request::Open);

    // Does what main() does: it makes one new document, then opens into it the parsed files
    // resolved against folder.
    DocumentList list;
    MyDocument *document = list.newDocument();
    list.openFiles(document, commandLine.files(folder));
    zul_winctrl *ctrl = document->mainwinctrl();
    // Probing runs in the background, so the row count is polled for up to 15 seconds.
    QTRY_COMPARE_WITH_TIMEOUT(ctrl->numberOfRowsInTableView(), 2, 15000);
    QCOMPARE(list.documents().size(), 1);
    QCOMPARE(ctrl->datasource()->at(0).fullPath(), folder + QStringLiteral("/a.avi"));
    QCOMPARE(ctrl->datasource()->at(1).fullPath(), folder + QStringLiteral("/b.wav"));
    // A duration shows that the probe really read the file and did not only list its name.
    QCOMPARE(ctrl->datasource()->at(1).duration(), QStringLiteral("00:00:01.00"));
    // The probe pass raised no alert for either file.
    QVERIFY(m_dialogs->alerts.isEmpty());
}

// The built program, copied where no transcoder stands beside it, finds the stand-in on PATH
// and probes the files named on its command line, relative to where it was started.
void tst_commandline::builtProgramProbesItsArguments()
{
    QTemporaryDir bin;
    const QString program = bin.filePath(QStringLiteral("zorvi"));
    // The copy sits in a temporary folder whose only other entry is an ffmpeg link to
    // TestSupport::fakeTranscoder(). The program finds nothing beside itself and has to search
    // PATH.
    QVERIFY(QFile::copy(QStringLiteral(ZORVI_PROGRAM), program));
    QVERIFY(QFile::link(TestSupport::fakeTranscoder(), bin.filePath(QStringLiteral("ffmpeg"))));

    const QString folder = m_home->home();
    QStringList inputs;
    for (const char *name : {"a.avi", "b.wav"}) {
        // Each input's script prints a Duration line and then exits with status 1.
        inputs.append(TestSupport::scriptedInput(
                folder + QLatin1Char('/') + QLatin1String(name),
                {QStringLiteral("write   Duration: 00:00:04.00, start: 0.0\\n"),
                 QStringLiteral("exit 1")}));
    }

    QProcess zorvi;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("HOME"), m_home->home());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home->configHome());
    // bin goes at the front of PATH, so its ffmpeg is found before any installed one.
    environment.insert(QStringLiteral("PATH"),
                       bin.path() + QLatin1Char(':') + environment.value(QStringLiteral("PATH")));
    zorvi.setProcessEnvironment(environment);
    // The working folder is the one that holds the inputs, so the relative names on the command
    // line resolve there.
    zorvi.setWorkingDirectory(folder);
    zorvi.start(program, {QStringLiteral("a.avi"), QStringLiteral("b.wav")});
    QVERIFY(zorvi.waitForStarted(10000));

    // Waits until the second input has been probed, then checks that the first was probed exactly
    // once, with -nostdin -i and its full path.
    QTRY_COMPARE_WITH_TIMEOUT(TestSupport::recordedCalls(inputs.at(1)).size(), 1, 15000);
    QCOMPARE(
            TestSupport::recordedCalls(inputs.at(0)),
            QList<QStringList>({{QStringLiteral("-nostdin"), QStringLiteral("-i"), inputs.at(0)}}));
    // The program must still be running after probing; the test ends it itself, so cleanup finds
    // no child left.
    QCOMPARE(zorvi.state(), QProcess::Running);
    zorvi.terminate();
    QVERIFY(zorvi.waitForFinished(10000));
}

QTEST_MAIN(tst_commandline)
#include "tst_commandline.moc"
