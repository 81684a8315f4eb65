#pragma once

#include <QString>

// The test a typed custom frame size must pass: two parts around a single "*", each with a
// non-zero integer value as a number reader takes it (leading blanks, an optional sign,
// leading digits; 0 when the part does not start with a number). "640*360abc" passes and
// keeps its letters; "640x360", "0*360" and "640*360*2" do not.
namespace CustomSize {

bool parseCustomeSize(const QString &text);
// The integer value of a text as described above (saturating instead of overflowing).
long long integerValue(const QString &text);

} // namespace CustomSize
