#include "CustomSize.h"

#include <QStringList>

#include <limits>

namespace CustomSize {

long long integerValue(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    constexpr long long limit = std::numeric_limits<long long>::max() / 10 - 1;
    long long value = 0;
    for (; i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9');
         ++i) {
        if (value < limit)
            value = value * 10 + (text.at(i).unicode() - u'0');
    }
    return negative ? -value : value;
}

bool parseCustomeSize(const QString &text)
{
    if (text.isEmpty())
        return false;
    const QStringList parts = text.split(QLatin1Char('*'));
    if (parts.size() != 2)
        return false;
    return integerValue(parts.at(0)) != 0 && integerValue(parts.at(1)) != 0;
}

std::optional<Dimensions> dimensions(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('*'));
    if (parts.size() != 2)
        return std::nullopt;
    const Dimensions size{integerValue(parts.at(0)), integerValue(parts.at(1))};
    if (size.width <= 0 || size.height <= 0)
        return std::nullopt;
    return size;
}

} // namespace CustomSize
