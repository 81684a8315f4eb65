#include "MediumFile.h"

#include "PathRules.h"

#include <QStringList>

const QStringList &MediumFile::fieldNames()
{
    static const QStringList names{QStringLiteral("fullPath"),
                                   QStringLiteral("purePath"),
                                   QStringLiteral("fileNameWithSuffix"),
                                   QStringLiteral("fileNameWithoutSuffix"),
                                   QStringLiteral("targetFormat"),
                                   QStringLiteral("duration"),
                                   QStringLiteral("status"),
                                   QStringLiteral("timeValue")};
    return names;
}

QVariant MediumFile::value(const QString &key) const
{
    switch (fieldNames().indexOf(key)) {
    case 0:
        return m_fullPath;
    case 1:
        return m_purePath;
    case 2:
        return m_fileNameWithSuffix;
    case 3:
        return m_fileNameWithoutSuffix;
    case 4:
        return m_targetFormat;
    case 5:
        return m_duration;
    case 6:
        return m_status;
    case 7:
        return m_timeValue;
    default:
        return {};
    }
}

void MediumFile::fillName(const QString &path)
{
    m_fullPath = path;
    m_purePath = PathRules::deletingLastPathComponent(path) + QLatin1Char('/');
    m_fileNameWithSuffix = PathRules::lastPathComponent(path);
    m_fileNameWithoutSuffix = PathRules::deletingPathExtension(path);
}

void MediumFile::fillTime(const QString &duration)
{
    m_duration = duration;
    m_timeValue = timeToIntValue(duration);
}

namespace {

// The integer value of a two-character field as a number reader sees it: blanks skipped,
// an optional sign, then leading digits; 0 when there are none. Reading stops at the end of
// the field or of the text, so a short duration text never reads past it.
int twoDigitField(const QString &text, qsizetype position)
{
    const qsizetype end = qMin(position + 2, text.size());
    qsizetype i = position;
    while (i < end && text.at(i) == QLatin1Char(' '))
        ++i;
    int sign = 1;
    if (i < end && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        sign = text.at(i) == QLatin1Char('-') ? -1 : 1;
        ++i;
    }
    int value = 0;
    for (; i < end && text.at(i).isDigit() && text.at(i).unicode() < 128; ++i)
        value = value * 10 + (text.at(i).unicode() - u'0');
    return sign * value;
}

} // namespace

int MediumFile::timeToIntValue(const QString &duration)
{
    return twoDigitField(duration, 0) * 3600 + twoDigitField(duration, 3) * 60
           + twoDigitField(duration, 6);
}
