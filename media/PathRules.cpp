/*
 * Text-only path helpers: the splitters strip trailing slashes and cut at the last "/" or ".", and
 * the naming helpers count UTF-8 bytes so that a name plus its temporary additions fits
 * MaxNameBytes. Both unique helpers ask the caller's PathTaken about each candidate, counting from
 * 2. With no predicate they return the first candidate unchecked.
 */
#include "PathRules.h"

namespace PathRules {

namespace {

// Keeps one character, so "/" stays "/" while "/a/b//" becomes "/a/b".
QString withoutTrailingSlashes(const QString &path)
{
    QString trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    return trimmed;
}

} // namespace

QString deletingLastPathComponent(const QString &path)
{
    const QString trimmed = withoutTrailingSlashes(path);
    const qsizetype slash = trimmed.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return {};
    if (slash == 0)
        return QStringLiteral("/");
    return trimmed.left(slash);
}

QString lastPathComponent(const QString &path)
{
    const QString trimmed = withoutTrailingSlashes(path);
    if (trimmed == QLatin1String("/"))
        return trimmed;
    return trimmed.mid(trimmed.lastIndexOf(QLatin1Char('/')) + 1);
}

QString deletingPathExtension(const QString &path)
{
    const QString trimmed = withoutTrailingSlashes(path);
    const qsizetype nameStart = trimmed.lastIndexOf(QLatin1Char('/')) + 1;
    const qsizetype dot = trimmed.lastIndexOf(QLatin1Char('.'));
    // This covers three cases: no dot at all (-1), a dot only in a folder name, and a leading dot
    // as in ".profile".
    if (dot <= nameStart)
        return trimmed;
    return trimmed.left(dot);
}

QString uniquePath(const QString &path, const PathTaken &taken)
{
    if (!taken || !taken(path))
        return path;
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // A dot right after the slash is no suffix, so "/a/.cache" becomes "/a/.cache_2".
    const bool hasSuffix = dot > slash + 1;
    const QString stem = hasSuffix ? path.left(dot) : path;
    const QString suffix = hasSuffix ? path.mid(dot) : QString();
    for (int counter = 2;; ++counter) {
        const QString candidate = stem + QLatin1Char('_') + QString::number(counter) + suffix;
        if (!taken(candidate))
            return candidate;
    }
}

QString truncatedToUtf8(const QString &text, qsizetype maxBytes)
{
    qsizetype bytes = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const char32_t code = text.at(i).unicode();
        qsizetype units = 1;
        qsizetype size = 1;
        // A surrogate pair is one four-byte character, kept or dropped whole.
        if (QChar::isHighSurrogate(code) && i + 1 < text.size()
            && text.at(i + 1).isLowSurrogate()) {
            units = 2;
            size = 4;
        } else if (code >= 0x800) {
            size = 3;
        } else if (code >= 0x80) {
            size = 2;
        }
        // Example: maxBytes 3 turns "aé€" into "aé", since "€" needs three more bytes.
        if (bytes + size > maxBytes)
            break;
        bytes += size;
        i += units;
    }
    return text.left(i);
}

QString
fittingPath(const QString &folder, const QString &base, const QString &tail, qsizetype reserve)
{
    // Example: a 24-byte tail "@2026-12-13-04-05-06.mp3" with reserve 10 leaves the base 255 - 10
    // - 24 = 221 bytes. A negative room empties the base.
    const qsizetype room = MaxNameBytes - reserve - tail.toUtf8().size();
    return folder + truncatedToUtf8(base, qMax<qsizetype>(0, room)) + tail;
}

QString uniqueFittingPath(const QString &folder,
                          const QString &base,
                          const QString &stamp,
                          const QString &suffix,
                          const PathTaken &taken,
                          qsizetype reserve)
{
    const QString first = fittingPath(folder, base, stamp + suffix, reserve);
    if (!taken || !taken(first))
        return first;
    // The counter lengthens the tail, so a larger counter may shorten the base further.
    for (int counter = 2;; ++counter) {
        const QString candidate
                = fittingPath(folder,
                              base,
                              stamp + QLatin1Char('_') + QString::number(counter) + suffix,
                              reserve);
        if (!taken(candidate))
            return candidate;
    }
}

} // namespace PathRules
