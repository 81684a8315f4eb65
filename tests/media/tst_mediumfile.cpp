/*
 * Tests MediumFile, the record for one file in the list. The tests cover splitting a full path
 * into a folder, a name with suffix and a path without suffix. They cover reading a duration text
 * by fixed character places into whole seconds, and reading each field by name or by enum. They
 * also cover turning each state into its status word and back. fillName and fillTime each set
 * their own fields and leave the others as they were. The field enum, the field names and value()
 * share one table, so a lookup either way reaches the same field.
 */
#include "MediumFile.h"

#include <QtTest>

class MediumFileTest : public QObject
{
    Q_OBJECT

private slots:
    void fillName_data();
    void fillName();
    void timeToIntValue_data();
    void timeToIntValue();
    void fillTime();
    void valueByFieldName();
    void fieldsByEnumMatchTheirNames();
    void statesAndTheirWords_data();
    void statesAndTheirWords();
};

// The folder keeps its trailing slash. The name without suffix keeps the whole folder in front of
// it.
void MediumFileTest::fillName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("purePath");
    QTest::addColumn<QString>("fileNameWithSuffix");
    QTest::addColumn<QString>("fileNameWithoutSuffix");

    QTest::newRow("ordinary") << QStringLiteral("/Users/a/Movies/clip.avi")
                              << QStringLiteral("/Users/a/Movies/") << QStringLiteral("clip.avi")
                              << QStringLiteral("/Users/a/Movies/clip");
    QTest::newRow("no extension") << QStringLiteral("/Users/a/Movies/clip")
                                  << QStringLiteral("/Users/a/Movies/") << QStringLiteral("clip")
                                  << QStringLiteral("/Users/a/Movies/clip");
    QTest::newRow("root folder") << QStringLiteral("/clip.avi") << QStringLiteral("//")
                                 << QStringLiteral("clip.avi") << QStringLiteral("/clip");
    // Only the last dot starts the suffix.
    QTest::newRow("several dots") << QStringLiteral("/Users/a/my.clip.avi")
                                  << QStringLiteral("/Users/a/") << QStringLiteral("my.clip.avi")
                                  << QStringLiteral("/Users/a/my.clip");
    // A dot in a folder name is not a suffix.
    QTest::newRow("dot only in the folder")
            << QStringLiteral("/Users/a.b/clip") << QStringLiteral("/Users/a.b/")
            << QStringLiteral("clip") << QStringLiteral("/Users/a.b/clip");
    // A name that only starts with a dot has no suffix and is kept whole.
    QTest::newRow("hidden file") << QStringLiteral("/Users/a/.clip") << QStringLiteral("/Users/a/")
                                 << QStringLiteral(".clip") << QStringLiteral("/Users/a/.clip");
    QTest::newRow("blanks and accents")
            << QStringLiteral("/Users/a/Vidéos/my clip.mp4") << QStringLiteral("/Users/a/Vidéos/")
            << QStringLiteral("my clip.mp4") << QStringLiteral("/Users/a/Vidéos/my clip");
}

void MediumFileTest::fillName()
{
    QFETCH(QString, path);
    QFETCH(QString, purePath);
    QFETCH(QString, fileNameWithSuffix);
    QFETCH(QString, fileNameWithoutSuffix);

    MediumFile file;
    file.fillName(path);
    QCOMPARE(file.fullPath(), path);
    QCOMPARE(file.purePath(), purePath);
    QCOMPARE(file.fileNameWithSuffix(), fileNameWithSuffix);
    QCOMPARE(file.fileNameWithoutSuffix(), fileNameWithoutSuffix);
    // The other fields are not touched.
    QVERIFY(file.duration().isEmpty());
    QCOMPARE(file.timeValue(), 0);
}

void MediumFileTest::timeToIntValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("seconds");

    // 3 minutes and 25 seconds give 3*60+25 = 205, and the .40 is dropped.
    QTest::newRow("minutes") << QStringLiteral("00:03:25.40") << 205;
    QTest::newRow("fraction ignored") << QStringLiteral("00:10:07.99") << 607;
    QTest::newRow("below one second") << QStringLiteral("00:00:00.40") << 0;
    QTest::newRow("hours") << QStringLiteral("02:00:01.00") << 7201;
    // 99*3600 + 59*60 + 59 = 359999.
    QTest::newRow("largest two-digit") << QStringLiteral("99:59:59.99") << 359999;
    // The fields sit at fixed places: a three-digit hour count is cut to its first two digits,
    // and the minutes and seconds fields then start with a ":" and read as 0.
    QTest::newRow("100 hours") << QStringLiteral("100:00:00.00") << 36000;
    QTest::newRow("no fraction") << QStringLiteral("00:01:02") << 62;
    // Characters between the fields are never checked, so "00x01y02" still gives 1*60+2 = 62.
    QTest::newRow("separators not examined") << QStringLiteral("00x01y02") << 62;
    // Each field reads as a number reader would: leading digits only, a leading blank skipped.
    QTest::newRow("one-digit fields") << QStringLiteral("1:2:3") << 3600;
    // " 1" reads 1, then 02 and 03 follow, giving 3600+120+3 = 3723.
    QTest::newRow("leading blank") << QStringLiteral(" 1:02:03.00") << 3723;
    QTest::newRow("N/A") << QStringLiteral("N/A") << 0;
    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("one character") << QStringLiteral("0") << 0;
    QTest::newRow("cut in the minutes") << QStringLiteral("00:0") << 0;
    QTest::newRow("cut after the minutes") << QStringLiteral("00:03") << 180;
    // A shortened seconds field still reads its one digit: 180+2 = 182.
    QTest::newRow("cut in the seconds") << QStringLiteral("00:03:2") << 182;
}

void MediumFileTest::timeToIntValue()
{
    QFETCH(QString, text);
    QFETCH(int, seconds);
    QCOMPARE(MediumFile::timeToIntValue(text), seconds);
    // The same text as the front of a larger buffer: a read past the text's end would see the
    // digits behind it and give another figure.
    const QString buffer = text + QStringLiteral("99:99:99.99");
    // fromRawData makes a view over the buffer without copying it, so only the view's size marks
    // the end. For "00:03" the digits behind it would put "9:" in the seconds field and give 189
    // instead of 180.
    const QString front = QString::fromRawData(buffer.constData(), text.size());
    QCOMPARE(MediumFile::timeToIntValue(front), seconds);
}

void MediumFileTest::fillTime()
{
    MediumFile file;
    file.fillTime(QStringLiteral("00:03:25.40"));
    QCOMPARE(file.duration(), QStringLiteral("00:03:25.40"));
    QCOMPARE(file.timeValue(), 205);

    // A second fillTime replaces both the text and the seconds. A duration under one second gives
    // 0.
    file.fillTime(QStringLiteral("00:00:00.40"));
    QCOMPARE(file.duration(), QStringLiteral("00:00:00.40"));
    QCOMPARE(file.timeValue(), 0);
}

// In a fresh record, timeValue reads as the number 0 and every other field as empty text.
void MediumFileTest::valueByFieldName()
{
    MediumFile file;
    for (const QString &key : MediumFile::fieldNames()) {
        if (key == QLatin1String("timeValue"))
            QCOMPARE(file.value(key), QVariant(0));
        else
            QVERIFY2(file.value(key).toString().isEmpty(), qPrintable(key));
    }

    file.fillName(QStringLiteral("/in/clip.avi"));
    file.fillTime(QStringLiteral("00:01:40.00"));
    file.setTargetFormat(QStringLiteral("mp4"));
    file.setStatus(MediumFile::Ready);

    const QList<std::pair<QString, QVariant>> expected{
            {QStringLiteral("fullPath"), QStringLiteral("/in/clip.avi")},
            {QStringLiteral("purePath"), QStringLiteral("/in/")},
            {QStringLiteral("fileNameWithSuffix"), QStringLiteral("clip.avi")},
            {QStringLiteral("fileNameWithoutSuffix"), QStringLiteral("/in/clip")},
            {QStringLiteral("targetFormat"), QStringLiteral("mp4")},
            {QStringLiteral("duration"), QStringLiteral("00:01:40.00")},
            {QStringLiteral("status"), QStringLiteral("ready")},
            {QStringLiteral("timeValue"), 100},
    };
    QCOMPARE(MediumFile::fieldNames().size(), expected.size());
    for (const auto &[key, value] : expected) {
        QVERIFY2(MediumFile::fieldNames().contains(key), qPrintable(key));
        QCOMPARE(file.value(key), value);
    }
    // timeValue is stored as an int, not as text.
    QCOMPARE(file.value(QStringLiteral("timeValue")).metaType(), QMetaType::fromType<int>());

    // Names are matched exactly and case matters. Any other name, empty included, gives an invalid
    // QVariant.
    for (const QString &unknown : {QString(),
                                   QStringLiteral("Status"),
                                   QStringLiteral("fullpath"),
                                   QStringLiteral("m_status"),
                                   QStringLiteral("name")})
        QVERIFY2(!file.value(unknown).isValid(), qPrintable(unknown));
}

// The enum and the names come from one table: a field looked up either way is the same one.
void MediumFileTest::fieldsByEnumMatchTheirNames()
{
    MediumFile file;
    file.fillName(QStringLiteral("/in/clip.avi"));
    file.fillTime(QStringLiteral("00:01:40.00"));
    file.setTargetFormat(QStringLiteral("mp4"));
    file.setStatus(MediumFile::Ready);
    QCOMPARE(MediumFile::fieldNames().size(), qsizetype(MediumFile::FieldCount));
    for (int at = 0; at < MediumFile::FieldCount; ++at) {
        const auto field = static_cast<MediumFile::Field>(at);
        const QString &name = MediumFile::fieldName(field);
        QCOMPARE(MediumFile::fieldNames().at(at), name);
        QCOMPARE(MediumFile::fieldOf(name), field);
        QCOMPARE(file.value(field), file.value(name));
    }
    // An unknown name maps to FieldCount, which reads as no value and has an empty name.
    QCOMPARE(MediumFile::fieldOf(QStringLiteral("Status")), MediumFile::FieldCount);
    QVERIFY(!file.value(MediumFile::FieldCount).isValid());
    QVERIFY(MediumFile::fieldName(MediumFile::FieldCount).isEmpty());
}

void MediumFileTest::statesAndTheirWords_data()
{
    QTest::addColumn<MediumFile::State>("state");
    QTest::addColumn<QString>("word");
    // None has the empty word and Stopped has the word "stoped", each mapped exactly as written in
    // this table.
    QTest::newRow("none") << MediumFile::State::None << QString();
    QTest::newRow("ready") << MediumFile::State::Ready << QStringLiteral("ready");
    QTest::newRow("converting") << MediumFile::State::Converting << QStringLiteral("converting");
    QTest::newRow("finished") << MediumFile::State::Finished << QStringLiteral("finished");
    QTest::newRow("unsupported") << MediumFile::State::Unsupported << QStringLiteral("unsupported");
    QTest::newRow("stopped, spelled as shown")
            << MediumFile::State::Stopped << QStringLiteral("stoped");
}

void MediumFileTest::statesAndTheirWords()
{
    QFETCH(MediumFile::State, state);
    QFETCH(QString, word);
    QCOMPARE(MediumFile::statusWord(state), word);
    // The word maps back to its state, and the empty word maps back to None.
    QCOMPARE(MediumFile::stateOf(word), state);
    MediumFile file;
    file.setStatus(word);
    QCOMPARE(file.state(), state);
    QCOMPARE(file.status(), word);
    QCOMPARE(file.value(MediumFile::Status).toString(), word);
    // Any other text is no state, and a record given one holds an empty status.
    file.setStatus(word + QLatin1Char('x'));
    QCOMPARE(file.status(), QString());
    QCOMPARE(MediumFile::stateOf(word.toUpper() + QLatin1Char('x')), MediumFile::State::None);
    // Only the table's own word for Stopped maps back, so "stopped" gives None.
    QCOMPARE(MediumFile::stateOf(QStringLiteral("stopped")), MediumFile::State::None);
}

QTEST_GUILESS_MAIN(MediumFileTest)
#include "tst_mediumfile.moc"
