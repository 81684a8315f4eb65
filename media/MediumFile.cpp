/*
 * Implements the record of one listed file. Two static tables map Field values to names and State
 * values to status words, and the lookups in both directions index or search these tables. value()
 * serves a field by enum, or by name through fieldOf. fillName splits a path into its path fields
 * with PathRules, and fillTime stores a duration text together with its whole seconds.
 */
#include "MediumFile.h"

#include "LeadingNumber.h"
#include "PathRules.h"

#include <QStringList>

#include <algorithm>
#include <array>

namespace {

// The one name table of the fields, in Field order.
const std::array<QString, MediumFile::FieldCount> &fieldNameTable()
{
    static const std::array<QString, MediumFile::FieldCount> names{
            QStringLiteral("fullPath"),
            QStringLiteral("purePath"),
            QStringLiteral("fileNameWithSuffix"),
            QStringLiteral("fileNameWithoutSuffix"),
            QStringLiteral("targetFormat"),
            QStringLiteral("duration"),
            QStringLiteral("status"),
            QStringLiteral("timeValue")};
    return names;
}

// The one table of the status words, in State order, spelled as the user sees them.
const std::array<QString, static_cast<int>(MediumFile::State::Count)> &statusWordTable()
{
    static const std::array<QString, static_cast<int>(MediumFile::State::Count)> words{
            QString(),
            QStringLiteral("ready"),
            QStringLiteral("converting"),
            QStringLiteral("finished"),
            QStringLiteral("unsupported"),
            QStringLiteral("stoped"),
            QStringLiteral("paused")};
    return words;
}

} // namespace

const QString &MediumFile::statusWord(State state)
{
    const int at = static_cast<int>(state);
    const auto &words = statusWordTable();
    // A state outside the table gives the empty word of None.
    return at >= 0 && at < static_cast<int>(words.size()) ? words[at] : words[0];
}

MediumFile::State MediumFile::stateOf(const QString &word)
{
    const auto &words = statusWordTable();
    // The search starts after the empty word at index 0; any unmatched text, including an empty
    // one, gives None.
    const auto found = std::find(words.cbegin() + 1, words.cend(), word);
    return found == words.cend() ? State::None : static_cast<State>(found - words.cbegin());
}

const QString &MediumFile::fieldName(Field field)
{
    static const QString none;
    // An out-of-range field gives a reference to one static empty string.
    return field >= 0 && field < FieldCount ? fieldNameTable()[field] : none;
}

MediumFile::Field MediumFile::fieldOf(const QString &name)
{
    const auto &names = fieldNameTable();
    const auto found = std::find(names.cbegin(), names.cend(), name);
    // A name not found yields end minus begin, which is FieldCount, and value() turns that into an
    // invalid QVariant.
    return static_cast<Field>(found - names.cbegin());
}

const QStringList &MediumFile::fieldNames()
{
    // Built once from the same table, so the list order is always Field order.
    static const QStringList names(fieldNameTable().cbegin(), fieldNameTable().cend());
    return names;
}

QVariant MediumFile::value(const QString &key) const
{
    return value(fieldOf(key));
}

QVariant MediumFile::value(Field field) const
{
    switch (field) {
    case FullPath:
        return m_fullPath;
    case PurePath:
        return m_purePath;
    case FileNameWithSuffix:
        return m_fileNameWithSuffix;
    case FileNameWithoutSuffix:
        return m_fileNameWithoutSuffix;
    case TargetFormat:
        return m_targetFormat;
    case Duration:
        return m_duration;
    case Status:
        // The status is kept as a State and served as its word.
        return status();
    case TimeValue:
        return m_timeValue;
    case FieldCount:
        break;
    }
    return {};
}

void MediumFile::fillName(const QString &path)
{
    m_fullPath = path;
    // The folder part always ends in a slash.
    m_purePath = PathRules::deletingLastPathComponent(path) + QLatin1Char('/');
    m_fileNameWithSuffix = PathRules::lastPathComponent(path);
    m_fileNameWithoutSuffix = PathRules::deletingPathExtension(path);
}

void MediumFile::fillTime(const QString &duration)
{
    m_duration = duration;
    // The whole seconds are derived from the text, so the two values stay in step.
    m_timeValue = timeToIntValue(duration);
}

namespace {

// The integer value of a two-character field as a number reader sees it (spaces before
// the sign skipped). Reading stops at the end of the field or of the text, so a short
// duration text never reads past it.
int twoDigitField(const QString &text, qsizetype position)
{
    // A field that starts beyond the text reads as 0, so short durations give 0 for their missing
    // parts.
    if (position >= text.size())
        return 0;
    const QStringView field
            = QStringView(text).mid(position, qMin<qsizetype>(2, text.size() - position));
    // Only spaces are skipped before the sign, so " 5" reads as 5 and "5:" reads as 5.
    return static_cast<int>(LeadingNumber::read(field, LeadingNumber::Blanks::Spaces).value);
}

} // namespace

int MediumFile::timeToIntValue(const QString &duration)
{
    // The separators are not checked. For example, "01:02:03.45" reads 1, 2 and 3, giving 3600 +
    // 120 + 3 = 3723.
    return twoDigitField(duration, 0) * 3600 + twoDigitField(duration, 3) * 60
           + twoDigitField(duration, 6);
}
