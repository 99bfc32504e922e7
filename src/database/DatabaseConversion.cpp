/*
 * Supplies random ids, unused file paths and the splitting of a full name into parts.
 * parseNameSimple builds on parseName, which cuts the text into pieces, takes a title and a suffix
 * off the ends and divides what is left. The path functions create nothing; they only ask
 * ConversionFileOperations what exists.
 */
#include "DatabaseConversion.h"

#include "ConversionFileOperations.h"
#include "StandardPlaces.h"

#include <QDir>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringList>
#include <QUuid>

#include <algorithm>

namespace {

// Text made only of the given characters comes back empty, as the first loop then runs up to end.
QString trimmed(const QString& text, const QString& characters)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && characters.contains(text.at(start)))
        ++start;
    while (end > start && characters.contains(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

// Pieces carry no separators after the split, but a tab may still cling to one.
QString trimPiece(const QString& text)
{
    return trimmed(text, QStringLiteral(".,  \t"));
}

// The words must be given in lower case, since only the piece is lowered.
bool isOneOf(const QString& piece, std::initializer_list<const char*> words)
{
    const QString lowered = trimPiece(piece).toLower();
    return std::any_of(words.begin(), words.end(),
                       [&](const char* word) { return lowered == QLatin1String(word); });
}

} // namespace

QString DatabaseConversion::trimBlanks(const QString& text)
{
    return trimmed(text, QStringLiteral(" \t"));
}

QUuid DatabaseConversion::newUuid()
{
    quint32 words[4];
    // Fills all 16 bytes with random bits; the two masks below then fix six of the 128, leaving
    // 122 random.
    QRandomGenerator::global()->fillRange(words);
    QByteArray bytes(reinterpret_cast<const char*>(words), sizeof words);
    bytes[6] = char((bytes[6] & 0x0f) | 0x40); // version 4
    bytes[8] = char((bytes[8] & 0x3f) | 0x80); // RFC 4122 variant
    return QUuid::fromRfc4122(bytes);
}

QString DatabaseConversion::getTemporaryFilename()
{
    return getTemporaryFilename(StandardPlaces::temporary());
}

QString DatabaseConversion::getTemporaryFilename(const QString& folder)
{
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    // The extension comes into play only when the bare name is taken, so the usual result has
    // none.
    return getUnusedFilename(QDir(folder).filePath(QStringLiteral("Varnix") + uuid), QStringLiteral("db3"));
}

QString DatabaseConversion::getUnusedFilename(const QString& base, const QString& extension)
{
    const ConversionFileOperations& files = ConversionFileOperations::shared();
    if (!files.exists(base))
        return base;
    // With base a and extension db3 the tries are a1.db3, a2.db3 and so on.
    for (int n = 1;; ++n) {
        const QString candidate = QStringLiteral("%1%2.%3").arg(base, QString::number(n), extension);
        if (!files.exists(candidate))
            return candidate;
    }
}

ParsedName DatabaseConversion::parseName(const QString& fullName)
{
    ParsedName name;
    QStringList pieces;
    for (const QString& piece : fullName.split(QRegularExpression(QStringLiteral("[., ]")))) {
        if (!trimBlanks(piece).isEmpty())
            pieces << piece;
    }

    // Title and suffix come off first, so that the size tests below count only the remaining
    // pieces.
    if (!pieces.isEmpty()
        && isOneOf(pieces.first(), {"mr", "mrs", "ms", "dr", "miss", "sir", "madam", "mayor", "president"})) {
        name.title = trimPiece(pieces.takeFirst());
    }
    if (!pieces.isEmpty()
        && isOneOf(pieces.last(), {"jr", "sr", "i", "ii", "iii", "iv", "v", "vi", "vii", "viii", "ix", "x",
                                   "xi", "xii", "xiii", "xiv", "xv"})) {
        name.suffix = trimPiece(pieces.takeLast());
    }

    // A single piece is a last name after a title, else a first name: Dr. Smith gives last Smith,
    // John gives first John.
    if (pieces.size() == 1) {
        (name.title.isEmpty() ? name.first : name.last) = trimPiece(pieces.first());
    } else if (pieces.size() >= 2) {
        name.first = trimPiece(pieces.first());
        name.last = trimPiece(pieces.last());
        QStringList between;
        for (qsizetype i = 1; i + 1 < pieces.size(); ++i)
            between << trimPiece(pieces.at(i));
        name.middle = trimBlanks(between.join(QLatin1Char(' ')));
    }
    return name;
}

// Dr. Mary Ann Lee Jr. becomes first name Dr Mary Ann and last name Lee Jr; the dots are lost in
// the split.
SimpleName DatabaseConversion::parseNameSimple(const QString& fullName)
{
    const ParsedName parsed = parseName(fullName);
    SimpleName name;
    name.first = parsed.first;
    if (!parsed.title.isEmpty())
        name.first = parsed.title + QLatin1Char(' ') + name.first;
    if (!parsed.middle.isEmpty())
        name.first += QLatin1Char(' ') + parsed.middle;
    name.last = parsed.last;
    if (!parsed.suffix.isEmpty())
        name.last += QLatin1Char(' ') + parsed.suffix;
    return name;
}
