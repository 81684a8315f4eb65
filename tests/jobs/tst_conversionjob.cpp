// The argument list ffmpeg is launched with, for every target format, channel count, frame
// size and the odd frame rates. The expected lists in LaunchedLists.h were captured from the
// launch path as it stood before conversions became typed values, so any change in
// what ffmpeg is handed shows up here as a changed line.
#include "ArgumentList.h"
#include "ConverterDatabase.h"
#include "FormatTable.h"
#include "LaunchedLists.h"
#include "MediumFile.h"
#include "Preferences.h"
#include "TestSupport.h"
#include "Transcoder.h"

#include <QtTest>

#include <memory>

namespace {

// Fixed time handed to the argument builder, so the stamp after '@' in every expected output name
// is the same on every run.
const QDateTime Moment(QDate(2026, 12, 5), QTime(14, 5, 9));
// Only the base name "my clip" reaches the expected lists, as the start of each output file name;
// its space checks that the path stays one argument.
const QString Input = QStringLiteral("/in/my clip.avi");
// The trailing '/' matters: expected output paths are this folder followed directly by the file
// name.
const QString Folder = QStringLiteral("/out/zorvi tests/");

// The name is the key into the expected lists and also the test row's name, so it must be unique
// and spelled exactly as in LaunchedLists.
struct Case
{
    QString name;
    ControlValues controls;
};

// Baseline controls for one format. The video fields are set only for video formats, so audio-only
// formats keep the ControlValues defaults there.
ControlValues controlsFor(const FormatTable::Format &format)
{
    ControlValues controls;
    controls.formatTitle = format.title;
    controls.outputFolder = Folder;
    controls.audioBitRate = QStringLiteral("192");
    controls.sampleRate = QStringLiteral("44100");
    controls.channelTitle = QStringLiteral("2(Stereo)");
    if (format.isVideo()) {
        controls.videoBitRate = QStringLiteral("1500");
        controls.frameRate = QStringLiteral("25");
        controls.frameSize = QStringLiteral("320*240");
    }
    return controls;
}

// Per format in FormatTable order: three channel titles, times two sizes for video formats. That
// gives 6 names per video format and 3 per audio-only one, followed by 12 frame-rate cases and 3
// edge cases. The expected lists hold 66 lines, so this must also yield 66.
QList<Case> cases()
{
    QList<Case> list;
    const QStringList channels{
            QStringLiteral("1(Mono)"), QStringLiteral("2(Stereo)"), QStringLiteral("5.1(Dolby)")};
    // One size from the size table, one typed by the user.
    const QStringList sizes{QStringLiteral("640*480"), QStringLiteral("720*576")};
    for (const FormatTable::Format &format : FormatTable::formats()) {
        for (const QString &channel : channels) {
            // A fresh copy for each channel. Inside the size loop, frameSize is overwritten and
            // each append takes the value as it stands, so the rows do not share state.
            ControlValues controls = controlsFor(format);
            controls.channelTitle = channel;
            // Audio-only formats get a two-part name with no size, and no size loop.
            if (!format.isVideo()) {
                list.append({format.suffix + QLatin1Char('/') + channel, controls});
                continue;
            }
            for (const QString &size : sizes) {
                controls.frameSize = size;
                list.append({format.suffix + QLatin1Char('/') + channel + QLatin1Char('/') + size,
                             controls});
            }
        }
    }
    // Frame rates ffmpeg wants as fractions, and those it takes as they are.
    const QStringList rates{QStringLiteral("15"),
                            QStringLiteral("20"),
                            QStringLiteral("23.97"),
                            QStringLiteral("23.976"),
                            QStringLiteral("29.97"),
                            QStringLiteral("30")};
    // bySuffix is dereferenced without a check, so both suffixes must exist in FormatTable.
    for (const QString &suffix : {QStringLiteral("mp4"), QStringLiteral("mpeg")}) {
        for (const QString &rate : rates) {
            ControlValues controls = controlsFor(*FormatTable::bySuffix(suffix));
            controls.frameRate = rate;
            list.append({suffix + QStringLiteral("/fps ") + rate, controls});
        }
    }
    // The other ends of the bit rate and sample rate tables, and a typed size with text behind it.
    ControlValues low = controlsFor(*FormatTable::bySuffix(QStringLiteral("avi")));
    // These rates, with the sample rate and video bit rate below, give "-b:a 48k -ar 22050 -b:v
    // 512k" in the expected line.
    low.audioBitRate = QStringLiteral("48");
    low.sampleRate = QStringLiteral("22050");
    low.videoBitRate = QStringLiteral("512");
    list.append({QStringLiteral("avi/lowest rates"), low});
    ControlValues high = controlsFor(*FormatTable::bySuffix(QStringLiteral("aac")));
    high.audioBitRate = QStringLiteral("320");
    high.sampleRate = QStringLiteral("48000");
    list.append({QStringLiteral("aac/highest rates"), high});
    ControlValues typed = controlsFor(*FormatTable::bySuffix(QStringLiteral("3gp")));
    // The expected line has "-s 640x360", so the text after the digits is dropped rather than
    // passed on.
    typed.frameSize = QStringLiteral("640*360abc");
    list.append({QStringLiteral("3gp/typed size with text behind"), typed});
    return list;
}

// name \t argument \t argument ...
QMap<QString, QStringList> readGolden()
{
    // QMap::insert replaces an entry with a repeated name. A duplicate line would therefore shrink
    // the map and fail the size comparison in launchedList_data.
    QMap<QString, QStringList> golden;
    for (const QByteArray &line : QByteArray(LaunchedLists).split('\n')) {
        if (line.isEmpty())
            continue;
        QStringList fields = QString::fromUtf8(line).split(QLatin1Char('\t'));
        const QString name = fields.takeFirst();
        golden.insert(name, fields);
    }
    return golden;
}

} // namespace

class ConversionJobTest : public QObject
{
    Q_OBJECT

private slots:
    // Each test row gets a fresh isolated home, then preferences, then a database built on those
    // preferences.
    void init()
    {
        m_home = std::make_unique<IsolatedHome>();
        m_store = std::make_unique<Preferences>();
        m_database = std::make_unique<ConverterDatabase>(*m_store);
    }
    // The objects are released in reverse order, because m_database was constructed from *m_store.
    void cleanup()
    {
        m_database.reset();
        m_store.reset();
        m_home.reset();
    }

    void launchedList_data();
    void launchedList();

private:
    QStringList launched(const ControlValues &controls) const;

    std::unique_ptr<IsolatedHome> m_home;
    std::unique_ptr<Preferences> m_store;
    std::unique_ptr<ConverterDatabase> m_database;
};

// The entry is given only its path through fillName. The fixed Moment makes the output name
// deterministic, and only the job from the build result is turned into launch arguments.
QStringList ConversionJobTest::launched(const ControlValues &controls) const
{
    MediumFile entry;
    entry.fillName(Input);
    const ArgumentList::Build build = ArgumentList::build(entry, controls, *m_database, Moment);
    return Transcoder::launchArguments(build.job);
}

void ConversionJobTest::launchedList_data()
{
    QTest::addColumn<ControlValues>("controls");
    QTest::addColumn<QStringList>("expected");

    const QMap<QString, QStringList> golden = readGolden();
    const QList<Case> all = cases();
    // Checks both directions together with the lookup below: equal counts plus every case name
    // present means no expected line is left untested.
    QCOMPARE(golden.size(), all.size());
    for (const Case &c : all) {
        // QVERIFY2 prints the missing case name, so a renamed or newly added case shows which line
        // it lacks.
        QVERIFY2(golden.contains(c.name), qPrintable(c.name));
        QTest::newRow(qPrintable(c.name)) << c.controls << golden.value(c.name);
    }
}

void ConversionJobTest::launchedList()
{
    QFETCH(ControlValues, controls);
    QFETCH(QStringList, expected);
    // The whole list is compared, so a change in order, spelling or count of any argument fails
    // the row.
    QCOMPARE(launched(controls), expected);
}

QTEST_GUILESS_MAIN(ConversionJobTest)
#include "tst_conversionjob.moc"
