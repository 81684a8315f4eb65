#pragma once

#include <QStringView>

// The one rule by which a figure in user text or in transcoder output is read as a whole
// number, the way a plain number reader takes "102.50" or " -3x": optional blanks, an optional
// sign, then the ASCII digits that follow; reading stops at the first other character, and
// a text without such digits reads as 0.
namespace LeadingNumber {

// Which characters count as blanks before the sign.
enum class Blanks {
    None,      // none: the figure starts at once
    Spaces,    // the space character only
    Whitespace // any white space (QChar::isSpace)
};

struct Reading
{
    long long value = 0;
    bool hasDigits = false;
};

// Once a reading's magnitude reaches this, further digits are not taken: no overflow.
inline constexpr long long Saturation = 922337203685477579LL;

Reading read(QStringView text, Blanks blanks);

} // namespace LeadingNumber
