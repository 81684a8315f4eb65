// zorvi-convert's own cost per file: many tiny WAV files converted with -j 0 (one per core),
// against the same conversion processes started bare, as many at once. The difference per
// file is what zorvi-convert adds beyond starting processes.
//
// --stand-in uses the instant scripted transcoder instead of the real ffmpeg, which leaves the
// process starts and zorvi-convert's own work with less noise around them.
#include "BenchQueues.h"
#include "BenchSupport.h"
#include "TestSupport.h"
#include "Transcoder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

// A WAV file of `samples` silent 16-bit mono samples at 8 kHz, written directly: making a
// thousand of them with ffmpeg would take longer than the measurement.
bool writeTinyWav(const QString &path, quint32 samples)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const quint32 dataBytes = samples * 2;
    QByteArray header;
    const auto le32 = [&](quint32 v) {
        for (int i = 0; i < 4; ++i)
            header.append(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    const auto le16 = [&](quint16 v) {
        header.append(static_cast<char>(v & 0xff));
        header.append(static_cast<char>(v >> 8));
    };
    header.append("RIFF");
    le32(36 + dataBytes);
    header.append("WAVEfmt ");
    le32(16);
    le16(1);        // PCM
    le16(1);        // mono
    le32(8000);     // sample rate
    le32(8000 * 2); // byte rate
    le16(2);        // block align
    le16(16);       // bits per sample
    header.append("data");
    le32(dataBytes);
    file.write(header);
    file.write(QByteArray(static_cast<qsizetype>(dataBytes), '\0'));
    return file.error() == QFile::NoError;
}

void writeScript(const QString &path, const QByteArray &text)
{
    QFile script(path);
    if (script.open(QIODevice::WriteOnly))
        script.write(text);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int count = Bench::option(app.arguments(), QStringLiteral("--files"), 1000);
    const bool standIn = app.arguments().contains(QStringLiteral("--stand-in"));
    const int cores = qMax(1, QThread::idealThreadCount());
    QTemporaryDir home;
    isolateHome(home);
    const QString program = standIn ? TestSupport::fakeTranscoder() : TestSupport::realFfmpeg();
    if (program.isEmpty()) {
        std::fprintf(stderr, "ffmpeg not found\n");
        return 1;
    }
    const QDir dir(home.path());
    dir.mkpath(QStringLiteral("in"));
    dir.mkpath(QStringLiteral("bare"));
    dir.mkpath(QStringLiteral("cli"));

    QStringList inputs;
    for (int i = 0; i < count; ++i) {
        inputs.append(dir.filePath(QStringLiteral("in/tone%1.wav").arg(i)));
        if (!writeTinyWav(inputs.last(), 800)) {
            std::fprintf(stderr, "could not write %s\n", qPrintable(inputs.last()));
            return 1;
        }
        if (standIn) {
            // A conversion reports its input's duration before its progress, as ffmpeg does.
            writeScript(inputs.last() + QStringLiteral(".convert"),
                        "write   Duration: 00:00:00.10, bitrate: 128 kb/s\\n\n"
                        "write size=   1kB time=00:00:00.10 bitrate= 1.0kbits/s speed=1x    "
                        "\\n\noutput 64\nexit 0\n");
        }
    }
    QFile list(dir.filePath(QStringLiteral("list.txt")));
    if (!list.open(QIODevice::WriteOnly))
        return 1;
    list.write(inputs.join(QLatin1Char('\n')).toLocal8Bit() + '\n');
    list.close();

    // The bare side: the same conversion per file, `cores` files at a time.
    ConverterDatabase database;
    const QString mp3 = ConverterDatabase::formatTitles().at(8);
    const QString bareFolder = dir.filePath(QStringLiteral("bare"));
    QList<QStringList> conversions;
    for (const QString &input : std::as_const(inputs)) {
        const auto build = ArgumentList::build(entryFor(input, QStringLiteral("00:00:00.10")),
                                               factoryControls(mp3, bareFolder),
                                               database,
                                               QDateTime::currentDateTime());
        conversions.append(Transcoder::launchArguments(build.job));
    }
    std::atomic<int> next{0};
    std::atomic<int> bareOk{0};
    QElapsedTimer clock;
    double cpu = Bench::childrenCpuMs();
    clock.start();
    {
        std::vector<std::thread> workers;
        for (int w = 0; w < cores; ++w) {
            workers.emplace_back([&] {
                for (int i = next++; i < count; i = next++)
                    bareOk += Bench::runToEnd(program, conversions.at(i)) ? 1 : 0;
            });
        }
        for (std::thread &worker : workers)
            worker.join();
    }
    const double bareMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    const double bareCpuMs = Bench::childrenCpuMs() - cpu;

    QStringList arguments{QStringLiteral("-j"),
                          QStringLiteral("0"),
                          QStringLiteral("--format"),
                          QStringLiteral("mp3"),
                          QStringLiteral("-o"),
                          dir.filePath(QStringLiteral("cli")),
                          QStringLiteral("--from-file"),
                          list.fileName()};
    if (standIn)
        arguments << QStringLiteral("--ffmpeg") << program;
    cpu = Bench::childrenCpuMs();
    clock.restart();
    const bool cliOk = Bench::runToEnd(QStringLiteral(ZORVI_CONVERT_PROGRAM), arguments);
    const double cliMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    // zorvi-convert waits for its transcoders, so their time is inside its children's time.
    const double cliCpuMs = Bench::childrenCpuMs() - cpu;
    const auto converted = QDir(dir.filePath(QStringLiteral("cli"))).entryList(QDir::Files).size();

    std::printf("zorvi-convert per-file cost: %d tiny WAV files to MP3, -j 0 (%d at once), %s\n",
                count,
                cores,
                standIn ? "instant stand-in transcoder" : "real ffmpeg");
    std::printf("                   wall clock     CPU time\n");
    std::printf("  bare processes   %10.1f ms %10.1f ms (%d of %d converted)\n",
                bareMs,
                bareCpuMs,
                bareOk.load(),
                count);
    std::printf("  zorvi-convert    %10.1f ms %10.1f ms (%lld of %d converted)\n",
                cliMs,
                cliCpuMs,
                static_cast<long long>(converted),
                count);
    std::printf("  own cost a file  %10.3f ms %10.3f ms (goal: under 2 ms)\n",
                (cliMs - bareMs) / count,
                (cliCpuMs - bareCpuMs) / count);
    return cliOk && converted == count ? 0 : 1;
}
