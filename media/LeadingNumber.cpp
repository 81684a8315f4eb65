/*
 * Reads the leading whole number of a text. It skips blanks of the chosen kind, takes at most one
 * sign, and then gathers ASCII digits up to the first other character.
 */
#include "LeadingNumber.h"

namespace LeadingNumber {

Reading read(QStringView text, Blanks blanks)
{
    qsizetype i = 0;
    const auto isBlank = [blanks](QChar c) {
        switch (blanks) {
        case Blanks::None:
            return false;
        case Blanks::Spaces:
            return c == QLatin1Char(' ');
        case Blanks::Whitespace:
            return c.isSpace();
        }
        return false;
    };
    while (i < text.size() && isBlank(text.at(i)))
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    Reading reading;
    const qsizetype firstDigit = i;
    for (; i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9');
         ++i) {
        // Once the value reaches Saturation, later digits are still passed over but no longer
        // added, so a long run of digits cannot overflow.
        if (reading.value < Saturation)
            reading.value = reading.value * 10 + (text.at(i).unicode() - u'0');
    }
    // Tells "0" apart from a text with no digits: "-x" reads as 0 with hasDigits false.
    reading.hasDigits = i > firstDigit;
    if (negative)
        reading.value = -reading.value;
    return reading;
}

} // namespace LeadingNumber
