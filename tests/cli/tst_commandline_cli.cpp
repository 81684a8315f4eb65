// zorvi-convert's command line in its three steps (declaring, reading, checking), tested
// without starting the program: argument lists in, a request or a usage error out.
#include "CommandLine.h"
#include "ConverterDatabase.h"
#include "FormatTable.h"
#include "Preferences.h"
#include "RefusalRules.h"
#include "StoredControls.h"
#include "TestSupport.h"

#include <QCommandLineParser>
#include <QDir>
#include <QTest>
#include <QThread>

namespace {

// Put first in each argument list as argv[0], ahead of the options under test.
const QString program = QStringLiteral("zorvi-convert");

QString titleOf(const QString &suffix)
{
    // Dereferences the lookup without a check, so rows may only use suffixes that FormatTable
    // knows.
    return FormatTable::bySuffix(suffix)->title;
}

// A reading written as "field=value" lines, one per option given, in a fixed order: a table
// row names what it expects without a column per field.
QStringList describe(const CommandLine::Given &given)
{
    // Lines follow the field order below, not the order of the arguments. So "--format=MKV --size
    // s --audio-bitrate 100" describes as format, audio-bitrate, size, and all lists come before
    // all files.
    QStringList lines;
    const auto add = [&](const char *name, const std::optional<QString> &value) {
        if (value)
            lines.append(QLatin1String(name) + QLatin1Char('=') + *value);
    };
    // Flags given appear as a bare name; flags not given leave no line.
    const auto flag = [&](const char *name, bool value) {
        if (value)
            lines.append(QLatin1String(name));
    };
    flag("help", given.help);
    flag("version", given.version);
    add("format", given.format);
    add("channels", given.channels);
    add("audio-bitrate", given.audioBitRate);
    add("sample-rate", given.sampleRate);
    add("video-bitrate", given.videoBitRate);
    add("frame-rate", given.frameRate);
    add("size", given.size);
    add("output", given.output);
    add("jobs", given.jobs);
    flag("json", given.json);
    for (const QString &list : given.lists)
        lines.append(QStringLiteral("list=") + list);
    flag("force", given.force);
    add("ffmpeg", given.transcoder);
    for (const QString &file : given.files)
        lines.append(QStringLiteral("file=") + file);
    return lines;
}

// The inverse of describe(), for rows that hand the checking step a reading directly.
CommandLine::Given givenFrom(const QStringList &lines)
{
    CommandLine::Given given;
    for (const QString &line : lines) {
        // The line is split at its first '='. A line without one becomes a name with an empty
        // value.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        const QString name = line.left(equals);
        const QString value = equals < 0 ? QString() : line.mid(equals + 1);
        // The table points into this reading's fields; it is rebuilt for each line, which is cheap
        // for ten entries.
        const std::pair<const char *, std::optional<QString> *> texts[]
                = {{"format", &given.format},
                   {"channels", &given.channels},
                   {"audio-bitrate", &given.audioBitRate},
                   {"sample-rate", &given.sampleRate},
                   {"video-bitrate", &given.videoBitRate},
                   {"frame-rate", &given.frameRate},
                   {"size", &given.size},
                   {"output", &given.output},
                   {"jobs", &given.jobs},
                   {"ffmpeg", &given.transcoder}};
        bool known = false;
        for (const auto &[key, field] : texts) {
            if (name == QLatin1String(key)) {
                *field = value;
                known = true;
            }
        }
        // "file" and "list" append in row order. "json" and "force" set their flag whatever
        // follows them.
        if (name == QLatin1String("file"))
            given.files.append(value);
        else if (name == QLatin1String("list"))
            given.lists.append(value);
        else if (name == QLatin1String("json"))
            given.json = true;
        else if (name == QLatin1String("force"))
            given.force = true;
        else if (!known)
            qFatal("no such field in a test row: %s", qPrintable(name));
    }
    return given;
}

} // namespace

// Each test gets a fresh isolated home, temporary folder, store and database from init(), and
// cleanup() tears them down.
class tst_CommandLineCli : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void declaredOptions();
    void read_data();
    void read();
    void usageErrors_data();
    void usageErrors();
    void requests_data();
    void requests();
    void refusedUnlessForced();
    void sizePastTheEncodersLimit();
    void readList_data();
    void readList();
    void listsJoinTheFiles();
    void parseAnswers_data();
    void parseAnswers();

private:
    // Made first in init() and dropped last in cleanup(), so it outlives the store and database
    // built while it is in place.
    std::unique_ptr<IsolatedHome> m_home;
    std::unique_ptr<QTemporaryDir> m_dir;
    // The store the database is built over; setting a preference here is how a row stands in for
    // what the user saved before.
    std::unique_ptr<Preferences> m_store;
    // Built over *m_store and reset before it in cleanup(), so the store it was built over
    // outlives it.
    std::unique_ptr<ConverterDatabase> m_database;
};

void tst_CommandLineCli::init()
{
    m_home = std::make_unique<IsolatedHome>();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // What zorvi-convert itself builds: its own store over the user's file, and a database
    // that leaves the default output folder alone.
    m_store = std::make_unique<Preferences>(Preferences::defaultFileName());
    m_database = std::make_unique<ConverterDatabase>(
            *m_store, ConverterDatabase::DefaultFolder::LeaveFolderAlone);
}

void tst_CommandLineCli::cleanup()
{
    m_database.reset();
    m_store.reset();
    m_dir.reset();
    m_home.reset();
}

void tst_CommandLineCli::declaredOptions()
{
    // Options reads the database's tables, so the value lists below come from the same database
    // that checking uses.
    const CommandLine::Options options(*m_database);
    QCommandLineParser parser;
    options.declareIn(parser);
    const QString help = parser.helpText();

    // Every option under its names, each value list taken from the tables the checking step
    // accepts, so that --help never names a value that is then refused.
    const QList<QCommandLineOption> all = options.all();
    // The count changes whenever an option is added or removed, so this must be updated with it.
    QCOMPARE(all.size(), 20); // with the five of folders, names, skipping and the trash
    QStringList names;
    for (const QCommandLineOption &option : all) {
        names += option.names();
        for (const QString &name : option.names()) {
            // Single-letter names are written with one dash and the rest with two, so "j" is
            // looked for as "-j" and "jobs" as "--jobs".
            const QString written
                    = (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
            QVERIFY2(help.contains(written), qPrintable(written));
        }
    }
    // removeDuplicates() returns how many entries it removed; 0 means no two options share a name.
    QCOMPARE(names.removeDuplicates(), 0);
    // (--help wraps long lines, so the lists are read from the descriptions.)
    QCOMPARE(options.audioBitRate.description(),
             QStringLiteral("Audio bit rate in kb/s: ")
                     + m_database->abr().join(QStringLiteral(", ")) + QLatin1Char('.'));
    QCOMPARE(options.sampleRate.description(),
             QStringLiteral("Sample rate in Hz: ") + m_database->asr().join(QStringLiteral(", "))
                     + QLatin1Char('.'));
    QCOMPARE(options.videoBitRate.description(),
             QStringLiteral("Video bit rate in kb/s: ")
                     + m_database->vbr().join(QStringLiteral(", ")) + QLatin1Char('.'));
    QCOMPARE(options.frameRate.description(),
             QStringLiteral("Frames per second: ") + m_database->fps().join(QStringLiteral(", "))
                     + QLatin1Char('.'));
    // The channel counts are fixed text, not taken from a table.
    QCOMPARE(options.channels.description(), QStringLiteral("Audio channels: 1, 2, 5.1."));
    QStringList suffixes;
    // Suffixes are taken in the table's order; the description must list them in that same order.
    for (const FormatTable::Format &format : FormatTable::formats())
        suffixes.append(format.suffix);
    QCOMPARE(options.format.description(),
             QStringLiteral("Target format: ") + suffixes.join(QStringLiteral(", "))
                     + QLatin1Char('.'));
    // The positional files argument must show in the usage line.
    QVERIFY(help.contains(QStringLiteral("[files...]")));
    // Only --from-file may repeat; options that take a value say so.
    QVERIFY(options.fromFile.valueName() == QLatin1String("list"));
    // Flags take no value, so they have no value name.
    QVERIFY(options.json.valueName().isEmpty());
    QVERIFY(options.force.valueName().isEmpty());
}

void tst_CommandLineCli::read_data()
{
    QTest::addColumn<QStringList>("arguments");
    // Both this column and the error are compared exactly.
    QTest::addColumn<QStringList>("given"); // as describe() writes it
    QTest::addColumn<QString>("error");     // the whole error, when the reading fails

    QTest::newRow("nothing") << QStringList{} << QStringList{} << QString();
    // Reading keeps every value as typed: case, spaces, a minus sign and a non-number for -j all
    // pass. Refusing them is left to the checking step.
    QTest::newRow("texts as typed, unchecked") << QStringList{QStringLiteral("--format=MKV"),
                                                              QStringLiteral("--size"),
                                                              QStringLiteral(" -320*240 "),
                                                              QStringLiteral("--audio-bitrate"),
                                                              QStringLiteral("100"),
                                                              QStringLiteral("-j"),
                                                              QStringLiteral("x"),
                                                              QStringLiteral("a.wav")}
                                               << QStringList{QStringLiteral("format=MKV"),
                                                              QStringLiteral("audio-bitrate=100"),
                                                              QStringLiteral("size= -320*240 "),
                                                              QStringLiteral("jobs=x"),
                                                              QStringLiteral("file=a.wav")}
                                               << QString();
    // -o is read into the output field; --ffmpeg is read into the transcoder field, which
    // describe() writes as "ffmpeg".
    QTest::newRow("every option") << QStringList{QStringLiteral("--channels"),
                                                 QStringLiteral("2"),
                                                 QStringLiteral("--sample-rate"),
                                                 QStringLiteral("44100"),
                                                 QStringLiteral("--video-bitrate"),
                                                 QStringLiteral("800"),
                                                 QStringLiteral("--frame-rate"),
                                                 QStringLiteral("25"),
                                                 QStringLiteral("-o"),
                                                 QStringLiteral("out"),
                                                 QStringLiteral("--json"),
                                                 QStringLiteral("--force"),
                                                 QStringLiteral("--ffmpeg"),
                                                 QStringLiteral("/bin/ff")}
                                  << QStringList{QStringLiteral("channels=2"),
                                                 QStringLiteral("sample-rate=44100"),
                                                 QStringLiteral("video-bitrate=800"),
                                                 QStringLiteral("frame-rate=25"),
                                                 QStringLiteral("output=out"),
                                                 QStringLiteral("json"),
                                                 QStringLiteral("force"),
                                                 QStringLiteral("ffmpeg=/bin/ff")}
                                  << QString();
    // describe() puts all lists before all files, so this row checks order within each kind, not
    // how the two were interleaved.
    QTest::newRow("files and lists keep their order")
            << QStringList{QStringLiteral("a.wav"),
                           QStringLiteral("--from-file"),
                           QStringLiteral("one.txt"),
                           QStringLiteral("b.wav"),
                           QStringLiteral("--from-file=-")}
            << QStringList{QStringLiteral("list=one.txt"),
                           QStringLiteral("list=-"),
                           QStringLiteral("file=a.wav"),
                           QStringLiteral("file=b.wav")}
            << QString();
    // After "--" nothing is taken as an option.
    QTest::newRow("after --, a file named like an option")
            << QStringList{QStringLiteral("--"), QStringLiteral("--json")}
            << QStringList{QStringLiteral("file=--json")} << QString();
    // Once help is asked for, the reading carries only that. Here even the repeated --format, an
    // error in the row "option twice", is not reported.
    QTest::newRow("help stops the reading") << QStringList{QStringLiteral("--format"),
                                                           QStringLiteral("mp3"),
                                                           QStringLiteral("--format"),
                                                           QStringLiteral("aac"),
                                                           QStringLiteral("-h")}
                                            << QStringList{QStringLiteral("help")} << QString();
    QTest::newRow("version") << QStringList{QStringLiteral("--version")}
                             << QStringList{QStringLiteral("version")} << QString();

    // An unknown option or a missing value gives the parser's own message, passed on whole.
    QTest::newRow("unknown option") << QStringList{QStringLiteral("--bogus")} << QStringList{}
                                    << QStringLiteral("Unknown option 'bogus'.");
    QTest::newRow("value missing") << QStringList{QStringLiteral("--format")} << QStringList{}
                                   << QStringLiteral("Missing value after '--format'.");
    QTest::newRow("option twice") << QStringList{QStringLiteral("--format"),
                                                 QStringLiteral("mp3"),
                                                 QStringLiteral("--format"),
                                                 QStringLiteral("aac")}
                                  << QStringList{}
                                  << QStringLiteral("option --format given more than once");
    QTest::newRow("flag twice") << QStringList{QStringLiteral("--json"), QStringLiteral("--json")}
                                << QStringList{}
                                << QStringLiteral("option --json given more than once");
    // -j and --jobs count as one option, and the error names its long form.
    QTest::newRow("short and long name of one option")
            << QStringList{QStringLiteral("-j"),
                           QStringLiteral("2"),
                           QStringLiteral("--jobs"),
                           QStringLiteral("4")}
            << QStringList{} << QStringLiteral("option --jobs given more than once");
    // -o is a short name of --output-dir, so the two together are a repeat.
    QTest::newRow("output folder twice")
            << QStringList{QStringLiteral("-o"),
                           QStringLiteral("a"),
                           QStringLiteral("--output-dir"),
                           QStringLiteral("b")}
            << QStringList{} << QStringLiteral("option --output-dir given more than once");
}

void tst_CommandLineCli::read()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, given);
    QFETCH(QString, error);

    const CommandLine::Options options(*m_database);
    QCommandLineParser parser;
    options.declareIn(parser);
    QString said;
    // The parser expects the program name first, so it is put ahead of the row's arguments. On
    // failure the whole message goes to said.
    const auto reading
            = CommandLine::read(parser, options, QStringList{program} + arguments, &said);
    // For a failing row the given column is not looked at; only the message is compared.
    if (!error.isEmpty()) {
        QVERIFY(!reading);
        QCOMPARE(said, error);
        return;
    }
    QVERIFY2(reading, qPrintable(said));
    QCOMPARE(describe(*reading), given);
}

void tst_CommandLineCli::usageErrors_data()
{
    QTest::addColumn<QStringList>("given");
    QTest::addColumn<QString>("error"); // {abr} and the like: that table, as --help lists it

    // Rows add a file so that the "no input files" refusal does not come before the one under
    // test.
    const QString clip = QStringLiteral("file=clip.avi");
    QTest::newRow("unknown format")
            << QStringList{QStringLiteral("format=mkv"), clip}
            << QStringLiteral("unknown format \"mkv\" (choose one of: avi, mpeg, asf, 3gp, vob, "
                              "mov, mp4, wav, mp3, aac)");
    QTest::newRow("audio bit rate outside the table")
            << QStringList{QStringLiteral("audio-bitrate=100"), clip}
            << QStringLiteral("100 is not a value of --audio-bitrate (choose one of: {abr})");
    // The value is trimmed before it is matched and before it is quoted, so " 44000 " is reported
    // as "44000".
    QTest::newRow("sample rate outside the table")
            << QStringList{QStringLiteral("sample-rate= 44000 "), clip}
            << QStringLiteral("44000 is not a value of --sample-rate (choose one of: {asr})");
    QTest::newRow("channels") << QStringList{
            QStringLiteral("channels=4"),
            clip} << QStringLiteral("4 is not a value of --channels (choose one of: 1, 2, 5.1)");
    // Only the counts are accepted, not a channel title such as the "1(Mono)" that a request
    // holds.
    QTest::newRow("channel title instead of a count")
            << QStringList{QStringLiteral("channels=5.1(Dolby)"), clip}
            << QStringLiteral("5.1(Dolby) is not a value of --channels (choose one of: 1, 2, 5.1)");
    for (const char *option : {"video-bitrate=800", "frame-rate=25", "size=640*360"}) {
        // The option's name is the text before '=', so "size=640*360" gives "--size does not apply
        // to mp3".
        const QString name = QString::fromLatin1(option).section(QLatin1Char('='), 0, 0);
        QTest::addRow("%s for an audio format", option)
                << QStringList{QStringLiteral("format=mp3"), QString::fromLatin1(option), clip}
                << QStringLiteral("--%1 does not apply to mp3, an audio-only format").arg(name);
    }
    // mp4 is used so that the video options apply and only the value itself is refused.
    QTest::newRow("video bit rate outside the table")
            << QStringList{QStringLiteral("format=mp4"), QStringLiteral("video-bitrate=7"), clip}
            << QStringLiteral("7 is not a value of --video-bitrate (choose one of: {vbr})");
    // Values are matched as text against the table, so "25.0" is refused where "25" passes.
    QTest::newRow("frame rate written otherwise")
            << QStringList{QStringLiteral("format=mp4"), QStringLiteral("frame-rate=25.0"), clip}
            << QStringLiteral("25.0 is not a value of --frame-rate (choose one of: {fps})");

    // The size dialog's test refuses these...
    for (const char *size : {"640x360", "640*", "*360", "0*360", "640*360*2", "abc*def"})
        QTest::addRow("size %s", size)
                << QStringList{QStringLiteral("format=mp4"),
                               QStringLiteral("size=") + QLatin1String(size),
                               clip}
                << QStringLiteral("%1 is not a frame size (write it as W*H, such as 640*360)")
                           .arg(QLatin1String(size));
    // ...and the numbers ffmpeg gets must be above 0, which a minus sign breaks.
    for (const char *size : {"-320*240", "320*-240", "-320*-240"})
        QTest::addRow("size %s", size)
                << QStringList{QStringLiteral("format=mp4"),
                               QStringLiteral("size=") + QLatin1String(size),
                               clip}
                << QStringLiteral("%1 is not a frame size: its width and height must be above 0")
                           .arg(QLatin1String(size));

    // The empty text is a present but empty -j, refused like "-1", "x" and "1.5".
    for (const char *jobs : {"-1", "x", "", "1.5"})
        QTest::addRow("jobs \"%s\"", jobs)
                << QStringList{QStringLiteral("jobs=") + QLatin1String(jobs), clip}
                << QStringLiteral("-j wants a number of files at once, 0 or more");
    // Neither a file nor a list is given.
    QTest::newRow("no files") << QStringList{QStringLiteral("format=mp3")}
                              << QStringLiteral("no input files");
    // Checking reads each list, so a list that cannot be opened refuses the call and carries the
    // system's reason.
    QTest::newRow("missing list")
            << QStringList{QStringLiteral("list=/nonexistent/list")}
            << QStringLiteral("cannot read the list /nonexistent/list: No such file or directory");
}

void tst_CommandLineCli::usageErrors()
{
    QFETCH(QStringList, given);
    QFETCH(QString, error);

    // Each placeholder becomes its table joined by ", ", the same join the option descriptions
    // use. So a refusal lists the values just as --help does.
    for (const auto &[key, table] : {std::pair{"{abr}", m_database->abr()},
                                     std::pair{"{asr}", m_database->asr()},
                                     std::pair{"{vbr}", m_database->vbr()},
                                     std::pair{"{fps}", m_database->fps()}})
        error.replace(QLatin1String(key), table.join(QStringLiteral(", ")));
    // The row's reading goes straight to checking, with no argument parsing in between.
    const CommandLine::Parsed parsed = CommandLine::check(givenFrom(given), *m_database);
    QVERIFY(!parsed.request);
    QCOMPARE(parsed.exitCode, CommandLine::UsageError);
    // Every usage error is the program name, the reason and one more line pointing to --help.
    QCOMPARE(parsed.message,
             QStringLiteral("zorvi-convert: ") + error
                     + QStringLiteral("\nTry 'zorvi-convert --help' for more information."));
    // Checking reads, it never writes: no preferences file, no output folder.
    QVERIFY(!QFileInfo::exists(m_home->preferencesFile()));
    // home/MyVideo is the default output folder the requests expect, so checking must not create
    // it.
    QVERIFY(!QFileInfo::exists(m_home->home() + QStringLiteral("/MyVideo")));
}

void tst_CommandLineCli::requests_data()
{
    QTest::addColumn<QString>("stored"); // the "setting" preference, a suffix or none
    QTest::addColumn<QStringList>("given");
    QTest::addColumn<QStringList>("expected"); // "field=value" of the request, those that matter

    const QString clip = QStringLiteral("file=clip.avi");
    // With nothing stored, the format is what validFormatTitle gives for an empty title. The
    // folder is MyVideo under the home with a trailing slash, and one file is converted at a time.
    QTest::newRow("defaults: the window's format and folder")
            << QString() << QStringList{clip}
            << QStringList{QStringLiteral("format=") + ConverterDatabase::validFormatTitle({}),
                           QStringLiteral("folder={home}/MyVideo/"),
                           QStringLiteral("jobs=1")};
    // requests() turns the suffix into its title and stores it, and the check then picks it up as
    // the format.
    QTest::newRow("the stored format")
            << QStringLiteral("mp3") << QStringList{clip}
            << QStringList{QStringLiteral("format=") + titleOf(QStringLiteral("mp3"))};
    // A given format beats the stored one, and values lose their outer spaces. channels=1 becomes
    // the title "1(Mono)".
    QTest::newRow("format over the stored one, values trimmed")
            << QStringLiteral("mp3")
            << QStringList{QStringLiteral("format= mp4 "),
                           QStringLiteral("audio-bitrate= 128 "),
                           QStringLiteral("channels=1"),
                           QStringLiteral("frame-rate=25"),
                           QStringLiteral("size= 640*480 "),
                           clip}
            << QStringList{QStringLiteral("format=") + titleOf(QStringLiteral("mp4")),
                           QStringLiteral("audioBitRate=128"),
                           QStringLiteral("channel=1(Mono)"),
                           QStringLiteral("frameRate=25"),
                           QStringLiteral("frameSize=640*480")};
    // The size is kept whole, text after it included, while "640*360*2" and "abc*def" are refused
    // in usageErrors_data.
    QTest::newRow("a custom size as the dialog takes it")
            << QString()
            << QStringList{QStringLiteral("format=avi"), QStringLiteral("size=640*360abc"), clip}
            << QStringList{QStringLiteral("frameSize=640*360abc")};
    // A relative folder is made absolute against the current one, with doubled slashes collapsed
    // and one slash at the end: "out//sub/" becomes "<cwd>/out/sub/".
    QTest::newRow("output folder: absolute, one slash at its end")
            << QString() << QStringList{QStringLiteral("output=out//sub/"), clip}
            << QStringList{QStringLiteral("folder=") + QDir::currentPath()
                           + QStringLiteral("/out/sub/")};
    // 0 jobs means one per core, and the count is never below 1.
    QTest::newRow("jobs 0 is one per core")
            << QString() << QStringList{QStringLiteral("jobs=0"), clip}
            << QStringList{QStringLiteral("jobs=%1").arg(qMax(1, QThread::idealThreadCount()))};
    // Booleans are compared as numbers: json was given, so it is 1; force was not, so it is 0.
    QTest::newRow("flags and the transcoder") << QString()
                                              << QStringList{QStringLiteral("jobs=3"),
                                                             QStringLiteral("json"),
                                                             QStringLiteral("ffmpeg=/opt/ff"),
                                                             clip}
                                              << QStringList{QStringLiteral("jobs=3"),
                                                             QStringLiteral("json=1"),
                                                             QStringLiteral("force=0"),
                                                             QStringLiteral("transcoder=/opt/ff")};
}

void tst_CommandLineCli::requests()
{
    QFETCH(QString, stored);
    QFETCH(QStringList, given);
    QFETCH(QStringList, expected);

    // Stored before the check so that the database built over this store sees it, as it would see
    // a saved preference.
    if (!stored.isEmpty())
        m_store->setObject(titleOf(stored), Preferences::SettingKey);
    const ConverterDatabase &database = *m_database;
    const CommandLine::Parsed parsed = CommandLine::check(givenFrom(given), database);
    QVERIFY2(parsed.request, qPrintable(parsed.message));
    const ConvertRequest &request = *parsed.request;
    const ControlValues &values = request.controls;
    // The names usable in expected rows. Booleans go through QString::number, so true is "1" and
    // false is "0".
    const QHash<QString, QString> fields{{QStringLiteral("format"), values.formatTitle},
                                         {QStringLiteral("folder"), values.outputFolder},
                                         {QStringLiteral("audioBitRate"), values.audioBitRate},
                                         {QStringLiteral("channel"), values.channelTitle},
                                         {QStringLiteral("frameRate"), values.frameRate},
                                         {QStringLiteral("frameSize"), values.frameSize},
                                         {QStringLiteral("jobs"), QString::number(request.jobs)},
                                         {QStringLiteral("json"), QString::number(request.json)},
                                         {QStringLiteral("force"), QString::number(request.force)},
                                         {QStringLiteral("transcoder"), request.transcoder}};
    for (const QString &line : expected) {
        const QString name = line.section(QLatin1Char('='), 0, 0);
        // A row that names a field missing from this map fails with that name.
        QVERIFY2(fields.contains(name), qPrintable(name));
        // {home} stands for the isolated home, known only at run time.
        QCOMPARE(name + QLatin1Char('=') + fields.value(name),
                 QString(line).replace(QLatin1String("{home}"), m_home->home()));
    }
    // What is not given comes from the format's stored preset, as the window would set it.
    const ControlValues preset
            = StoredControls::forFormat(database, values.formatTitle, values.outputFolder);
    const QString everything = given.join(QLatin1Char('\n'));
    // Rows that give sample-rate or video-bitrate skip that comparison, since their value replaces
    // the preset.
    if (!everything.contains(QLatin1String("sample-rate=")))
        QCOMPARE(values.sampleRate, preset.sampleRate);
    if (!everything.contains(QLatin1String("video-bitrate=")))
        QCOMPARE(values.videoBitRate, preset.videoBitRate);
    QCOMPARE(request.files, QStringList{QStringLiteral("clip.avi")});
    // Nothing was given that the encoder changes or refuses.
    QCOMPARE(request.notes, QStringList());
}

void tst_CommandLineCli::sizePastTheEncodersLimit()
{
    // The window's refusal, in its words, before anything is launched.
    const struct
    {
        const char *format;
        const char *size;
        const char *words;
    } rows[]{{"avi",
              "8192*16",
              "AVI video (MPEG-4 Part 2) allows at most 8191 pixels across and down, not 8192*16 "
              "— choose a smaller size"},
             {"mpeg",
              "4096*16",
              "MPEG video (MPEG-1) allows at most 4095 pixels across and down, not 4096*16 — "
              "choose a smaller size"}};
    // Each row must be refused at checking with a usage error. The words contain a non-ASCII dash,
    // so they are read as UTF-8.
    for (const auto &row : rows) {
        const CommandLine::Parsed parsed = CommandLine::check(
                givenFrom({QStringLiteral("format=") + QLatin1String(row.format),
                           QStringLiteral("size=") + QLatin1String(row.size),
                           QStringLiteral("file=clip.avi")}),
                *m_database);
        QVERIFY(!parsed.request);
        QCOMPARE(parsed.exitCode, CommandLine::UsageError);
        QVERIFY2(parsed.message.contains(QString::fromUtf8(row.words)), qPrintable(parsed.message));
    }
    // At the limit it goes through.
    const CommandLine::Parsed atLimit
            = CommandLine::check(givenFrom({QStringLiteral("format=avi"),
                                            QStringLiteral("size=8191*16"),
                                            QStringLiteral("file=clip.avi")}),
                                 *m_database);
    QVERIFY2(atLimit.request, qPrintable(atLimit.message));
}

void tst_CommandLineCli::refusedUnlessForced()
{
    // An odd frame size that 3GP's encoder refuses: a usage error in the window's words, and
    // with --force a request that carries those words as notes.
    const QStringList given{QStringLiteral("format=3gp"),
                            QStringLiteral("size=641*361"),
                            QStringLiteral("file=clip.avi")};
    const CommandLine::Parsed refused = CommandLine::check(givenFrom(given), *m_database);
    QVERIFY(!refused.request);
    QCOMPARE(refused.exitCode, CommandLine::UsageError);

    // Rebuilds what the check builds: the 3GP preset in the database's output folder, with only
    // the size replaced. RefusalRules then gives the same words the check used.
    ControlValues values = StoredControls::forFormat(
            *m_database, titleOf(QStringLiteral("3gp")), m_database->outputFolder());
    values.frameSize = QStringLiteral("641*361");
    const auto findings = RefusalRules::check(values, m_database->key(values.formatTitle));
    QVERIFY(RefusalRules::anyRefused(findings));
    // The refusal lines are joined by '\n', which is split again below to find each one among the
    // notes.
    const QString words = RefusalRules::messages(findings, RefusalRules::Severity::Refused);
    // The refusal ends with the words and then a line naming --force.
    QVERIFY2(refused.message.contains(words + QStringLiteral("\n(--force converts anyway)")),
             qPrintable(refused.message));

    // The same reading plus "force" gives a request that carries each refusal line as a note.
    const CommandLine::Parsed forced = CommandLine::check(
            givenFrom(given + QStringList{QStringLiteral("force")}), *m_database);
    QVERIFY2(forced.request, qPrintable(forced.message));
    QVERIFY(forced.request->force);
    for (const QString &line : words.split(QLatin1Char('\n')))
        QVERIFY2(forced.request->notes.contains(line), qPrintable(line));
}

void tst_CommandLineCli::readList_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QString>("error"); // after "cannot" or "line": the file's path is added

    // Blank and space-only lines are skipped, while names keep their own spaces, as the next rows
    // show.
    QTest::newRow("one per line, blanks skipped")
            << QByteArray("a.wav\n\n  \nb c.wav\n")
            << QStringList{QStringLiteral("a.wav"), QStringLiteral("b c.wav")} << QString();
    // "\r\n" ends are stripped, and a last line with no line end is still read.
    QTest::newRow("Windows line ends, no last line end")
            << QByteArray("a.wav\r\n/x/b.wav")
            << QStringList{QStringLiteral("a.wav"), QStringLiteral("/x/b.wav")} << QString();
    QTest::newRow("blanks inside a name are kept")
            << QByteArray(" a.wav \n") << QStringList{QStringLiteral(" a.wav ")} << QString();
    // An empty list is no error; it just adds no files.
    QTest::newRow("empty") << QByteArray() << QStringList{} << QString();
    // ffmpeg would get the text before the NUL and the report would name the text after it.
    QTest::newRow("a NUL inside a line")
            << QByteArray("a.wav\n\nb.wav\0c.wav\n", 20) << QStringList{}
            << QStringLiteral("line 3 of the list %1 holds a NUL byte, which no path can contain");
    QTest::newRow("a NUL alone") << QByteArray("\0\n", 2) << QStringList{}
                                 << QStringLiteral("line 1 of the list %1 holds a NUL byte, which "
                                                   "no path can contain");
}

void tst_CommandLineCli::readList()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, paths);
    QFETCH(QString, error);

    const QString name = m_dir->filePath(QStringLiteral("list.txt"));
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Every byte, the NUL included, must reach the file.
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();

    QString said;
    const auto read = CommandLine::readList(name, &said);
    if (!error.isEmpty()) {
        QVERIFY(!read);
        // The list's path fills %1, so the error names the very file that was read.
        QCOMPARE(said, error.arg(name));
        return;
    }
    QVERIFY2(read, qPrintable(said));
    QCOMPARE(*read, paths);
}

void tst_CommandLineCli::listsJoinTheFiles()
{
    const QString first = m_dir->filePath(QStringLiteral("first.txt"));
    const QString second = m_dir->filePath(QStringLiteral("second.txt"));
    // Each QFile closes at the end of its loop pass, so both lists are complete before they are
    // checked.
    for (const auto &[name, text] : {std::pair{first, QByteArray("b.wav\nc.wav\n")},
                                     std::pair{second, QByteArray("d.wav\n")}}) {
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // The files on the command line first, then each list's in the order the lists came.
    const CommandLine::Parsed parsed
            = CommandLine::check(givenFrom({QStringLiteral("file=a.wav"),
                                            QStringLiteral("list=") + second,
                                            QStringLiteral("list=") + first}),
                                 *m_database);
    QVERIFY2(parsed.request, qPrintable(parsed.message));
    // a.wav comes from the command line, then d.wav from the second list given, then b.wav and
    // c.wav from the first.
    QCOMPARE(parsed.request->files,
             (QStringList{QStringLiteral("a.wav"),
                          QStringLiteral("d.wav"),
                          QStringLiteral("b.wav"),
                          QStringLiteral("c.wav")}));

    // One bad line refuses the whole call, naming the list and the line.
    QFile bad(m_dir->filePath(QStringLiteral("bad.txt")));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write(QByteArray("e.wav\nf.wav\0g.wav\n", 18));
    bad.close();
    // The first list is fine, yet one bad line in the second refuses the whole call.
    const CommandLine::Parsed refused = CommandLine::check(
            givenFrom({QStringLiteral("list=") + first, QStringLiteral("list=") + bad.fileName()}),
            *m_database);
    QVERIFY(!refused.request);
    QCOMPARE(refused.exitCode, CommandLine::UsageError);
    QVERIFY2(refused.message.contains(QStringLiteral("line 2 of the list ") + bad.fileName()),
             qPrintable(refused.message));
}

void tst_CommandLineCli::parseAnswers_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("start"); // how the message starts
    QTest::addColumn<bool>("request");

    // The usage line names the running program, here the test.
    QTest::newRow("help") << QStringList{QStringLiteral("--help")} << 0 << QStringLiteral("Usage: ")
                          << false;
    // An unknown option is reported even when the version was asked for first.
    QTest::newRow("unknown option after --version")
            << QStringList{QStringLiteral("-v"), QStringLiteral("--bogus-later")}
            << CommandLine::UsageError
            << QStringLiteral("zorvi-convert: Unknown option 'bogus-later'.") << false;
    // The version alone answers with exit code 0 and a message that starts with the program's
    // name.
    QTest::newRow("version alone")
            << QStringList{QStringLiteral("-v")} << 0 << QStringLiteral("zorvi-convert ") << false;
    // A reading error gets the same name prefix and --help line as a checking error.
    QTest::newRow("reading fails")
            << QStringList{QStringLiteral("--json"), QStringLiteral("--json")}
            << CommandLine::UsageError
            << QStringLiteral("zorvi-convert: option --json given more "
                              "than once\nTry 'zorvi-convert --help' for "
                              "more information.")
            << false;
    // This value passes reading and is refused by checking; the option order does not matter.
    QTest::newRow("checking fails")
            << QStringList{QStringLiteral("--size=-320*240"),
                           QStringLiteral("--format=mp4"),
                           QStringLiteral("a.avi")}
            << CommandLine::UsageError
            << QStringLiteral("zorvi-convert: -320*240 is not a frame size") << false;
    // The empty start matches any message; parseAnswers() then requires the message to be empty.
    QTest::newRow("a request") << QStringList{QStringLiteral("a.avi")} << 0 << QString() << true;
}

void tst_CommandLineCli::parseAnswers()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, start);
    QFETCH(bool, request);

    // parse() runs all three steps on one argument list, from declaring through checking.
    const CommandLine::Parsed parsed
            = CommandLine::parse(QStringList{program} + arguments, *m_database);
    QCOMPARE(parsed.exitCode, exitCode);
    QCOMPARE(bool(parsed.request), request);
    QVERIFY2(parsed.message.startsWith(start), qPrintable(parsed.message));
    // A request comes with no message at all.
    if (request)
        QVERIFY(parsed.message.isEmpty());
    // The help text must show --from-file with its value name, "<list>".
    if (qstrcmp(QTest::currentDataTag(), "help") == 0)
        QVERIFY(parsed.message.contains(QLatin1String("--from-file <list>")));
}

// No GUI application is created; the command line is tested without any window.
QTEST_GUILESS_MAIN(tst_CommandLineCli)
#include "tst_commandline_cli.moc"
