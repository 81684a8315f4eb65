// Bad inputs through the real window: files that hold no media, output folders that cannot
// take the outputs, a transcoder that cannot run. Every case ends with the inputs untouched,
// nothing outside the output folder, no partial file and no process left.

#include "ScriptedDialogs.h"
#include "TestSupport.h"
#include "WindowFixture.h"

#include "ConversionQueue.h"
#include "FileListModel.h"
#include "MediumFile.h"
#include "ProbeQueue.h"
#include "zul_winctrl.h"

#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QProcess>
#include <QTest>

#include <memory>
#include <unistd.h>

namespace {

// Hashes the file's whole contents with SHA-256, or returns an empty array when it cannot be
// opened, so an input deleted after its digest was stored reads as changed.
QByteArray digest(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Every file under folder, relative to it, sorted.
QStringList filesUnder(const QString &folder)
{
    QStringList found;
    // Hidden and System make dot-files and special files count, and Subdirectories walks nested
    // folders; paths come back relative to folder so cleanup can match prefixes such as
    // ".config/".
    QDirIterator it(
            folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(folder).relativeFilePath(it.next());
    // Sorting gives a stable order, so two listings can be compared whole with QCOMPARE.
    found.sort();
    return found;
}

// Writes body after a "#!/bin/sh" line and makes the file executable by its owner only; returns
// the path, or an empty string when the file cannot be opened for writing.
QString writeScript(const QString &path, const QByteArray &body)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write("#!/bin/sh\n" + body);
    file.close();
    // Without ExeOwner the script could not be started as a program.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

} // namespace

class tst_winctrl_hardening : public QObject
{
    Q_OBJECT

private slots:
    // initTestCase makes the media once for all tests; init opens a fresh window before each test,
    // and cleanup closes it and checks that inputs and the home folder are as the test left them.
    void initTestCase();
    void init();
    void cleanup();

    // Each _data function feeds its rows to the test of the same name, which reads them with
    // QFETCH.
    void realInputWithoutMediaIsUnsupported_data();
    void realInputWithoutMediaIsUnsupported();
    void missingOutputFolderIsCreated();
    void outputFolderThatCannotTakeOutputs_data();
    void outputFolderThatCannotTakeOutputs();
    void outputFolderVanishingDuringAPass();
    void transcoderThatCannotRun_data();
    void transcoderThatCannotRun();

private:
    // Types into the window's "txt_save" line edit, just as a user would.
    void setOutputFolder(const QString &folder);
    void checkInputsUntouched();

    // Holds the media made in initTestCase; QTemporaryDir removes it when the test object is
    // destroyed.
    QTemporaryDir m_media;
    QString m_clip, m_headersOnly, m_emptyAvi;
    QMap<QString, QByteArray> m_digests;     // the media made once
    // Filled by a test for files it creates, checked in cleanup and then cleared, while m_digests
    // is kept for every test.
    QMap<QString, QByteArray> m_testDigests; // a test's own user files
    WindowFixture<ScriptedDialogs> m_window;
    // Path of a tmpfs mounted by the read-only case; cleanup unmounts it and clears it.
    QString m_mounted;
};

void tst_winctrl_hardening::initTestCase()
{
    // With no real ffmpeg the media paths stay empty; the tests that use them start with
    // ZORVI_REQUIRE_FFMPEG.
    if (TestSupport::realFfmpeg().isEmpty())
        return;
    m_clip = m_media.filePath(QStringLiteral("clip.avi"));
    QVERIFY(TestSupport::makeClip(m_clip, 1.0));
    // An AVI cut right after its header list: a duration in the header, not one frame.
    QFile full(m_clip);
    QVERIFY(full.open(QIODevice::ReadOnly));
    const QByteArray bytes = full.readAll();
    // In an AVI the "movi" list holds the frames and follows the header list; keeping up to and
    // including the tag drops every frame. Example: tag at byte 8000 keeps the first 8004 bytes.
    const qsizetype movi = bytes.indexOf("movi");
    // indexOf gives -1 when the tag is missing, and the RIFF header always comes before it, so a
    // real match is above zero.
    QVERIFY(movi > 0);
    m_headersOnly = m_media.filePath(QStringLiteral("headers.avi"));
    QFile cut(m_headersOnly);
    QVERIFY(cut.open(QIODevice::WriteOnly));
    cut.write(bytes.left(movi + 4));
    cut.close();
    // What ffmpeg writes when asked for no time at all.
    m_emptyAvi = m_media.filePath(QStringLiteral("empty.avi"));
    // lavfi's testsrc makes a picture without any input file, and "-t 0" asks for no time, so the
    // container is written with no frames.
    QVERIFY(TestSupport::runFfmpeg({QStringLiteral("-y"),
                                    QStringLiteral("-f"),
                                    QStringLiteral("lavfi"),
                                    QStringLiteral("-i"),
                                    QStringLiteral("testsrc=size=160x120:rate=25"),
                                    QStringLiteral("-t"),
                                    QStringLiteral("0"),
                                    QStringLiteral("-c:v"),
                                    QStringLiteral("mpeg4"),
                                    m_emptyAvi}));
    // Digests are taken once the files exist; cleanup compares them after every test to prove no
    // conversion wrote into an input.
    for (const QString &path : {m_clip, m_headersOnly, m_emptyAvi})
        m_digests.insert(path, digest(path));
}

void tst_winctrl_hardening::init()
{
    // Each test gets a new window, passed whatever realFfmpeg() returns.
    m_window.open(TestSupport::realFfmpeg());
}

void tst_winctrl_hardening::cleanup()
{
    m_window.closeWindow();
    // The tmpfs is unmounted only after the window is closed; clearing m_mounted stops the next
    // test from unmounting again.
    if (!m_mounted.isEmpty()) {
        QProcess::execute(QStringLiteral("umount"), {m_mounted});
        m_mounted.clear();
    }
    checkInputsUntouched();
    // Nothing but the program's own preferences and outputs in the home folder.
    for (const QString &file : filesUnder(m_window.home->home()))
        QVERIFY2(file.startsWith(QLatin1String(".config/"))
                         || file.startsWith(QLatin1String("MyVideo/"))
                         || file.startsWith(QLatin1String("out/"))
                         || file.startsWith(QLatin1String("bin/"))
                         || file.startsWith(QLatin1String("in/")),
                 qPrintable(file));
    // Unlike closeWindow, the fixture's close() also counts processes left over.
    m_window.close();
}

void tst_winctrl_hardening::checkInputsUntouched()
{
    // Pointers walk both maps without copying them; each key is a path and each value its digest
    // from before the test.
    for (const auto *digests : {&m_digests, &m_testDigests}) {
        for (auto it = digests->cbegin(); it != digests->cend(); ++it)
            QVERIFY2(digest(it.key()) == it.value(), qPrintable(it.key()));
    }
    // Only the per-test files are forgotten; the media digests stay for later tests.
    m_testDigests.clear();
}

void tst_winctrl_hardening::setOutputFolder(const QString &folder)
{
    m_window.ctrl->window()->findChild<QLineEdit *>(QStringLiteral("txt_save"))->setText(folder);
}

void tst_winctrl_hardening::realInputWithoutMediaIsUnsupported_data()
{
    // format picks the combo entry whose text holds "(*.<format>)"; replacedAfterAdd swaps in the
    // empty AVI only after probing.
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("replacedAfterAdd");
    QTest::newRow("headers only, to WAV") << QStringLiteral("wav") << false;
    QTest::newRow("headers only, to MP4") << QStringLiteral("mp4") << false;
    // A real clip is copied in so probing during add succeeds; the file turns empty only before
    // run, so the failure shows during conversion.
    QTest::newRow("replaced by a zero-length AVI after Add") << QStringLiteral("mp3") << true;
}

void tst_winctrl_hardening::realInputWithoutMediaIsUnsupported()
{
    ZORVI_REQUIRE_FFMPEG();
    QFETCH(QString, format);
    QFETCH(bool, replacedAfterAdd);
    QString input = m_headersOnly;
    if (replacedAfterAdd) {
        // The in/ folder is one of the home paths cleanup allows.
        input = m_window.home->home() + QStringLiteral("/in/later.avi");
        QVERIFY(QFile::copy(m_clip, input));
    }
    auto *formats
            = m_window.ctrl->window()->findChild<QComboBox *>(QStringLiteral("ppbtn_setting"));
    // The loop does not stop at a match, so the last matching entry wins; with no match the
    // selection stays as it was.
    for (int i = 0; i < formats->count(); ++i) {
        if (formats->itemText(i).contains(QStringLiteral("(*.") + format + u')'))
            formats->setCurrentIndex(i);
    }
    // The scripted file dialog answers with this one input.
    m_window.dialogs->files = {{input}};
    m_window.ctrl->add();
    // Rows are counted only once the probe queue has finished, waiting at most 15 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!m_window.ctrl->probeQueue()->isActive(), 15000);
    QCOMPARE(m_window.ctrl->numberOfRowsInTableView(), 1);
    if (replacedAfterAdd) {
        QVERIFY(QFile::remove(input));
        QVERIFY(QFile::copy(m_emptyAvi, input));
    }
    m_window.ctrl->run();
    m_window.waitForPassEnd();
    QCOMPARE(m_window.statuses(), QStringList{MediumFile::Unsupported});
    QCOMPARE(m_window.dialogs->alerts.size(), 1);
    QCOMPARE(m_window.dialogs->alerts.first().second,
             QStringLiteral("The file ") + input + QStringLiteral(" can not be converted."));
    // No output may be left in MyVideo, not even a partial file.
    QCOMPARE(filesUnder(m_window.home->home() + QStringLiteral("/MyVideo")), QStringList());
}

void tst_winctrl_hardening::missingOutputFolderIsCreated()
{
    ZORVI_REQUIRE_FFMPEG();
    // Neither out/ nor deeper/ exists yet, so run must create both levels.
    const QString folder = m_window.home->home() + QStringLiteral("/out/deeper/");
    setOutputFolder(folder);
    // Adds the entry directly with a one-second duration, skipping the file dialog and probing.
    m_window.ctrl->addDatasourceItem(m_clip, QStringLiteral("00:00:01.00"));
    m_window.ctrl->run();
    m_window.waitForPassEnd();
    QCOMPARE(m_window.statuses(), QStringList{MediumFile::Finished});
    QVERIFY(m_window.dialogs->alerts.isEmpty());
    // Exactly one output lands in the newly made folder.
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 1);
}

void tst_winctrl_hardening::outputFolderThatCannotTakeOutputs_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("problem");
    QTest::newRow("a file in its place")
            << QStringLiteral("file") << QStringLiteral(" is a file, not a folder.");
    QTest::newRow("a read-only mount")
            << QStringLiteral("readonly") << QStringLiteral(" is not writable.");
    QTest::newRow("under a file") << QStringLiteral("under a file")
                                  << QStringLiteral(" does not exist and cannot be created.");
    // The message quotes the path, so with an empty folder the tail begins with the closing quote.
    QTest::newRow("empty") << QStringLiteral("empty") << QStringLiteral("\" is not a full path.");
}

void tst_winctrl_hardening::outputFolderThatCannotTakeOutputs()
{
    QFETCH(QString, kind);
    QFETCH(QString, problem);
    QString folder = m_window.home->home() + QStringLiteral("/out/");
    // out/ must exist so the file and read-only variants can be made inside it.
    QDir().mkpath(folder);
    if (kind == QLatin1String("file") || kind == QLatin1String("under a file")) {
        folder = m_window.home->home() + QStringLiteral("/out/taken");
        QFile file(folder);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("a user's file");
        file.close();
        // Recorded so cleanup proves the run neither overwrote nor removed the user's file.
        m_testDigests.insert(folder, digest(folder));
        if (kind == QLatin1String("under a file"))
            folder += QStringLiteral("/inside/");
    } else if (kind == QLatin1String("readonly")) {
        folder = m_window.home->home() + QStringLiteral("/out/ro");
        QVERIFY(QDir().mkpath(folder));
        // Root ignores permission bits, so a removed write bit would not stop writes; a read-only
        // tmpfs does.
        if (::geteuid() == 0) {
            if (QProcess::execute(QStringLiteral("mount"),
                                  {QStringLiteral("-t"),
                                   QStringLiteral("tmpfs"),
                                   QStringLiteral("-o"),
                                   QStringLiteral("ro,size=1m"),
                                   QStringLiteral("tmpfs"),
                                   folder})
                != 0)
                QSKIP("cannot mount a read-only file system here");
            m_mounted = folder;
        } else {
            // Owner may read and enter the folder but not write to it.
            QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        }
    } else {
        folder.clear();
    }
    setOutputFolder(folder);
    const QString input = m_window.home->home() + QStringLiteral("/out/in.avi");
    // An empty input file is enough, since the fake transcoder is never meant to start.
    QFile(input).open(QIODevice::WriteOnly);
    m_window.ctrl->setExecPath(TestSupport::fakeTranscoder());
    m_window.ctrl->addDatasourceItem(input, QStringLiteral("00:00:01.00"));
    m_window.ctrl->run();
    // Said once, naming the folder; no pass starts and the entry keeps its word.
    QVERIFY(!m_window.ctrl->beRunning());
    QCOMPARE(m_window.dialogs->alerts.size(), 1);
    const QString message = m_window.dialogs->alerts.first().second;
    QVERIFY2(message.startsWith(QStringLiteral("The output folder ")) && message.endsWith(problem)
                     && message.contains(folder),
             qPrintable(message));
    QCOMPARE(m_window.statuses(), QStringList{MediumFile::Ready});
    // No recorded call proves the fake transcoder never started for this input.
    QVERIFY(TestSupport::recordedCalls(input).isEmpty());
    if (!m_mounted.isEmpty())
        QCOMPARE(filesUnder(m_mounted), QStringList());
}

// The folder goes away in the middle of a pass: the next entry re-creates it; one that cannot
// is "unsupported" with the folder named, not its file blamed.
void tst_winctrl_hardening::outputFolderVanishingDuringAPass()
{
    const QString folder = m_window.home->home() + QStringLiteral("/out/");
    setOutputFolder(folder);
    m_window.ctrl->setExecPath(TestSupport::fakeTranscoder());
    QStringList inputs;
    for (const char *name : {"a.avi", "b.avi", "c.avi"}) {
        const QString path = m_window.inputPath(QLatin1String(name));
        // Each input is created empty, then given a script for the fake transcoder's convert step:
        // report progress, output 100, exit 0.
        QFile(path).open(QIODevice::WriteOnly);
        TestSupport::writeScript(path,
                                 QStringLiteral("convert"),
                                 {QStringLiteral("write time=00:00:00.50 \\r"),
                                  QStringLiteral("output 100"),
                                  QStringLiteral("exit 0")});
        m_window.ctrl->addDatasourceItem(path, QStringLiteral("00:00:01.00"));
        inputs << path;
    }
    // A do-nothing handler; alerts are still recorded, as the count below shows.
    m_window.dialogs->onAlert = [](const QString &, const QString &) {
    };
    // After the first entry the folder is removed (re-created by the second); after the
    // second a file takes its place.
    connect(m_window.ctrl->conversionQueue(),
            &ConversionQueue::entryEnded,
            this,
            [&](int row, MediumFile::State) {
                // Runs as each entry ends: after row 0 out/ is removed, and after row 1 it is
                // removed again and replaced by a regular file named out, which row 2 cannot turn
                // into a folder.
                QDir(folder).removeRecursively();
                if (row == 1) {
                    QFile file(m_window.home->home() + QStringLiteral("/out"));
                    file.open(QIODevice::WriteOnly);
                }
            });
    m_window.ctrl->run();
    m_window.waitForPassEnd();
    // cleanup would reject a home entry named "out" with no slash, so the file is removed here.
    QFile::remove(m_window.home->home() + QStringLiteral("/out"));
    QCOMPARE(m_window.statuses(),
             QStringList({MediumFile::Finished, MediumFile::Finished, MediumFile::Unsupported}));
    QCOMPARE(m_window.dialogs->alerts.size(), 1);
    QCOMPARE(m_window.dialogs->alerts.first().second,
             QStringLiteral("The file ") + inputs.at(2)
                     + QStringLiteral(" can not be converted. The output folder ")
                     + m_window.home->home() + QStringLiteral("/out is a file, not a folder."));
}

void tst_winctrl_hardening::transcoderThatCannotRun_data()
{
    QTest::addColumn<QByteArray>("script");
    // script is the fake ffmpeg's body; lastWords is the expected end of the alert.
    QTest::addColumn<QString>("lastWords");
    QTest::newRow("loader error, exit 127")
            << QByteArray("echo 'ffmpeg: error while loading shared libraries: libavdevice.so.59: "
                          "cannot open shared object file: No such file or directory' >&2\n"
                          "exit 127\n")
            << QStringLiteral(" (ffmpeg: error while loading shared libraries: libavdevice.so.59: "
                              "cannot open shared object file: No such file or directory).");
    // With nothing on stderr, the message just ends with a full stop.
    QTest::newRow("silent, exit 1") << QByteArray("exit 1\n") << QStringLiteral(".");
}

// One alert per pass naming the program and its last words, and the pass stops: no
// "destroyed!" per file, no "can not be converted" per entry.
void tst_winctrl_hardening::transcoderThatCannotRun()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, lastWords);
    // bin/ is one of the home paths cleanup allows.
    QDir().mkpath(m_window.home->home() + QStringLiteral("/bin"));
    const QString program
            = writeScript(m_window.home->home() + QStringLiteral("/bin/ffmpeg"), script);
    m_window.ctrl->setExecPath(program);
    // Example: "The transcoder <home>/bin/ffmpeg does not run." for the silent row.
    const QString expected = QStringLiteral("The transcoder ") + program
                             + QStringLiteral(" does not run") + lastWords;

    QStringList inputs;
    for (const char *name : {"a.avi", "b.avi", "c.avi"}) {
        inputs << m_window.inputPath(QLatin1String(name));
        QFile(inputs.last()).open(QIODevice::WriteOnly);
    }
    // Adding through the dialog makes probing start the broken program, which yields one "NOTE!"
    // alert and no rows.
    m_window.dialogs->files = {inputs};
    m_window.ctrl->add();
    QTRY_VERIFY_WITH_TIMEOUT(!m_window.ctrl->probeQueue()->isActive(), 15000);
    QCOMPARE(m_window.dialogs->alerts,
             (QList<QPair<QString, QString>>{{QStringLiteral("NOTE!"), expected}}));
    QCOMPARE(m_window.ctrl->numberOfRowsInTableView(), 0);

    // Adding the entries directly skips probing, so the failure reaches the conversion pass.
    m_window.dialogs->alerts.clear();
    for (const QString &input : inputs)
        m_window.ctrl->addDatasourceItem(input, QStringLiteral("00:00:01.00"));
    m_window.ctrl->run();
    m_window.waitForPassEnd();
    QCOMPARE(m_window.dialogs->alerts.size(), 1);
    QCOMPARE(m_window.dialogs->alerts.first().second,
             QStringLiteral("The file ") + inputs.first()
                     + QStringLiteral(" can not be converted. ") + expected);
    // Only the first entry is marked Unsupported; the pass stops, so the other two stay Ready.
    QCOMPARE(m_window.statuses(),
             QStringList({MediumFile::Unsupported, MediumFile::Ready, MediumFile::Ready}));
    // No output may be left behind in MyVideo.
    QCOMPARE(filesUnder(m_window.home->home() + QStringLiteral("/MyVideo")), QStringList());
}

QTEST_MAIN(tst_winctrl_hardening)
#include "tst_winctrl_hardening.moc"
