// zorvi-convert over a folder tree with the real ffmpeg: kept folder structure, outputs beside
// their inputs, name patterns, skipping what is done and moving sources to the trash.
#include "TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

namespace {

struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

Run runConvert(const QStringList &arguments, const QByteArray &dataHome = {})
{
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    if (!dataHome.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromLocal8Bit(dataHome));
        process.setProcessEnvironment(environment);
    }
    process.start(QStringLiteral(ZORVI_CONVERT_PROGRAM), arguments);
    Run run;
    if (!process.waitForFinished(180000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

// Every file below folder, relative to it, sorted.
QStringList tree(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(folder).relativeFilePath(it.next()));
    files.sort();
    return files;
}

} // namespace

class tst_Library : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void keepFolders();
    void besideSource();
    void namePatterns_data();
    void namePatterns();
    void skipExisting();
    void trashSources_data();
    void trashSources();

private:
    // A/B/x.wav, A/C/x.wav, A/y.wav
    QString makeTree();

    std::unique_ptr<IsolatedHome> m_home;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_Library::init()
{
    m_home.reset();
    m_home = std::make_unique<IsolatedHome>();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

QString tst_Library::makeTree()
{
    const QString root = m_dir->filePath(QStringLiteral("A"));
    for (const QString &file :
         {QStringLiteral("B/x.wav"), QStringLiteral("C/x.wav"), QStringLiteral("y.wav")}) {
        const QString path = root + QLatin1Char('/') + file;
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (!TestSupport::makeClip(path, 0.5, false))
            return {};
    }
    return root;
}

void tst_Library::keepFolders()
{
    ZORVI_REQUIRE_FFMPEG();
    const QString root = makeTree();
    QVERIFY(!root.isEmpty());
    const QString out = m_dir->filePath(QStringLiteral("OUT"));
    const Run run = runConvert({QStringLiteral("--format"),
                                QStringLiteral("mp3"),
                                QStringLiteral("--keep-folders"),
                                QStringLiteral("-o"),
                                out,
                                root});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    const QStringList files = tree(out);
    QCOMPARE(files.size(), 3);
    const QRegularExpression stamp(QStringLiteral("@\\d{4}(-\\d\\d){5}\\.mp3$"));
    QVERIFY2(files.at(0).startsWith(QLatin1String("A/B/x@")) && files.at(0).contains(stamp),
             qPrintable(files.join(QLatin1Char(' '))));
    QVERIFY(files.at(1).startsWith(QLatin1String("A/C/x@")) && files.at(1).contains(stamp));
    QVERIFY(files.at(2).startsWith(QLatin1String("A/y@")) && files.at(2).contains(stamp));

    // Without the option the same tree lands flat, the two x names kept apart by the counter.
    const QString flat = m_dir->filePath(QStringLiteral("FLAT"));
    QCOMPARE(runConvert({QStringLiteral("--format"),
                         QStringLiteral("mp3"),
                         QStringLiteral("--name"),
                         QStringLiteral("{name}"),
                         QStringLiteral("-o"),
                         flat,
                         root})
                     .exitCode,
             0);
    QCOMPARE(tree(flat),
             (QStringList{
                     QStringLiteral("x.mp3"), QStringLiteral("x_2.mp3"), QStringLiteral("y.mp3")}));
}

void tst_Library::besideSource()
{
    ZORVI_REQUIRE_FFMPEG();
    const QString root = makeTree();
    QVERIFY(!root.isEmpty());
    const QString out = m_dir->filePath(QStringLiteral("OUT"));
    const Run run = runConvert({QStringLiteral("--format"),
                                QStringLiteral("mp3"),
                                QStringLiteral("--beside-source"),
                                QStringLiteral("--name"),
                                QStringLiteral("{name}-{format}"),
                                QStringLiteral("-o"),
                                out,
                                root});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QCOMPARE(tree(root),
             (QStringList{QStringLiteral("B/x-mp3.mp3"),
                          QStringLiteral("B/x.wav"),
                          QStringLiteral("C/x-mp3.mp3"),
                          QStringLiteral("C/x.wav"),
                          QStringLiteral("y-mp3.mp3"),
                          QStringLiteral("y.wav")}));
    QVERIFY(tree(out).isEmpty());
}

void tst_Library::namePatterns_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("expected"); // output name, or a piece of the usage error

    QTest::newRow("name") << QStringLiteral("{name}") << 0 << QStringLiteral("y.mp3");
    QTest::newRow("name-format") << QStringLiteral("{name}-{format}") << 0
                                 << QStringLiteral("y-mp3.mp3");
    QTest::newRow("folder and literal")
            << QStringLiteral("{folder} - {name}") << 0 << QStringLiteral("A - y.mp3");
    QTest::newRow("empty") << QString() << 2 << QStringLiteral("--name");
    QTest::newRow("slash") << QStringLiteral("{folder}/{name}") << 2 << QStringLiteral("/");
    QTest::newRow("unknown token") << QStringLiteral("{title}") << 2 << QStringLiteral("{title}");
    QTest::newRow("can be empty") << QStringLiteral("{folder}") << 2 << QStringLiteral("empty");
}

void tst_Library::namePatterns()
{
    ZORVI_REQUIRE_FFMPEG();
    QFETCH(QString, pattern);
    QFETCH(int, exitCode);
    QFETCH(QString, expected);
    const QString root = m_dir->filePath(QStringLiteral("A"));
    QVERIFY(QDir().mkpath(root));
    QVERIFY(TestSupport::makeClip(root + QStringLiteral("/y.wav"), 0.5, false));
    const QString out = m_dir->filePath(QStringLiteral("OUT"));
    const Run run = runConvert({QStringLiteral("--format"),
                                QStringLiteral("mp3"),
                                QStringLiteral("--name"),
                                pattern,
                                QStringLiteral("-o"),
                                out,
                                root + QStringLiteral("/y.wav")});
    QCOMPARE(run.exitCode, exitCode);
    if (exitCode == 0)
        QCOMPARE(tree(out), QStringList{expected});
    else
        QVERIFY2(run.err.contains(expected), qPrintable(run.err));
}

void tst_Library::skipExisting()
{
    ZORVI_REQUIRE_FFMPEG();
    const QString root = makeTree();
    QVERIFY(!root.isEmpty());
    const QString out = m_dir->filePath(QStringLiteral("OUT"));
    const QStringList arguments{QStringLiteral("--json"),
                                QStringLiteral("--format"),
                                QStringLiteral("mp3"),
                                QStringLiteral("--keep-folders"),
                                QStringLiteral("--name"),
                                QStringLiteral("{name}"),
                                QStringLiteral("--skip-existing"),
                                QStringLiteral("-o"),
                                out,
                                root};
    QCOMPARE(runConvert(arguments).exitCode, 0);
    const QStringList first = tree(out);
    QCOMPARE(first,
             (QStringList{QStringLiteral("A/B/x.mp3"),
                          QStringLiteral("A/C/x.mp3"),
                          QStringLiteral("A/y.mp3")}));
    const QDateTime written = QFileInfo(out + QStringLiteral("/A/y.mp3")).lastModified();

    QTest::qWait(1100);
    const Run again = runConvert(arguments);
    QCOMPARE(again.exitCode, 0);
    QCOMPARE(tree(out), first);
    QCOMPARE(QFileInfo(out + QStringLiteral("/A/y.mp3")).lastModified(), written);
    QCOMPARE(again.out.count(QStringLiteral("already converted")), 3);

    // With {stamp} in the name nothing could ever be skipped: said before anything runs.
    const Run stamped
            = runConvert({QStringLiteral("--skip-existing"), QStringLiteral("-o"), out, root});
    QCOMPARE(stamped.exitCode, 2);
    QVERIFY2(stamped.err.contains(QLatin1String("{stamp}")), qPrintable(stamped.err));
}

void tst_Library::trashSources_data()
{
    QTest::addColumn<bool>("trash");
    QTest::newRow("on") << true;
    QTest::newRow("off") << false;
}

void tst_Library::trashSources()
{
    ZORVI_REQUIRE_FFMPEG();
    QFETCH(bool, trash);
    const QString root = makeTree();
    QVERIFY(!root.isEmpty());
    const QString dataHome = m_dir->filePath(QStringLiteral("data"));
    QVERIFY(QDir().mkpath(dataHome));
    const QString out = m_dir->filePath(QStringLiteral("OUT"));
    QStringList arguments{
            QStringLiteral("--format"), QStringLiteral("mp3"), QStringLiteral("-o"), out};
    if (trash)
        arguments.append(QStringLiteral("--trash-sources"));
    arguments.append(root);
    const Run run = runConvert(arguments, QFile::encodeName(dataHome));
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QCOMPARE(tree(out).size(), 3);
    const QStringList trashed = tree(dataHome + QStringLiteral("/Trash/files"));
    if (!trash) {
        QCOMPARE(tree(root).size(), 3);
        QVERIFY(trashed.isEmpty());
        return;
    }
    QVERIFY(tree(root).isEmpty());
    QCOMPARE(trashed.size(), 3);
    const QStringList info = tree(dataHome + QStringLiteral("/Trash/info"));
    QCOMPARE(info.size(), 3);
    for (const QString &name : info)
        QVERIFY(name.endsWith(QLatin1String(".trashinfo")));
}

QTEST_GUILESS_MAIN(tst_Library)
#include "tst_library.moc"
