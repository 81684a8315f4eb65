// Names that are not valid UTF-8: found where they come in, shown replaced, and converted by
// the real ffmpeg from the very file that carries them.

#include "RawPath.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

// All slots share one file whose name holds a byte that is not valid UTF-8; initTestCase creates
// it before any slot runs and cleanupTestCase unlinks it after the last.
class RawPathTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // QTemporaryDir's removal lists the folder with QDir, which leaves the file out.
    void cleanupTestCase() { ::unlink(m_raw.constData()); }
    void whatQtDoesWithTheName();
    void foundInListingsAndDrops();
    void convertedFromTheFileItself();
    void validNamesPassUnchanged();

private:
    // Holds the file for the whole run; the object lives as long as the test object.
    QTemporaryDir m_folder;
    // Full path of the file as bytes, the only form in which the test can name it.
    QByteArray m_raw; // ".../caf\xe9.wav"
};

void RawPathTest::initTestCase()
{
    QVERIFY(m_folder.isValid());
    // encodeName gives the folder path in file-system bytes, and the escaped byte is appended
    // after them.
    m_raw = QFile::encodeName(m_folder.path()) + QByteArrayLiteral("/caf\xe9.wav");
    // QString cannot name the file, so it is made from its bytes.
    const int fd = ::open(m_raw.constData(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    // POSIX open with O_CREAT makes an empty file straight from the byte path; only the name
    // matters here.
    QVERIFY(fd >= 0);
    ::close(fd);
}

// Why the bytes are kept: each of Qt's ways to the name loses them.
void RawPathTest::whatQtDoesWithTheName()
{
    // Decoding puts U+FFFD in place of the invalid byte; that QString neither encodes back to the
    // same bytes nor names an existing file.
    const QString decoded = QFile::decodeName(m_raw);
    QVERIFY(decoded.endsWith(QStringLiteral("caf\uFFFD.wav")));
    QVERIFY(QFile::encodeName(decoded) != m_raw);
    QVERIFY(!QFileInfo::exists(decoded));
    // QDir's listing leaves the file out, so an empty list is expected although the file exists.
    QVERIFY(QDir(m_folder.path()).entryList(QDir::Files).isEmpty());
    // A file URL with the byte percent-encoded, as a drop would bring it; toLocalFile from it
    // still does not reach the file.
    const QUrl dropped = QUrl::fromEncoded(
            QByteArrayLiteral("file://") + QFile::encodeName(m_folder.path()).toPercentEncoding("/")
            + QByteArrayLiteral("/caf%E9.wav"));
    QVERIFY(!QFileInfo::exists(dropped.toLocalFile()));
    // This byte path is expected to fail the UTF-8 check that separates such names from valid
    // ones.
    QVERIFY(!RawPath::isValidUtf8(m_raw));
}

void RawPathTest::foundInListingsAndDrops()
{
    // filesIn lists the folder from its bytes and does find the file, unlike QDir above.
    QCOMPARE(RawPath::filesIn(QFile::encodeName(m_folder.path())), QList<QByteArray>{m_raw});
    const QUrl dropped = QUrl::fromEncoded(
            QByteArrayLiteral("file://") + QFile::encodeName(m_folder.path()).toPercentEncoding("/")
            + QByteArrayLiteral("/caf%E9.wav"));
    // fromUrl gives back the exact bytes from the percent-encoded URL.
    QCOMPARE(RawPath::fromUrl(dropped), m_raw);
    // A URL that is not a local file gives an empty result.
    QVERIFY(RawPath::fromUrl(QUrl(QStringLiteral("https://example.org/a.wav"))).isEmpty());
    // displayName is for showing the name: the invalid byte appears as the replacement character.
    QCOMPARE(QFileInfo(RawPath::displayName(m_raw)).fileName(), QStringLiteral("caf\uFFFD.wav"));
}

void RawPathTest::convertedFromTheFileItself()
{
    ZORVI_REQUIRE_FFMPEG();
    // A real WAV under a clean name, then given the Latin-1 one.
    const QString clean = m_folder.filePath(QStringLiteral("clean.wav"));
    QString errors;
    QVERIFY2(TestSupport::runFfmpeg({QStringLiteral("-f"),
                                     QStringLiteral("lavfi"),
                                     QStringLiteral("-i"),
                                     QStringLiteral("sine=frequency=440:duration=0.5"),
                                     QStringLiteral("-y"),
                                     clean},
                                    &errors),
             qPrintable(errors));
    // The rename goes through the byte path so the real WAV ends up under the invalid name.
    QCOMPARE(::rename(QFile::encodeName(clean).constData(), m_raw.constData()), 0);

    RawPath::OpenableNames names;
    // openable returns a QString path, valid UTF-8 and shown with the replacement character,
    // through which ffmpeg reads the real file.
    const QString openable = names.openable(m_raw);
    QVERIFY(!openable.isEmpty());
    QCOMPARE(QFileInfo(openable).fileName(), QStringLiteral("caf\uFFFD.wav"));
    QVERIFY(RawPath::isValidUtf8(QFile::encodeName(openable)));
    // The output name uses the replacement character, which is valid UTF-8, so QString can name
    // it.
    const QString output = m_folder.filePath(QStringLiteral("caf\uFFFD.mp3"));
    QVERIFY2(TestSupport::runFfmpeg({QStringLiteral("-i"), openable, QStringLiteral("-y"), output},
                                    &errors),
             qPrintable(errors));

    QProcess probe;
    probe.start(TestSupport::realFfprobe(),
                {QStringLiteral("-v"),
                 QStringLiteral("error"),
                 QStringLiteral("-show_entries"),
                 QStringLiteral("stream=codec_name:format=duration"),
                 QStringLiteral("-of"),
                 QStringLiteral("default=nw=1"),
                 output});
    // Waits up to 30 seconds; ffprobe prints the codec and the duration as key=value lines.
    QVERIFY(probe.waitForFinished(30000));
    const QString probed = QString::fromUtf8(probe.readAllStandardOutput());
    QVERIFY2(probed.contains(QStringLiteral("codec_name=mp3")), qPrintable(probed));
    // The duration is the text after "duration="; it must be within 0.1 s of the half-second tone
    // made above.
    const double duration = probed.section(QStringLiteral("duration="), 1).trimmed().toDouble();
    QVERIFY2(qAbs(duration - 0.5) < 0.1, qPrintable(probed));
}

void RawPathTest::validNamesPassUnchanged()
{
    RawPath::OpenableNames names;
    const QString path = m_folder.filePath(QStringLiteral("café.wav"));
    // A name that is valid UTF-8 is returned as the same path.
    QCOMPARE(names.openable(QFile::encodeName(path)), path);
}

QTEST_GUILESS_MAIN(RawPathTest)
#include "tst_rawpath.moc"
