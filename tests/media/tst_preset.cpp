/*
 * Tests how Preset reads and writes its stored string list: four values make an audio preset, and
 * five or more make a video preset of eight values. fromStored pads short lists with empty values
 * and ignores values past the eighth, toStored writes the list for the preset's current kind, and
 * reading what was written must give an equal preset. Fields are read and set through FormatTable
 * field ids, and a preset's kind decides which of them exist at all.
 */
#include "FormatTable.h"
#include "Preset.h"

#include <QtTest>

namespace {

// Builds a QStringList from UTF-8 literals so rows can be written as brace lists.
QStringList strings(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *text : texts)
        list.append(QString::fromUtf8(text));
    return list;
}

} // namespace

class PresetTest : public QObject
{
    Q_OBJECT

private slots:
    void readsStoredList_data();
    void readsStoredList();
    void factoryPresetsRoundTrip();
    void videoFieldsOfAnAudioPreset();
    void changingKind();
    void parameters();
};

// What a stored list reads as, and what the preset writes back.
void PresetTest::readsStoredList_data()
{
    // stored is the list read; video, sampleRate and frameSize are what it reads as; written is
    // what toStored gives back.
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<bool>("video");
    QTest::addColumn<QString>("sampleRate");
    QTest::addColumn<QString>("frameSize");
    QTest::addColumn<QStringList>("written");

    const QStringList audio = strings({"mp3", "192", "2(Stereo)", "44100"});
    const QStringList video
            = strings({"aac", "192", "2(Stereo)", "44100", "mpeg4", "1500", "25", "320*240"});
    QTest::newRow("audio") << audio << false << "44100" << QString() << audio;
    QTest::newRow("video") << video << true << "44100"
                           << "320*240" << video;
    // An empty list reads as an audio preset and is written as four empty values.
    QTest::newRow("empty") << QStringList() << false << QString() << QString()
                           << strings({"", "", "", ""});
    QTest::newRow("short audio: missing values read empty")
            << strings({"mp3", "192"}) << false << QString() << QString()
            << strings({"mp3", "192", "", ""});
    // Five values already make a video preset; the three missing video values are written as empty
    // strings.
    QTest::newRow("five values: a video preset, padded")
            << strings({"aac", "192", "2(Stereo)", "44100", "mpeg4"}) << true << "44100"
            << QString() << strings({"aac", "192", "2(Stereo)", "44100", "mpeg4", "", "", ""});
    // Values past the eighth are not written, so the result equals the plain eight-value list.
    QTest::newRow("too long: values past the eighth belong to no field")
            << video + strings({"extra", "more"}) << true << "44100"
            << "320*240" << video;
    // No value is checked or cleaned: an empty codec, "-y" as a sample rate and an odd size all
    // read and write back exactly.
    QTest::newRow("damaged values are kept as they are, each in its field")
            << strings({"", "x y", "5.1(Dolby)", "-y", "h264", "", "23.97", "Custom Size"}) << true
            << "-y"
            << "Custom Size"
            << strings({"", "x y", "5.1(Dolby)", "-y", "h264", "", "23.97", "Custom Size"});
}

void PresetTest::readsStoredList()
{
    QFETCH(QStringList, stored);
    QFETCH(bool, video);
    QFETCH(QString, sampleRate);
    QFETCH(QString, frameSize);
    QFETCH(QStringList, written);

    const Preset preset = Preset::fromStored(stored);
    QCOMPARE(preset.isVideo(), video);
    QCOMPARE(preset.value(FormatTable::SampleRate), sampleRate);
    QCOMPARE(preset.value(FormatTable::FrameSize), frameSize);
    QCOMPARE(preset.toStored(), written);
    // What it writes reads back as the same preset.
    QCOMPARE(Preset::fromStored(preset.toStored()), preset);
}

void PresetTest::factoryPresetsRoundTrip()
{
    // Each format's factory preset must read with that format's kind and codecs and write back
    // unchanged.
    for (const FormatTable::Format &format : FormatTable::formats()) {
        const QStringList stored = format.factoryPreset();
        const Preset preset = Preset::fromStored(stored);
        QCOMPARE(preset.isVideo(), format.isVideo());
        QCOMPARE(preset.value(FormatTable::AudioCodec), format.audioCodec);
        QCOMPARE(preset.value(FormatTable::VideoCodec), format.videoCodec);
        QCOMPARE(preset.toStored(), stored);
    }
}

void PresetTest::videoFieldsOfAnAudioPreset()
{
    // On an audio preset a video field cannot be set: it reads back empty, is not written and
    // video() stays empty, while the audio bit rate still changes.
    Preset preset = Preset::fromStored(strings({"mp3", "192", "2(Stereo)", "44100"}));
    preset.setValue(FormatTable::FrameRate, QStringLiteral("25"));
    preset.setValue(FormatTable::AudioBitRate, QStringLiteral("320"));
    QCOMPARE(preset.value(FormatTable::FrameRate), QString());
    QCOMPARE(preset.toStored(), strings({"mp3", "320", "2(Stereo)", "44100"}));
    QVERIFY(!preset.video());
}

void PresetTest::changingKind()
{
    Preset preset = Preset::fromStored(
            strings({"aac", "192", "2(Stereo)", "44100", "mpeg4", "1500", "25", "320*240"}));
    // Switching to audio drops the four video values from what is written.
    preset.setKind(FormatTable::Kind::Audio);
    QCOMPARE(preset.toStored(), strings({"aac", "192", "2(Stereo)", "44100"}));
    // Back to video: the video values went with the change, none comes back.
    preset.setKind(FormatTable::Kind::Video);
    QCOMPARE(preset.toStored(), strings({"aac", "192", "2(Stereo)", "44100", "", "", "", ""}));

    // A preset made from a kind alone already has the full length for that kind, VideoPresetSize
    // values here.
    Preset empty(FormatTable::Kind::Video);
    QVERIFY(empty.isVideo());
    QCOMPARE(empty.toStored().size(), int(FormatTable::VideoPresetSize));
}

void PresetTest::parameters()
{
    // Values by position: codec, bit rate, channels, sample rate, then video codec, bit rate,
    // frame rate and size.
    const Preset preset = Preset::fromStored(
            strings({"mp2", "256", "5.1", "48000", "mpeg1video", "512", "23.97", "640*480"}));
    const AudioParameters audio = preset.audio();
    QCOMPARE(audio.codec, QStringLiteral("mp2"));
    QCOMPARE(audio.bitRate, QStringLiteral("256"));
    QCOMPARE(audio.channels, QStringLiteral("5.1"));
    QCOMPARE(audio.sampleRate, QStringLiteral("48000"));
    // channelCount gives "6" for the channels value "5.1", while the raw value stays in channels.
    QCOMPARE(audio.channelCount(), QStringLiteral("6"));
    // video() holds a value only for a video preset; the dereference below depends on this check.
    QVERIFY(preset.video());
    QCOMPARE(*preset.video(),
             (VideoParameters{QStringLiteral("mpeg1video"),
                              QStringLiteral("512"),
                              QStringLiteral("23.97"),
                              QStringLiteral("640*480")}));
}

QTEST_GUILESS_MAIN(PresetTest)
#include "tst_preset.moc"
