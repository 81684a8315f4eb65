/*
 * Turns a naming pattern made of literal text and four tokens into output names and folders. split
 * cuts a pattern into literal pieces and token pieces, and the functions that check or fill a
 * pattern work from those pieces. problem validates a pattern, and filled substitutes the Fill
 * values. outputPath substitutes them too, but gives PathRules a head that may be shortened and a
 * tail that is kept. folderFor picks the output folder: beside the source, or under the output
 * folder, optionally rebuilding the input's path below its root.
 */
#include "OutputNaming.h"

#include <QDir>

namespace OutputNaming {

namespace {

const QLatin1String *const Tokens[] = {&NameToken, &StampToken, &FormatToken, &FolderToken};

// The pattern cut into literal text and tokens; a piece that is a token is the token's text.
// Returns false at the first "{" that opens no known token.
bool split(const QString &pattern, QStringList *pieces, QString *badToken = nullptr)
{
    qsizetype i = 0;
    QString literal;
    while (i < pattern.size()) {
        // Characters up to the next "{" collect as literal text.
        if (pattern.at(i) != QLatin1Char('{')) {
            literal.append(pattern.at(i++));
            continue;
        }
        const QLatin1String *match = nullptr;
        for (const QLatin1String *token : Tokens) {
            // Every token is tried at this position, and the last one that matches wins.
            if (QStringView(pattern).mid(i).startsWith(*token))
                match = token;
        }
        if (!match) {
            if (badToken) {
                // The reported bad token runs to the next "}", or to the end of the pattern when
                // there is none.
                const qsizetype close = pattern.indexOf(QLatin1Char('}'), i);
                *badToken = close < 0 ? pattern.mid(i) : pattern.mid(i, close - i + 1);
            }
            return false;
        }
        // Callers that only validate pass no list, and only the success or failure is used.
        if (pieces) {
            if (!literal.isEmpty())
                pieces->append(literal);
            // Pending literal text is flushed before the token, so pieces keep pattern order;
            // "x{name}" gives "x" and then the token.
            pieces->append(QString(*match));
        }
        literal.clear();
        i += match->size();
    }
    if (pieces && !literal.isEmpty())
        pieces->append(literal);
    return true;
}

QString tokenValue(const QString &piece, const Fill &fill)
{
    if (piece == NameToken)
        return fill.name;
    if (piece == StampToken)
        return fill.stamp;
    if (piece == FormatToken)
        return fill.format;
    if (piece == FolderToken)
        return fill.folder;
    // A literal piece is used as its own text.
    return piece;
}

QString withSlash(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

std::optional<QString> problem(const QString &pattern)
{
    // A pattern of blanks only counts as empty.
    if (pattern.trimmed().isEmpty())
        return QStringLiteral("The name pattern is empty.");
    if (pattern.contains(QLatin1Char('/')))
        return QStringLiteral("A name cannot contain \"/\": the pattern \"%1\" would make folders.")
                .arg(pattern);
    QStringList pieces;
    QString badToken;
    if (!split(pattern, &pieces, &badToken))
        return QStringLiteral("\"%1\" is not a token of the name pattern. The tokens are {name}, "
                              "{stamp}, {format} and {folder}.")
                .arg(badToken);
    // {folder} alone can come out empty (a file at the top of the file system); every other
    // token and any literal text always gives the name something.
    const bool canBeEmpty = std::all_of(pieces.cbegin(), pieces.cend(), [](const QString &piece) {
        // For example, "{folder}" or " {folder} " is refused, while "{folder}-x" passes.
        return piece == FolderToken || piece.trimmed().isEmpty();
    });
    if (canBeEmpty)
        return QStringLiteral("The name pattern \"%1\" can leave a name empty: add {name} or some "
                              "text.")
                .arg(pattern);
    return std::nullopt;
}

bool hasStamp(const QString &pattern)
{
    return pattern.contains(StampToken);
}

QString filled(const QString &pattern, const Fill &fill)
{
    QStringList pieces;
    // A pattern with an unknown token yields an empty name.
    if (!split(pattern, &pieces))
        return {};
    QString name;
    for (const QString &piece : std::as_const(pieces))
        name += tokenValue(piece, fill);
    return name;
}

QString outputPath(const QString &folder,
                   const QString &pattern,
                   const Fill &fill,
                   const QString &suffix,
                   const PathRules::PathTaken &taken)
{
    QStringList pieces;
    split(pattern, &pieces);
    // The name's text up to the end of the last {name} may be shortened; the rest is kept.
    const qsizetype lastName = pieces.lastIndexOf(QString(NameToken));
    QString head;
    QString tail;
    for (qsizetype i = 0; i < pieces.size(); ++i)
        (i <= lastName ? head : tail) += tokenValue(pieces.at(i), fill);
    // The suffix is joined with a dot.
    return PathRules::uniqueFittingPath(folder, head, tail, QLatin1Char('.') + suffix, taken);
}

QString folderFor(const QString &outputFolder,
                  const QString &inputPath,
                  const QString &root,
                  bool keepFolders,
                  bool besideSource)
{
    // Placing the output beside the source takes precedence over keeping folders.
    if (besideSource)
        return withSlash(PathRules::deletingLastPathComponent(inputPath));
    if (!keepFolders || root.isEmpty())
        return withSlash(outputFolder);
    const QString cleanRoot = QDir::cleanPath(root);
    const QString inputFolder = QDir::cleanPath(PathRules::deletingLastPathComponent(inputPath));
    const QString rootWithSlash = withSlash(cleanRoot);
    // Testing equality, and a prefix that ends in a slash, keeps "/a/bc" from counting as inside
    // "/a/b". An input outside the root goes straight into the output folder.
    if (inputFolder != cleanRoot && !inputFolder.startsWith(rootWithSlash))
        return withSlash(outputFolder);
    // The input folder's path relative to the root, without a leading slash.
    const QString below = inputFolder.mid(rootWithSlash.size());
    QString folder = withSlash(outputFolder);
    // The root's own name is kept unless it reads as "/". For example, output "/out", root
    // "/m/trip" and input "/m/trip/day1/a.mov" give "/out/trip/day1/".
    if (const QString rootName = PathRules::lastPathComponent(cleanRoot); rootName != u"/")
        folder += rootName + u'/';
    if (inputFolder != cleanRoot && !below.isEmpty())
        folder += below + u'/';
    return folder;
}

} // namespace OutputNaming
