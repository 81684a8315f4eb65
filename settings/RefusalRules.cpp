/*
 * Predicts, before a run, what the encoders will do with the chosen control values. check resolves
 * the format title and takes the codecs from the preset or the format. It turns the control texts
 * into a Values record, then runs every row of a static rule table whose encoder matches, plus a
 * per-encoder size-limit table. Rows are matched by encoder name as FormatTable::encoderFor gives
 * it; the format's short name appears only in the messages. Findings come back with Refused ones
 * first, and anyRefused and messages read that list.
 */
#include "RefusalRules.h"

#include "CustomSize.h"
#include "FormatTable.h"
#include "Preset.h"

#include <optional>

namespace RefusalRules {

namespace {

// The control values as numbers, read the way the launch-time translation passes them on.
struct Values
{
    QString format;       // "MP3", "AVI": the start of the format title
    QString audioEncoder; // as ffmpeg picks it ("libmp3lame" for "mp3")
    QString videoEncoder; // empty for an audio-only format
    int channels = 0;     // 6 for "5.1"
    // toInt of the control text, so text that is not a whole number becomes 0, which no bit-rate
    // limit exceeds.
    int audioKbps = 0;
    // 0 counts as below HalfRateLimit for the MP2 and MP3 rows, but the AAC row skips it.
    int sampleRate = 0;
    QString frameRate;                          // the menu text ("23.97")
    // No value for audio formats or when CustomSize::dimensions reads none; the size checks then
    // stay silent.
    std::optional<CustomSize::Dimensions> size; // the numbers ffmpeg gets
};

int channelCount(const QString &channelTitle)
{
    // The channel menu text goes through the same AudioParameters path as the argument list, and
    // toInt gives 0 for a non-numeric count.
    AudioParameters audio;
    audio.channels = ArgumentList::getTrueChannelInfo(channelTitle);
    return audio.channelCount().toInt();
}

QString kbps(double value)
{
    // Truncates rather than rounds: 132.3 becomes "132 kb/s".
    return QString::number(static_cast<int>(value)) + QStringLiteral(" kb/s");
}

QString channelWords(int channels)
{
    if (channels == 1)
        return QStringLiteral("mono");
    if (channels == 2)
        return QStringLiteral("stereo");
    // Any other count, for example 6, reads "6 channels".
    return QStringLiteral("%1 channels").arg(channels);
}

// One row of the table: which encoder, when it applies, and what to tell the user.
struct Rule
{
    Severity severity;
    const char *control;
    bool video; // matched against the video encoder, else the audio one
    const char *encoder;
    // Captureless lambdas convert to these function pointers. message runs only after applies
    // returned true, so it may rely on that condition.
    bool (*applies)(const Values &);
    QString (*message)(const Values &);
};

// MPEG-2's half sample rates (below 32000 Hz) allow audio bit rates up to 160 kb/s only.
constexpr int HalfRateLimit = 32000;
// The messages write 160 out as text rather than reading this constant.
constexpr int HalfRateMaxKbps = 160;

const QList<Rule> &rules()
{
    // Several rows can fire at once: MP2 with 5.1 channels at 22050 Hz and 192 kb/s gives two
    // Refused findings.
    static const QList<Rule> table{
            {Severity::Refused,
             "chnl",
             false,
             "mp2",
             [](const Values &v) { return v.channels > 2; },
             [](const Values &v) {
                 return QStringLiteral("%1 sound (MP2) cannot carry 5.1 channels — choose 1 or 2 "
                                       "channels")
                         .arg(v.format);
             }},
            {Severity::Refused,
             "abr",
             false,
             "mp2",
             [](const Values &v) {
                 // For example, 22050 Hz with 192 kb/s is refused, while 24000 Hz with 160 kb/s
                 // passes.
                 return v.sampleRate < HalfRateLimit && v.audioKbps > HalfRateMaxKbps;
             },
             [](const Values &v) {
                 return QStringLiteral("%1 sound (MP2) at %2 Hz allows at most 160 kb/s, not %3 — "
                                       "choose 128 kb/s or less, or 44100 Hz or more")
                         .arg(v.format)
                         .arg(v.sampleRate)
                         .arg(kbps(v.audioKbps));
             }},
            {Severity::Refused,
             "chnl",
             false,
             "libmp3lame",
             [](const Values &v) { return v.channels > 2; },
             [](const Values &) {
                 return QStringLiteral("MP3 cannot carry 5.1 channels — choose 1 or 2 channels");
             }},
            {Severity::Refused,
             "size",
             true,
             "libx264",
             [](const Values &v) {
                 // A 641*480 size is refused; 640*480 passes.
                 return v.size && (v.size->width % 2 != 0 || v.size->height % 2 != 0);
             },
             [](const Values &v) {
                 return QStringLiteral("%1 video (H.264) needs an even width and height, not "
                                       "%2*%3 — choose a size like %4*%5")
                         .arg(v.format)
                         .arg(v.size->width)
                         .arg(v.size->height)
                         .arg(v.size->width + v.size->width % 2)
                         .arg(v.size->height + v.size->height % 2);
             }},
            {Severity::Refused,
             "fps",
             true,
             "mpeg1video",
             [](const Values &v) { return v.frameRate == QLatin1String("15"); },
             [](const Values &v) {
                 return QStringLiteral("%1 video (MPEG-1) cannot run at 15 frames per second — "
                                       "choose 23.97, 25 or 30")
                         .arg(v.format);
             }},
            {Severity::Changed,
             "abr",
             false,
             "libmp3lame",
             [](const Values &v) {
                 return v.sampleRate < HalfRateLimit && v.audioKbps > HalfRateMaxKbps;
             },
             [](const Values &v) {
                 return QStringLiteral("MP3 at %1 Hz carries at most 160 kb/s: %2 becomes 160 "
                                       "kb/s")
                         .arg(v.sampleRate)
                         .arg(kbps(v.audioKbps));
             }},
            {Severity::Changed,
             "fps",
             true,
             "mpeg1video",
             [](const Values &v) { return v.frameRate == QLatin1String("20"); },
             [](const Values &v) {
                 return QStringLiteral("%1 video (MPEG-1) cannot run at 20 frames per second: it "
                                       "becomes 23.976")
                         .arg(v.format);
             }},
            {Severity::Changed,
             "abr",
             false,
             "aac",
             [](const Values &v) {
                 // For example, stereo at 22050 Hz has a ceiling of 264.6, so 320 kb/s gives
                 // "carries at most 264 kb/s: 320 kb/s becomes 264 kb/s".
                 return v.channels > 0 && v.sampleRate > 0
                        && v.audioKbps > aacCeilingKbps(v.channels, v.sampleRate);
             },
             [](const Values &v) {
                 return QStringLiteral("AAC in %1 at %2 Hz carries at most %3: %4 becomes %3")
                         .arg(channelWords(v.channels))
                         .arg(v.sampleRate)
                         .arg(kbps(aacCeilingKbps(v.channels, v.sampleRate)))
                         .arg(kbps(v.audioKbps));
             }},
    };
    return table;
}

// The largest width and height each video encoder takes, measured on Debian 12's ffmpeg 5.1
// with one-frame runs. Past it the run fails before a frame is written ("MPEG-1 video does not
// support resolutions above 4095x4095", "dimensions too large for MPEG-4", libx264's "invalid
// width x height"). msmpeg4v2 has none below 200000, so it has no row.
struct SizeLimit
{
    const char *encoder;
    const char *codecName;
    long long largest;
};

constexpr SizeLimit sizeLimits[]{
        {"mpeg1video", "MPEG-1", 4095},
        {"mpeg2video", "MPEG-2", 16383},
        {"mpeg4", "MPEG-4 Part 2", 8191},
        {"libx264", "H.264", 16384},
};

std::optional<Finding> sizeLimitFinding(const Values &values)
{
    if (!values.size)
        return std::nullopt;
    // The first row naming the video encoder decides the result; an encoder with no row, or an
    // empty one, gives nothing.
    for (const SizeLimit &limit : sizeLimits) {
        if (values.videoEncoder != QLatin1String(limit.encoder))
            continue;
        // Each side is compared on its own: mpeg1video at 4096*2160 is refused because the width
        // exceeds 4095.
        if (values.size->width <= limit.largest && values.size->height <= limit.largest)
            return std::nullopt;
        // The two-argument arg fills %1 and %2 together; the later calls fill %3 to %5.
        return Finding{Severity::Refused,
                       QStringLiteral("size"),
                       QStringLiteral("%1 video (%2) allows at most %3 pixels across and down, "
                                      "not %4*%5 — choose a smaller size")
                               .arg(values.format, QLatin1String(limit.codecName))
                               .arg(limit.largest)
                               .arg(values.size->width)
                               .arg(values.size->height)};
    }
    return std::nullopt;
}

} // namespace

double aacCeilingKbps(int channels, int sampleRate)
{
    // 6144 bits per channel per 1024-sample frame, turned into kb/s. Mono at 22050 Hz: 6144 ×
    // 22050 / 1024 / 1000 = 132.3.
    return 6144.0 * channels * sampleRate / 1024.0 / 1000.0;
}

QList<Finding> check(const ControlValues &controls, const QStringList &preset)
{
    const FormatTable::Format *format = FormatTable::byTitle(controls.formatTitle);
    // An unknown title returns an empty list before any values are read.
    if (!format)
        return {};
    Values values;
    // Keeps the title's first space-separated word for the messages.
    values.format = format->title.section(QLatin1Char(' '), 0, 0);
    const Preset stored = Preset::fromStored(preset);
    // An empty preset falls back to the format's own audio codec.
    const QString audioCodec
            = preset.isEmpty() ? format->audioCodec : stored.value(FormatTable::AudioCodec);
    values.audioEncoder = FormatTable::encoderFor(audioCodec);
    if (format->isVideo()) {
        // The preset's video codec is used only when the preset is video-shaped; otherwise the
        // format's own codec is used.
        const QString videoCodec
                = stored.isVideo() ? stored.value(FormatTable::VideoCodec) : format->videoCodec;
        values.videoEncoder = FormatTable::encoderFor(videoCodec);
        values.frameRate = controls.frameRate;
        values.size = CustomSize::dimensions(controls.frameSize);
    }
    // Audio values are read for every format; the video fields stay empty for audio-only formats,
    // so no video row can match.
    values.channels = channelCount(controls.channelTitle);
    values.audioKbps = controls.audioBitRate.toInt();
    values.sampleRate = controls.sampleRate.toInt();

    QList<Finding> findings;
    for (const Rule &rule : rules()) {
        const QString &encoder = rule.video ? values.videoEncoder : values.audioEncoder;
        // Every matching row adds exactly one finding, in table order.
        if (encoder != QLatin1String(rule.encoder) || !rule.applies(values))
            continue;
        findings.append({rule.severity, QString::fromLatin1(rule.control), rule.message(values)});
    }
    // The size-limit finding goes after the table rows; the sort below may still move it ahead of
    // Changed findings.
    if (const std::optional<Finding> tooLarge = sizeLimitFinding(values))
        findings.append(*tooLarge);
    // What stops a run comes first.
    std::stable_sort(findings.begin(), findings.end(), [](const Finding &a, const Finding &b) {
        // a sorts ahead of b only when a is Refused and b is not; stable_sort keeps table order
        // within each severity.
        return a.severity == Severity::Refused && b.severity != Severity::Refused;
    });
    return findings;
}

bool anyRefused(const QList<Finding> &findings)
{
    return std::any_of(findings.cbegin(), findings.cend(), [](const Finding &finding) {
        // An empty list gives false.
        return finding.severity == Severity::Refused;
    });
}

QString messages(const QList<Finding> &findings, Severity severity)
{
    QStringList lines;
    for (const Finding &finding : findings) {
        if (finding.severity == severity)
            lines.append(finding.message);
    }
    // No findings of that severity give an empty string.
    return lines.join(QLatin1Char('\n'));
}

} // namespace RefusalRules
