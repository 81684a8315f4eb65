// What "cmake --install" lays down: the FHS places, the guide where the installed program looks
// for it, a desktop entry whose MIME types cover the accepted inputs, and no transcoder.

#include "TestSupport.h"

#include "AppIdentity.h"
#include "Dialogs.h"
#include "zul_menuctrl.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QIcon>
#include <QImageReader>
#include <QMimeDatabase>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

// Every slot reads the one install tree that initTestCase lays down in m_prefix, so the slots
// depend on that install succeeding. If initTestCase fails, QtTest runs none of the other slots.
class tst_install : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void filesGoToTheirFhsPlaces();
    void guideIsFoundInstalledAndInTheBuildTree();
    void installedProgramAnswersVersion();
    void desktopEntryCoversTheAcceptedTypes();
    void iconAndMetadataShareTheId();

private:
    // Maps a path relative to the install prefix into the temporary tree, so "bin/zorvi" becomes
    // "<prefix>/bin/zorvi".
    QString installed(const QString &relative) const { return m_prefix.filePath(relative); }

    // The install target. Being a QTemporaryDir, it is removed with the test object, so runs do
    // not see each other's installs.
    QTemporaryDir m_prefix;
};

void tst_install::initTestCase()
{
    QVERIFY(m_prefix.isValid());
    // cmake and the build directory come from the compile-time macros, so the build tree must
    // already exist when this runs.
    QProcess install;
    install.start(QStringLiteral(ZORVI_CMAKE),
                  {QStringLiteral("--install"),
                   QStringLiteral(ZORVI_BUILD_DIR),
                   QStringLiteral("--prefix"),
                   m_prefix.path()});
    // The install gets one minute; a timeout fails initTestCase.
    QVERIFY(install.waitForFinished(60000));
    // On a non-zero exit, cmake's standard error becomes the failure message.
    QVERIFY2(install.exitCode() == 0, install.readAllStandardError().constData());
}

void tst_install::filesGoToTheirFhsPlaces()
{
    QStringList files;
    // Both Files and System entries are listed, so special files are counted as well. The exact
    // comparison below then catches anything extra.
    QDirIterator it(m_prefix.path(), QDir::Files | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(m_prefix.path()).relativeFilePath(it.next()));
    // Sorting removes the iterator's order; the expected list is written already sorted.
    files.sort();
    const QString id = AppIdentity::DesktopId;
    // The comparison is exact, so an installed file that is added or missing fails here.
    QCOMPARE(files,
             QStringList(
                     {QStringLiteral("bin/zorvi"),
                      QStringLiteral("bin/zorvi-convert"),
                      QStringLiteral("share/applications/") + id + QStringLiteral(".desktop"),
                      QStringLiteral("share/doc/zorvi/guide.html"),
                      QStringLiteral("share/icons/hicolor/scalable/apps/") + id
                              + QStringLiteral(".svg"),
                      QStringLiteral("share/metainfo/") + id + QStringLiteral(".metainfo.xml")}));
    // Nothing else either: no bin/resources/ with a transcoder link in it.
    QVERIFY(!QFileInfo::exists(installed(QStringLiteral("bin/resources"))));
}

void tst_install::guideIsFoundInstalledAndInTheBuildTree()
{
    // From the installed bin folder the guide is found under share/doc. It is compared with a
    // canonical path, so guideBeside must return its result in canonical form.
    QCOMPARE(
            zul_menuctrl::guideBeside(installed(QStringLiteral("bin"))),
            QFileInfo(installed(QStringLiteral("share/doc/zorvi/guide.html"))).canonicalFilePath());
    // In the build tree the guide sits in resources/ beside the binaries.
    QCOMPARE(
            zul_menuctrl::guideBeside(QStringLiteral(ZORVI_BUILD_DIR)),
            QFileInfo(QStringLiteral(ZORVI_BUILD_DIR "/resources/guide.html")).canonicalFilePath());
    // From the prefix root, which has no guide beside it, the answer is an empty string.
    QCOMPARE(zul_menuctrl::guideBeside(m_prefix.path()), QString());
}

void tst_install::installedProgramAnswersVersion()
{
    QProcess program;
    // Runs the installed copy, not the build-tree one, so a binary that fails from its installed
    // place fails here.
    program.start(installed(QStringLiteral("bin/zorvi")), {QStringLiteral("--version")});
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.exitCode(), 0);
    // The output must be exactly "<Name> <Version>" and one newline.
    QCOMPARE(QString::fromLocal8Bit(program.readAllStandardOutput()),
             AppIdentity::Name + QLatin1Char(' ') + AppIdentity::Version + QLatin1Char('\n'));
}

// "Open With" lists the program for every type the Add dialog offers (where the desktop
// knows a MIME type for it).
void tst_install::desktopEntryCoversTheAcceptedTypes()
{
    // Read as INI only for the plain keys; the MimeType list is read by hand below.
    QSettings entry(installed(QStringLiteral("share/applications/") + AppIdentity::DesktopId
                              + QStringLiteral(".desktop")),
                    QSettings::IniFormat);
    entry.beginGroup(QStringLiteral("Desktop Entry"));
    // %F lets the desktop pass several files in one launch.
    QCOMPARE(entry.value(QStringLiteral("Exec")).toString(), QStringLiteral("zorvi %F"));
    QCOMPARE(entry.value(QStringLiteral("Icon")).toString(), AppIdentity::DesktopId);
    // To an INI reader ';' starts a comment: the list is read from its own line.
    QFile file(entry.fileName());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QStringList listed;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith("MimeType="))
            listed = QString::fromUtf8(line.mid(9)).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    }
    QVERIFY(!listed.isEmpty());

    const QMimeDatabase mimes;
    int known = 0;
    for (const QString &extension : Dialogs::acceptedExtensions()) {
        QStringList names;
        // Types are guessed from a dummy name "x.<extension>". text/ types are left out, and
        // aliases are kept, so the entry may list any one name of a type.
        for (const QMimeType &type : mimes.mimeTypesForFileName(QStringLiteral("x.") + extension)) {
            if (!type.name().startsWith(QLatin1String("text/")))
                names << type.name() << type.aliases();
        }
        // Extensions the MIME database does not know cannot be listed by type, so they are not
        // counted.
        if (names.isEmpty())
            continue;
        ++known;
        bool covered = false;
        for (const QString &name : names)
            covered = covered || listed.contains(name);
        QVERIFY2(covered, qPrintable(extension + QStringLiteral(": ") + names.join(u' ')));
    }
    // The MIME database is there: most types are known to it.
    QVERIFY2(known > 30, qPrintable(QString::number(known)));
}

void tst_install::iconAndMetadataShareTheId()
{
    QFile metadata(installed(QStringLiteral("share/metainfo/") + AppIdentity::DesktopId
                             + QStringLiteral(".metainfo.xml")));
    QVERIFY(metadata.open(QIODevice::ReadOnly));
    const QByteArray xml = metadata.readAll();
    const QByteArray id = AppIdentity::DesktopId.toUtf8();
    QVERIFY(xml.contains(QByteArray("<id>" + id + "</id>")));
    QVERIFY(xml.contains(QByteArray("<launchable type=\"desktop-id\">" + id + ".desktop<")));
    // The metadata's release must carry the same version that --version prints.
    QVERIFY(xml.contains(QByteArray("<release version=\"" + AppIdentity::Version.toUtf8() + '"')));

    if (!QImageReader::supportedImageFormats().contains("svg")) {
        // A non-empty CI variable turns the missing plugin into a failure rather than a skip.
        if (!qEnvironmentVariableIsEmpty("CI"))
            QFAIL("the SVG image plugin is required in CI");
        QSKIP("no SVG image plugin");
    }
    const QImage icon(installed(QStringLiteral("share/icons/hicolor/scalable/apps/"))
                      + AppIdentity::DesktopId + QStringLiteral(".svg"));
    // An SVG read without a requested size loads at its own declared size, which must be 128 by
    // 128.
    QCOMPARE(icon.size(), QSize(128, 128));
    // The icon the program uses for itself must give a non-null pixmap at 64 by 64.
    QVERIFY(!zul_menuctrl::applicationIcon().pixmap(64, 64).isNull());
}

QTEST_MAIN(tst_install)
#include "tst_install.moc"
