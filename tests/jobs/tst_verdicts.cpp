// The words both programs use for how an entry ended, how a probe failed and how a pass went:
// one table each, so the window and zorvi-convert cannot drift apart.
#include "BatchProgress.h"
#include "EntryConversion.h"
#include "EntryVerdict.h"
#include "ProbeVerdict.h"

#include <QTest>

using Cause = EntryConversion::Cause;
using State = MediumFile::State;

// Makes EntryConversion::Result storable in a QVariant, which QTest needs before Result can be a
// data column in entry_data().
Q_DECLARE_METATYPE(EntryConversion::Result)

namespace {

// Builds a Result whose defaults describe a file that started, made progress and failed for its
// own sake. Most rows set only the status and reason, and "stopped before any progress" also
// clears hadProgress.
EntryConversion::Result result(State status,
                               Cause cause = Cause::File,
                               const QString &reason = {},
                               bool started = true,
                               bool hadProgress = true)
{
    EntryConversion::Result r;
    r.status = status;
    r.cause = cause;
    r.reason = reason;
    r.started = started;
    r.hadProgress = hadProgress;
    return r;
}

const QString path = QStringLiteral("/in/a.avi");
// The alert expected for any refused entry starts with this sentence built from path. Rows with a
// Folder or Transcoder cause expect the reason after it, separated by one space.
const QString refused = QStringLiteral("The file /in/a.avi can not be converted.");

} // namespace

class tst_Verdicts : public QObject
{
    Q_OBJECT

private slots:
    void entry_data();
    void entry();
    void probe_data();
    void probe();
    void summary_data();
    void summary();
    void runningLine_data();
    void runningLine();
};

// Each row gives a Result and everything EntryVerdict::of must derive from it: the shared word,
// whether the pass ends, the command-line reason and the window alert.
void tst_Verdicts::entry_data()
{
    QTest::addColumn<EntryConversion::Result>("result");
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("endsPass");
    QTest::addColumn<QString>("reason"); // the command line's
    QTest::addColumn<QString>("alert");  // the window's

    QTest::newRow("finished") << result(State::Finished) << QStringLiteral("finished") << false
                              << QString() << QString();
    // A reason from the transcoder passes to the command line unchanged, while the window gets
    // only the generic refusal without it.
    QTest::newRow("refused by the transcoder")
            << result(State::Unsupported, Cause::File, QStringLiteral("Invalid data"))
            << QStringLiteral("unsupported") << false << QStringLiteral("Invalid data") << refused;
    // With no reason given, the command line still gets a fixed phrase, so a refused file never
    // has an empty reason there.
    QTest::newRow("failed without a word")
            << result(State::Unsupported) << QStringLiteral("unsupported") << false
            << QStringLiteral("ffmpeg could not convert it") << refused;
    // The stop's own reason is dropped from both outputs, and a stop after progress raises no
    // alert.
    QTest::newRow("stopped after progress")
            << result(State::Stopped, Cause::File, QStringLiteral("Stopped by the user"))
            << QStringLiteral("stopped") << false << QString() << QString();
    // It may hide a file that could not be read at all.
    QTest::newRow("stopped before any progress")
            << result(State::Stopped, Cause::File, {}, true, false) << QStringLiteral("stopped")
            << false << QString() << refused;
    // Cause::Input turns the same Unsupported status into the word "skipped" instead of
    // "unsupported".
    QTest::newRow("input without a duration")
            << result(State::Unsupported, Cause::Input, QStringLiteral("no duration information"))
            << QStringLiteral("skipped") << false << QStringLiteral("no duration information")
            << refused;
    // Only a Folder or Transcoder cause makes the alert repeat the reason after the refusal
    // sentence.
    QTest::newRow("output folder gone")
            << result(State::Unsupported, Cause::Folder, QStringLiteral("The folder is gone"))
            << QStringLiteral("unsupported") << false << QStringLiteral("The folder is gone")
            << refused + QStringLiteral(" The folder is gone");
    // This is the only row whose verdict ends the pass. The entry never started (started and
    // hadProgress both false), and its word is "skipped", as for an unreadable input.
    QTest::newRow("transcoder missing")
            << result(State::Unsupported,
                      Cause::Transcoder,
                      QStringLiteral("The transcoder could not be started"),
                      false,
                      false)
            << QStringLiteral("skipped") << true
            << QStringLiteral("The transcoder could not be started")
            << refused + QStringLiteral(" The transcoder could not be started");
}

// The skipped flag is checked against the word, so a verdict cannot say "skipped" while its flag
// says otherwise, or the reverse.
void tst_Verdicts::entry()
{
    QFETCH(EntryConversion::Result, result);
    QFETCH(QString, word);
    QFETCH(bool, endsPass);
    QFETCH(QString, reason);
    QFETCH(QString, alert);

    const EntryVerdict verdict = EntryVerdict::of(result, path);
    QCOMPARE(verdict.status, result.status);
    QCOMPARE(verdict.word(), word);
    QCOMPARE(verdict.skipped, word == QLatin1String("skipped"));
    QCOMPARE(verdict.endsPass, endsPass);
    QCOMPARE(verdict.reason, reason);
    QCOMPARE(verdict.alert, alert);
}

// The problem travels as an int column and is cast back to ProbeVerdict::Problem in probe().
void tst_Verdicts::probe_data()
{
    QTest::addColumn<int>("problem");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<int>("limitMs");
    QTest::addColumn<QString>("words");

    // The limit is given in milliseconds and shown in seconds: 10000 gives "10 s" and 2500 gives
    // "2.5 s", with no trailing zeros.
    QTest::newRow("no answer") << int(ProbeVerdict::Problem::NoAnswer) << QString() << 10000
                               << QStringLiteral("no answer from ffmpeg within 10 s");
    QTest::newRow("no answer, shorter limit")
            << int(ProbeVerdict::Problem::NoAnswer) << QString() << 2500
            << QStringLiteral("no answer from ffmpeg within 2.5 s");
    QTest::newRow("no duration") << int(ProbeVerdict::Problem::NoDuration) << QString() << 10000
                                 << QStringLiteral("no duration information");
    // A detail from ffmpeg is used word for word, and a fixed phrase is used only when the detail
    // is empty.
    QTest::newRow("unreadable, said why")
            << int(ProbeVerdict::Problem::Unreadable)
            << QStringLiteral("Invalid data found when processing input") << 10000
            << QStringLiteral("Invalid data found when processing input");
    QTest::newRow("unreadable, silent") << int(ProbeVerdict::Problem::Unreadable) << QString()
                                        << 10000 << QStringLiteral("ffmpeg could not read it");
}

void tst_Verdicts::probe()
{
    QFETCH(int, problem);
    QFETCH(QString, detail);
    QFETCH(int, limitMs);
    QFETCH(QString, words);
    QCOMPARE(ProbeVerdict::reason(static_cast<ProbeVerdict::Problem>(problem),
                                  detail,
                                  std::chrono::milliseconds(limitMs)),
             words);
}

void tst_Verdicts::summary_data()
{
    // How each entry ended: f finished, u unsupported, k skipped, s stopped, - never reached.
    QTest::addColumn<QString>("ends");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("commandLine");

    // When every entry finished, the window and the command line word the summary the same way.
    QTest::newRow("all finished") << QStringLiteral("fff")
                                  << QStringLiteral("3 files: 3 finished in 01:05")
                                  << QStringLiteral("3 files: 3 finished in 01:05");
    // A count of one takes the singular "file".
    QTest::newRow("one file") << QStringLiteral("f")
                              << QStringLiteral("1 file: 1 finished in 01:05")
                              << QStringLiteral("1 file: 1 finished in 01:05");
    // The window leaves out a count of zero finished files, but the command line always names it:
    // "0 finished".
    QTest::newRow("none finished")
            << QStringLiteral("uk") << QStringLiteral("2 files: 1 unsupported, 1 skipped in 01:05")
            << QStringLiteral("2 files: 0 finished, 1 unsupported, 1 skipped in 01:05");
    // The command line gives every file its line; one it gave up waiting for was stopped.
    QTest::newRow("a stop") << QStringLiteral(
            "fs--") << QStringLiteral("4 files: 1 finished, 1 stopped, 2 not converted in 01:05")
                            << QStringLiteral("4 files: 1 finished, 3 stopped in 01:05");
}

// Replays each character of ends through BatchProgress: start, then end with a status and skip
// flag. Rows marked '-' are never touched.
void tst_Verdicts::summary()
{
    QFETCH(QString, ends);
    QFETCH(QString, window);
    QFETCH(QString, commandLine);

    BatchProgress progress;
    // Each entry gets weight 10.0. The pass begins at 1000 and ends at 66000, and that difference
    // of 65000 is what both summaries show as 01:05.
    progress.begin(QList<double>(ends.size(), 10.0), 1000);
    for (int row = 0; row < ends.size(); ++row) {
        const QChar end = ends.at(row);
        if (end == QLatin1Char('-'))
            continue;
        progress.entryStarted(row, 1000);
        // 'u' and 'k' both end as Unsupported. Only the skip flag given to entryEnded tells them
        // apart.
        const State status = end == QLatin1Char('f')   ? State::Finished
                             : end == QLatin1Char('s') ? State::Stopped
                                                       : State::Unsupported;
        progress.entryEnded(row, status, 2000, end == QLatin1Char('k'));
    }
    progress.end(66000);
    QCOMPARE(progress.summaryText(), window);
    QCOMPARE(progress.summaryText(BatchProgress::CommandLineWording), commandLine);
    // Only entries that were ended are counted: "fs--" has four entries, two of them '-', so the
    // count is 2.
    QCOMPARE(progress.endedCount(), static_cast<int>(ends.size() - ends.count(QLatin1Char('-'))));
}

void tst_Verdicts::runningLine_data()
{
    // Per entry: '-' not started, 'r' running, 'f' finished.
    QTest::addColumn<QString>("entries");
    QTest::addColumn<QString>("line");

    // One running entry after one finished one gives its 1-based position.
    QTest::newRow("one running") << QStringLiteral("fr-----") << QStringLiteral("File 2 of 7");
    // Two running entries are shown as a range from the first to the last.
    QTest::newRow("two running") << QStringLiteral("frr----")
                                 << QStringLiteral("Files 2\u20133 of 7");
    // The range runs from the lowest to the highest running entry. Here entries 2 and 4 run with 3
    // finished between them, and the line still reads 2 to 4.
    QTest::newRow("one ended between")
            << QStringLiteral("frfr---") << QStringLiteral("Files 2\u20134 of 7");
    // With nothing running and two entries ended, the line still names a single file, 2, rather
    // than a range.
    QTest::newRow("between two entries")
            << QStringLiteral("ff-----") << QStringLiteral("File 2 of 7");
}

// Entries marked 'r' are only started, while those marked 'f' are started and ended. All times are
// 0, since only the position part of the line is compared.
void tst_Verdicts::runningLine()
{
    QFETCH(QString, entries);
    QFETCH(QString, line);

    BatchProgress progress;
    progress.begin(QList<double>(entries.size(), 10.0), 0);
    for (int row = 0; row < entries.size(); ++row) {
        if (entries.at(row) == QLatin1Char('-'))
            continue;
        progress.entryStarted(row, 0);
        if (entries.at(row) == QLatin1Char('f'))
            progress.entryEnded(row, State::Finished, 0);
    }
    const QString text = progress.runningText(0);
    // Only the prefix up to the " · " separator is checked. The rest of the running text is not,
    // and the full text is printed if the check fails.
    QVERIFY2(text.startsWith(line + QStringLiteral(" \u00b7 ")), qPrintable(text));
}

// Runs the tests under a console application, with no GUI.
QTEST_GUILESS_MAIN(tst_Verdicts)
#include "tst_verdicts.moc"
