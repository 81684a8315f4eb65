// Output names from a pattern, and the folder an output goes to.

#include "OutputNaming.h"

#include <QSet>
#include <QtTest>

// Qt Test object for OutputNaming: pattern checks, filled names with counters for taken paths,
// shortening of long names, and the folder an output goes to; each _data slot feeds rows to the
// slot of the same name.
class OutputNamingTest : public QObject
{
    Q_OBJECT

private slots:
    void patternChecks_data();
    void patternChecks();
    void names_data();
    void names();
    void longNamesKeepWhatFollowsTheName();
    void folders_data();
    void folders();
};

// Each row pairs a pattern with a fragment the returned message must contain; an empty fragment
// means OutputNaming::problem must return no message at all.
void OutputNamingTest::patternChecks_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("problem"); // a part of the message; empty: accepted

    QTest::newRow("factory") << QStringLiteral("{name}{stamp}") << QString();
    QTest::newRow("name") << QStringLiteral("{name}") << QString();
    QTest::newRow("name-format") << QStringLiteral("{name}-{format}") << QString();
    QTest::newRow("all tokens and text")
            << QStringLiteral("{folder} - {name} ({format}){stamp}") << QString();
    QTest::newRow("literal only") << QStringLiteral("converted") << QString();
    QTest::newRow("folder and text") << QStringLiteral("{folder}_x") << QString();
    // A null pattern and a whitespace-only pattern are both expected to be reported as empty.
    QTest::newRow("empty") << QString() << QStringLiteral("is empty");
    QTest::newRow("blank") << QStringLiteral("   ") << QStringLiteral("is empty");
    // A slash is rejected even when every token around it is valid.
    QTest::newRow("slash") << QStringLiteral("{folder}/{name}") << QStringLiteral("\"/\"");
    QTest::newRow("unknown token")
            << QStringLiteral("{name}-{artist}") << QStringLiteral("\"{artist}\" is not a token");
    // Tokens are matched by exact case: "{Name}" is reported although "{name}" is accepted.
    QTest::newRow("wrong case") << QStringLiteral("{Name}") << QStringLiteral("\"{Name}\"");
    // A brace that is never closed is reported with the text from that brace to the end, here
    // "{sta".
    QTest::newRow("unclosed brace")
            << QStringLiteral("{name}{sta") << QStringLiteral("\"{sta\" is not a token");
    // "{folder}" alone is rejected, while "{folder}_x" and the plain literal "converted" pass, so
    // literal text beside or instead of the tokens is enough.
    QTest::newRow("only the folder")
            << QStringLiteral("{folder}") << QStringLiteral("can leave a name empty");
}

void OutputNamingTest::patternChecks()
{
    QFETCH(QString, pattern);
    QFETCH(QString, problem);

    // found is empty when the pattern is accepted; otherwise it holds the message, which is
    // matched only by substring so the rest of the wording may change.
    const std::optional<QString> found = OutputNaming::problem(pattern);
    if (problem.isEmpty()) {
        // value_or gives QVERIFY2 the unexpected message to print; the fallback empty text is only
        // used on the passing path.
        QVERIFY2(!found, qPrintable(found.value_or(QString())));
    } else {
        QVERIFY(found);
        QVERIFY2(found->contains(problem), qPrintable(*found));
    }
}

// The Fill set in names() is the same for every row, so only the pattern and the taken paths vary.
void OutputNamingTest::names_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("expected");

    QTest::newRow("factory") << QStringLiteral("{name}{stamp}") << QStringList{}
                             << QStringLiteral("/out/01 Track@2026-12-13-04-05-06.mp3");
    // The counter goes before the suffix and after the stamp: "_2" lands between "...-06" and
    // ".mp3".
    QTest::newRow("factory, taken")
            << QStringLiteral("{name}{stamp}")
            << QStringList{QStringLiteral("/out/01 Track@2026-12-13-04-05-06.mp3")}
            << QStringLiteral("/out/01 Track@2026-12-13-04-05-06_2.mp3");
    QTest::newRow("name") << QStringLiteral("{name}") << QStringList{}
                          << QStringLiteral("/out/01 Track.mp3");
    // Counting starts at _2 and moves past each taken path: the plain name and _2 are both taken,
    // so _3 is expected.
    QTest::newRow("name, taken twice") << QStringLiteral("{name}")
                                       << QStringList{QStringLiteral("/out/01 Track.mp3"),
                                                      QStringLiteral("/out/01 Track_2.mp3")}
                                       << QStringLiteral("/out/01 Track_3.mp3");
    // {format} is filled from the Fill, and the suffix argument is still added after it, giving
    // "-mp3.mp3".
    QTest::newRow("name-format") << QStringLiteral("{name}-{format}") << QStringList{}
                                 << QStringLiteral("/out/01 Track-mp3.mp3");
    QTest::newRow("folder first") << QStringLiteral("{folder} - {name}") << QStringList{}
                                  << QStringLiteral("/out/Album - 01 Track.mp3");
}

void OutputNamingTest::names()
{
    QFETCH(QString, pattern);
    QFETCH(QStringList, existing);
    QFETCH(QString, expected);

    // The taken paths sit in a QSet so the predicate handed to outputPath is a plain lookup of
    // full paths.
    const QSet<QString> taken(existing.cbegin(), existing.cend());
    // Fill is aggregate-initialised in the order name, stamp, format, folder, as the expected
    // "Album - 01 Track" shows.
    const OutputNaming::Fill fill{QStringLiteral("01 Track"),
                                  QStringLiteral("@2026-12-13-04-05-06"),
                                  QStringLiteral("mp3"),
                                  QStringLiteral("Album")};
    QCOMPARE(OutputNaming::outputPath(QStringLiteral("/out/"),
                                      pattern,
                                      fill,
                                      QStringLiteral("mp3"),
                                      [&](const QString &path) { return taken.contains(path); }),
             expected);
}

void OutputNamingTest::longNamesKeepWhatFollowsTheName()
{
    // A 300-character name: with the pattern text and the suffix the filename would not fit the
    // limit checked below, so the name part must be cut.
    const OutputNaming::Fill fill{QString(300, QLatin1Char('n')),
                                  QStringLiteral("@2026-12-13-04-05-06"),
                                  QStringLiteral("mp4"),
                                  QStringLiteral("Clips")};
    // Called without a taken-path predicate; the checks below expect no counter in the result.
    const QString path = OutputNaming::outputPath(QStringLiteral("/out/"),
                                                  QStringLiteral("{name} ({folder}){stamp}"),
                                                  fill,
                                                  QStringLiteral("mp4"));
    // mid(5) drops the five characters of "/out/" and leaves only the filename.
    const QString name = path.mid(5);
    // Only the name is shortened: the literal text, the folder, the stamp and the suffix after it
    // stay whole.
    QVERIFY(name.endsWith(QStringLiteral(" (Clips)@2026-12-13-04-05-06.mp4")));
    QVERIFY(name.startsWith(QStringLiteral("nnnn")));
    // Length is counted in UTF-8 bytes, and the reserve for a temporary name must fit within the
    // per-name limit as well.
    QVERIFY(name.toUtf8().size() + PathRules::TemporaryNameReserve <= PathRules::MaxNameBytes);
}

// Columns: the input file, the root it was added under (empty for a file added on its own),
// whether folders below the root are mirrored, and whether the output goes beside the input
// instead of under "/out".
void OutputNamingTest::folders_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("root");
    QTest::addColumn<bool>("keepFolders");
    QTest::addColumn<bool>("besideSource");
    QTest::addColumn<QString>("expected");

    QTest::newRow("flat") << QStringLiteral("/m/A/B/x.wav") << QStringLiteral("/m/A") << false
                          << false << QStringLiteral("/out/");
    // Mirroring starts at the root's own last component: root "/m/A" and input "/m/A/B/x.wav" give
    // "/out/A/B/".
    QTest::newRow("kept, two below") << QStringLiteral("/m/A/B/x.wav") << QStringLiteral("/m/A")
                                     << true << false << QStringLiteral("/out/A/B/");
    QTest::newRow("kept, at the root") << QStringLiteral("/m/A/y.wav") << QStringLiteral("/m/A")
                                       << true << false << QStringLiteral("/out/A/");
    // A trailing slash on the root gives the same shape of result as a root without one.
    QTest::newRow("kept, root with slash")
            << QStringLiteral("/m/A/B/C/x.wav") << QStringLiteral("/m/A/") << true << false
            << QStringLiteral("/out/A/B/C/");
    QTest::newRow("added one by one") << QStringLiteral("/m/A/B/x.wav") << QString() << true
                                      << false << QStringLiteral("/out/");
    // "/m/AB" begins with the text "/m/A" but is not inside that folder, so matching is by whole
    // path components and the flat folder is used.
    QTest::newRow("not below its root") << QStringLiteral("/m/AB/x.wav") << QStringLiteral("/m/A")
                                        << true << false << QStringLiteral("/out/");
    // besideSource takes precedence over keepFolders and "/out": the result is the input's own
    // folder with a trailing slash.
    QTest::newRow("beside the source") << QStringLiteral("/m/A/B/x.wav") << QStringLiteral("/m/A")
                                       << true << true << QStringLiteral("/m/A/B/");
}

void OutputNamingTest::folders()
{
    QFETCH(QString, input);
    QFETCH(QString, root);
    QFETCH(bool, keepFolders);
    QFETCH(bool, besideSource);
    QFETCH(QString, expected);

    // The output root is passed without a trailing slash, while every expected folder ends with
    // one.
    QCOMPARE(
            OutputNaming::folderFor(QStringLiteral("/out"), input, root, keepFolders, besideSource),
            expected);
}

QTEST_GUILESS_MAIN(OutputNamingTest)
#include "tst_outputnaming.moc"
