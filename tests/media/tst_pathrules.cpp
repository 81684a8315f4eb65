// Output names: a free name beside the ones already there or claimed, and names cut to a
// byte budget without splitting a character.

#include "PathRules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

// Checks PathRules::uniquePath, which adds _N before the suffix until the predicate reports a free
// path, and truncatedToUtf8, which cuts text to a UTF-8 byte budget on character boundaries.
class PathRulesTest : public QObject
{
    Q_OBJECT

private slots:
    void uniquePath_data();
    void uniquePath();
    void uniquePathNeverReturnsTaken();
    void truncatedToUtf8_data();
    void truncatedToUtf8();
};

// existing entries are created on disk in a fresh temporary folder, a trailing slash meaning a
// folder; claimed entries are known only to the predicate.
void PathRulesTest::uniquePath_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QStringList>("claimed");
    QTest::addColumn<QString>("expected");

    const QString name = QStringLiteral("clip@2026-12-05-14-05-09.mp4");
    QTest::newRow("free") << name << QStringList{} << QStringList{} << name;
    QTest::newRow("a file is there") << name << QStringList{name} << QStringList{}
                                     << QStringLiteral("clip@2026-12-05-14-05-09_2.mp4");
    QTest::newRow("it and _2 are there")
            << name << QStringList{name, QStringLiteral("clip@2026-12-05-14-05-09_2.mp4")}
            << QStringList{} << QStringLiteral("clip@2026-12-05-14-05-09_3.mp4");
    // A claimed path counts as taken just like a file on disk, so _2 is chosen although the folder
    // is empty.
    QTest::newRow("claimed by another run") << name << QStringList{} << QStringList{name}
                                            << QStringLiteral("clip@2026-12-05-14-05-09_2.mp4");
    QTest::newRow("there, and _2 claimed")
            << name << QStringList{name}
            << QStringList{QStringLiteral("clip@2026-12-05-14-05-09_2.mp4")}
            << QStringLiteral("clip@2026-12-05-14-05-09_3.mp4");
    // The requested name is asked about first: _2 existing on its own does not change the result.
    QTest::newRow("only _2 there")
            << name << QStringList{QStringLiteral("clip@2026-12-05-14-05-09_2.mp4")}
            << QStringList{} << name;
    QTest::newRow("no suffix") << QStringLiteral("clip") << QStringList{QStringLiteral("clip")}
                               << QStringList{} << QStringLiteral("clip_2");
    QTest::newRow("several dots") << QStringLiteral("my.clip@x.mpeg")
                                  << QStringList{QStringLiteral("my.clip@x.mpeg")} << QStringList{}
                                  << QStringLiteral("my.clip@x_2.mpeg");
    // A name that starts with a dot is treated as having no suffix, so the counter goes at the
    // end: ".clip_2".
    QTest::newRow("hidden name") << QStringLiteral(".clip") << QStringList{QStringLiteral(".clip")}
                                 << QStringList{} << QStringLiteral(".clip_2");
    // A folder under the name blocks it as a file would, since the predicate uses
    // QFileInfo::exists.
    QTest::newRow("a folder is there too")
            << name << QStringList{name + QLatin1Char('/')} << QStringList{}
            << QStringLiteral("clip@2026-12-05-14-05-09_2.mp4");
}

void PathRulesTest::uniquePath()
{
    QFETCH(QString, name);
    QFETCH(QStringList, existing);
    QFETCH(QStringList, claimed);
    QFETCH(QString, expected);

    // A dot in the folder's name must not be taken for the file's extension.
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/out.dir-XXXXXX"));
    QVERIFY(dir.isValid());
    for (const QString &file : std::as_const(existing)) {
        if (file.endsWith(QLatin1Char('/'))) {
            // chopped(1) drops the trailing slash that marks a folder before mkdir.
            QVERIFY(QDir(dir.path()).mkdir(file.chopped(1)));
        } else {
            // Opening for writing creates an empty file; no content is needed, only the name.
            QFile created(dir.filePath(file));
            QVERIFY(created.open(QIODevice::WriteOnly));
        }
    }
    QSet<QString> claimedPaths;
    for (const QString &file : std::as_const(claimed))
        claimedPaths.insert(dir.filePath(file));
    // uniquePath learns of files and claims only through this predicate.
    const PathRules::PathTaken taken = [&](const QString &path) {
        return QFileInfo::exists(path) || claimedPaths.contains(path);
    };

    // Both sides go through dir.filePath, so the whole path, with the dotted folder name, is
    // compared.
    QCOMPARE(PathRules::uniquePath(dir.filePath(name), taken), dir.filePath(expected));
    // Without a predicate nothing counts as taken.
    QCOMPARE(PathRules::uniquePath(dir.filePath(name), {}), dir.filePath(name));
}

// Checks the order of candidates and that the predicate is asked exactly once for each.
void PathRulesTest::uniquePathNeverReturnsTaken()
{
    // Every path up to _40 is taken, and so is every odd counter after it.
    QStringList asked;
    const PathRules::PathTaken taken = [&](const QString &path) {
        // Every question is recorded, so the count and the last entry show how many candidates
        // were tried.
        asked.append(path);
        const QRegularExpressionMatch match
                = QRegularExpression(QStringLiteral("_(\\d+)\\.avi$")).match(path);
        // Only the bare "/o/clip.avi" lacks "_N.avi"; it is reported taken.
        if (!match.hasMatch())
            return true;
        const int counter = match.captured(1).toInt();
        // Taken: the bare name, _2 through _40, and _41 as an odd counter; _42 is the first free
        // candidate.
        return counter <= 40 || counter % 2 == 1;
    };
    const QString result = PathRules::uniquePath(QStringLiteral("/o/clip.avi"), taken);
    QCOMPARE(result, QStringLiteral("/o/clip_42.avi"));
    QCOMPARE(asked.constLast(), result);
    // 42 questions: the bare name, then counters 2 through 42 once each, stopping at the first
    // free one.
    QCOMPARE(asked.size(), 42);
}

// maxBytes counts UTF-8 bytes: é takes two, 日 three, and the emoji four, being a surrogate pair in
// QString.
void PathRulesTest::truncatedToUtf8_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maxBytes");
    QTest::addColumn<QString>("expected");

    QTest::newRow("fits") << QStringLiteral("clip") << 4 << QStringLiteral("clip");
    QTest::newRow("ascii cut") << QStringLiteral("clip") << 2 << QStringLiteral("cl");
    // Two é need four bytes; at three only the first fits, and the second is dropped whole rather
    // than split.
    QTest::newRow("two-byte kept whole") << QStringLiteral("éé") << 3 << QStringLiteral("é");
    QTest::newRow("three-byte kept whole") << QStringLiteral("a日本") << 6 << QStringLiteral("a日");
    // "a" plus the four-byte emoji needs five bytes, so at four only "a" is left and the surrogate
    // pair stays together.
    QTest::newRow("four-byte never split")
            << QStringLiteral("a\U0001F600b") << 4 << QStringLiteral("a");
    QTest::newRow("four-byte fits")
            << QStringLiteral("a\U0001F600b") << 5 << QStringLiteral("a\U0001F600");
    // An empty string comes back when not even the first character fits, as with a budget of zero.
    QTest::newRow("nothing fits") << QStringLiteral("\U0001F600") << 3 << QString();
    QTest::newRow("zero") << QStringLiteral("abc") << 0 << QString();
}

void PathRulesTest::truncatedToUtf8()
{
    QFETCH(QString, text);
    QFETCH(int, maxBytes);
    QFETCH(QString, expected);
    const QString cut = PathRules::truncatedToUtf8(text, maxBytes);
    QCOMPARE(cut, expected);
    // Besides the exact text, every result must stay within the byte budget.
    QVERIFY(cut.toUtf8().size() <= maxBytes);
}

QTEST_GUILESS_MAIN(PathRulesTest)
#include "tst_pathrules.moc"
