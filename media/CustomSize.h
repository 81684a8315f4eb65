#pragma once

#include <QString>

#include <optional>

// The test a typed custom frame size must pass: two parts around a single "*", each with a
// non-zero integer value as a number reader takes it (leading blanks, an optional sign,
// leading digits; 0 when the part does not start with a number). "640*360abc" passes and
// keeps its letters; "640x360", "0*360" and "640*360*2" do not.
namespace CustomSize {

bool isAcceptable(const QString &text);
// The integer value of a text as described above (LeadingNumber, blanks being any white space).
long long integerValue(const QString &text);

struct Dimensions
{
    long long width = 0;
    long long height = 0;
};
// The width and height ffmpeg is given for a frame size text ("320*240", or a typed size with
// text behind its numbers): both parts must read as positive numbers, else none.
std::optional<Dimensions> dimensions(const QString &text);

} // namespace CustomSize
