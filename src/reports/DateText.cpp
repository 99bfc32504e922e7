#include "DateText.h"

#include "Scheduler.h"

namespace DateText {

namespace {

// One piece of a date format: a numeric part, a part written as a name (weekday, month name) or
// literal text.
struct Token {
    enum Kind { Literal, Day, Month, Year, Name };
    Kind kind = Literal;
    QString literal; // the text of a literal, quotes removed
    QString source;  // the piece as the format writes it
};

QList<Token> tokenize(const QString& format)
{
    QList<Token> tokens;
    auto addLiteral = [&tokens](const QString& text, const QString& source) {
        if (!tokens.isEmpty() && tokens.last().kind == Token::Literal) {
            tokens.last().literal += text;
            tokens.last().source += source;
        } else {
            tokens.append({Token::Literal, text, source});
        }
    };
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('\'')) {
            // A quoted literal; two quotes in a row stand for one.
            qsizetype end = i + 1;
            QString text;
            while (end < format.size()) {
                if (format.at(end) == QLatin1Char('\'')) {
                    if (end + 1 < format.size() && format.at(end + 1) == QLatin1Char('\'')) {
                        text += QLatin1Char('\'');
                        end += 2;
                        continue;
                    }
                    break;
                }
                text += format.at(end++);
            }
            if (end == i + 1 && end < format.size())
                text = QStringLiteral("'");
            const qsizetype after = qMin(end + 1, format.size());
            addLiteral(text, format.mid(i, after - i));
            i = after;
            continue;
        }
        if (c == QLatin1Char('d') || c == QLatin1Char('M') || c == QLatin1Char('y')) {
            qsizetype end = i;
            while (end < format.size() && format.at(end) == c)
                ++end;
            const qsizetype width = end - i;
            Token::Kind kind = Token::Year;
            if (c == QLatin1Char('d'))
                kind = width <= 2 ? Token::Day : Token::Name;
            else if (c == QLatin1Char('M'))
                kind = width <= 2 ? Token::Month : Token::Name;
            tokens.append({kind, QString(), format.mid(i, width)});
            i = end;
            continue;
        }
        addLiteral(QString(c), QString(c));
        ++i;
    }
    return tokens;
}

QList<Token> shortFormat(const QLocale& locale)
{
    return tokenize(locale.dateFormat(QLocale::ShortFormat));
}

bool isNumeric(const QList<Token>& tokens)
{
    int days = 0, months = 0, years = 0;
    for (const Token& t : tokens) {
        switch (t.kind) {
        case Token::Day: ++days; break;
        case Token::Month: ++months; break;
        case Token::Year: ++years; break;
        case Token::Name: return false;
        case Token::Literal: break;
        }
    }
    return days == 1 && months == 1 && years == 1;
}

bool twoDigitYear(const QList<Token>& tokens)
{
    for (const Token& t : tokens)
        if (t.kind == Token::Year)
            return t.source.size() < 4;
    return false;
}

// Spaces and the invisible direction marks some formats put around their separators.
bool isBlank(QChar c)
{
    return c.isSpace() || c.category() == QChar::Other_Format;
}

void skipSpaces(const QString& text, qsizetype& pos)
{
    while (pos < text.size() && isBlank(text.at(pos)))
        ++pos;
}

QString visibleSeparator(const QString& literal)
{
    QString visible;
    for (QChar c : literal)
        if (!isBlank(c))
            visible += c;
    return visible;
}

// Reads a run of decimal digits (of any script) at pos; -1 when there is none.
int readNumber(const QString& text, qsizetype& pos, qsizetype& digits)
{
    const qsizetype start = pos;
    int value = 0;
    while (pos < text.size() && text.at(pos).isDigit() && pos - start < 5) {
        value = value * 10 + text.at(pos).digitValue();
        ++pos;
    }
    digits = pos - start;
    if (pos < text.size() && text.at(pos).isDigit())
        return -1; // more digits than any part takes
    return digits ? value : -1;
}

std::optional<QDate> parseNumeric(const QString& text, const QList<Token>& tokens, int currentYear)
{
    int day = 0, month = 0, year = 0;
    qsizetype pos = 0;
    skipSpaces(text, pos);
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens.at(i);
        if (t.kind == Token::Literal) {
            const QString separator = visibleSeparator(t.literal);
            const qsizetype before = pos;
            skipSpaces(text, pos);
            // What a format writes after its last part ("2026. 12. 09.") may be left off.
            if (i == tokens.size() - 1 && pos == text.size())
                break;
            if (separator.isEmpty()) {
                // A separator of spaces needs at least one, or two numbers would run together.
                if (pos == before && pos < text.size())
                    return std::nullopt;
                continue;
            }
            if (!QStringView(text).mid(pos).startsWith(separator, Qt::CaseInsensitive))
                return std::nullopt;
            pos += separator.size();
            skipSpaces(text, pos);
            continue;
        }
        qsizetype digits = 0;
        const int value = readNumber(text, pos, digits);
        if (value < 0)
            return std::nullopt;
        if (t.kind == Token::Year) {
            if (digits == 2)
                year = expandTwoDigitYear(value, currentYear);
            else if (digits == 4)
                year = value;
            else
                return std::nullopt;
        } else {
            if (digits > 2)
                return std::nullopt;
            (t.kind == Token::Day ? day : month) = value;
        }
    }
    skipSpaces(text, pos);
    if (pos != text.size())
        return std::nullopt;
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

// A format with month or weekday names: the locale reads it, once with the year as the format
// writes it and once with the other width.
std::optional<QDate> parseNamed(const QString& text, const QList<Token>& tokens, const QLocale& locale,
                                int currentYear)
{
    for (const bool fullYear : {false, true}) {
        QString format;
        for (const Token& t : tokens)
            format += t.kind == Token::Year ? (fullYear ? QStringLiteral("yyyy") : QStringLiteral("yy")) : t.source;
        QDate date = locale.toDate(text.trimmed(), format);
        if (!date.isValid())
            continue;
        if (!fullYear)
            date = QDate(expandTwoDigitYear(date.year() % 100, currentYear), date.month(), date.day());
        if (date.isValid())
            return date;
    }
    return std::nullopt;
}

int currentYearNow()
{
    return Scheduler::shared().now().date().year();
}

} // namespace

int expandTwoDigitYear(int twoDigits, int currentYear)
{
    const int start = currentYear - 80;
    int year = (start / 100) * 100 + twoDigits;
    if (year < start)
        year += 100;
    return year;
}

int expandTwoDigitYear(int twoDigits)
{
    return expandTwoDigitYear(twoDigits, currentYearNow());
}

std::optional<QDate> parse(const QString& text, const QLocale& locale)
{
    return parse(text, locale, currentYearNow());
}

std::optional<QDate> parse(const QString& text, const QLocale& locale, int currentYear)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    const QList<Token> tokens = shortFormat(locale);
    if (isNumeric(tokens))
        return parseNumeric(text, tokens, currentYear);
    return parseNamed(text, tokens, locale, currentYear);
}

QString format(const QDate& date, const QLocale& locale)
{
    return format(date, locale, currentYearNow());
}

QString format(const QDate& date, const QLocale& locale, int currentYear)
{
    if (!date.isValid())
        return QString();
    const QList<Token> tokens = shortFormat(locale);
    const bool full = twoDigitYear(tokens) && expandTwoDigitYear(date.year() % 100, currentYear) != date.year();
    QString pattern;
    for (const Token& t : tokens)
        pattern += t.kind == Token::Year && full ? QStringLiteral("yyyy") : t.source;
    return locale.toString(date, pattern);
}

QList<Part> numericParts(const QLocale& locale)
{
    const QList<Token> tokens = shortFormat(locale);
    QList<Part> parts;
    if (!isNumeric(tokens))
        return parts;
    for (const Token& t : tokens) {
        if (t.kind == Token::Day)
            parts << Part::Day;
        else if (t.kind == Token::Month)
            parts << Part::Month;
        else if (t.kind == Token::Year)
            parts << Part::Year;
    }
    return parts;
}

} // namespace DateText
