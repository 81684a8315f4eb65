#include "Transcoder.h"

#include "CustomSize.h"
#include "FormatTable.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>

namespace Transcoder {

namespace {

QString besideProgram()
{
    if (!QCoreApplication::instance())
        return {};
    return QCoreApplication::applicationDirPath() + QStringLiteral("/resources/ffmpeg");
}

// "192" -> "192k"; anything that is not a plain whole number is left to ffmpeg to judge.
QString kiloBits(const QString &value)
{
    bool isNumber = false;
    value.toUInt(&isNumber);
    return isNumber ? value + QLatin1Char('k') : value;
}

QString channelCount(const QString &value)
{
    if (value == QLatin1String("5.1"))
        return QStringLiteral("6");
    return value;
}

QString frameRate(const QString &value)
{
    // NTSC rates are stored rounded; ffmpeg wants the exact fraction.
    if (value == QLatin1String("23.97") || value == QLatin1String("23.976"))
        return QStringLiteral("24000/1001");
    if (value == QLatin1String("29.97"))
        return QStringLiteral("30000/1001");
    return value;
}

// A typed size is accepted when both numbers read as non-zero, even with text behind them
// ("640*360abc"); ffmpeg gets just the numbers. Anything else is passed on for ffmpeg to refuse.
QString frameSize(const QString &value)
{
    if (const auto size = CustomSize::dimensions(value))
        return QString::number(size->width) + QLatin1Char('x') + QString::number(size->height);
    QString size = value.trimmed();
    size.replace(QLatin1Char('*'), QLatin1Char('x'));
    return size;
}

} // namespace

QString locate()
{
    const QString bundled = besideProgram();
    if (!bundled.isEmpty()) {
        const QFileInfo info(bundled);
        if (info.isFile() && info.isExecutable())
            return info.absoluteFilePath();
    }
    return QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
}

QString searchDescription()
{
    const QString bundled = besideProgram();
    return bundled.isEmpty() ? QStringLiteral("\"ffmpeg\" on PATH")
                             : QStringLiteral("%1, then \"ffmpeg\" on PATH").arg(bundled);
}

QString muxerForSuffix(const QString &suffix)
{
    return FormatTable::muxerForSuffix(suffix);
}

QStringList translateForLaunch(const QStringList &arguments)
{
    QStringList out{QStringLiteral("-nostdin")};
    bool hasVideoCodec = false;
    bool hasOutput = false;
    qsizetype i = 0;
    for (; i < arguments.size(); ++i) {
        const QString &option = arguments.at(i);
        const bool hasValue = i + 1 < arguments.size();
        if (option == QLatin1String("-y")) {
            // Everything after "-y" is the output path.
            out.append(option);
            hasOutput = i + 1 < arguments.size();
            ++i;
            break;
        }
        if (!hasValue) {
            out.append(option);
            continue;
        }
        const QString &value = arguments.at(i + 1);
        if (option == QLatin1String("-i")) {
            out << option << value;
        } else if (option == QLatin1String("-ab")) {
            out << QStringLiteral("-b:a") << kiloBits(value);
        } else if (option == QLatin1String("-b")) {
            out << QStringLiteral("-b:v") << kiloBits(value);
        } else if (option == QLatin1String("-ac")) {
            out << option << channelCount(value);
        } else if (option == QLatin1String("-r")) {
            out << option << frameRate(value);
        } else if (option == QLatin1String("-s")) {
            out << option << frameSize(value);
        } else {
            if (option == QLatin1String("-vcodec"))
                hasVideoCodec = true;
            out << option << value;
        }
        ++i;
    }
    if (!hasOutput)
        return out;

    const QString output = arguments.at(i);
    const QStringList rest = arguments.mid(i + 1);
    if (!hasVideoCodec)
        out.insert(out.size() - 1, QStringLiteral("-vn"));
    const qsizetype slash = output.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = output.lastIndexOf(QLatin1Char('.'));
    const QString muxer = dot > slash ? muxerForSuffix(output.mid(dot + 1)) : QString();
    if (!muxer.isEmpty())
        out << QStringLiteral("-f") << muxer;
    out << output << rest;
    return out;
}

} // namespace Transcoder
