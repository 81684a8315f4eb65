/*
 * Checks and parses a typed frame size of the form "W*H". Both isAcceptable and dimensions split
 * the text on "*" and read each part through integerValue.
 */
#include "CustomSize.h"

#include "LeadingNumber.h"

#include <QStringList>

namespace CustomSize {

long long integerValue(const QString &text)
{
    return LeadingNumber::read(text, LeadingNumber::Blanks::Whitespace).value;
}

bool isAcceptable(const QString &text)
{
    if (text.isEmpty())
        return false;
    const QStringList parts = text.split(QLatin1Char('*'));
    if (parts.size() != 2)
        return false;
    // Both parts must read as non-zero. "640*360abc" reads 640 and 360, so it passes, while
    // "0*360" fails. A negative part such as "-640" passes here but is refused by dimensions().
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
