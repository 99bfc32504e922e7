/*
 * Turns stored report cells into usable values: column positions are found by name, and read times
 * become local QDateTime values. A read time goes through up to three readings in turn, and the
 * first valid one wins. A NULL or unreadable time comes out as an invalid QDateTime, not as an
 * error.
 */
#include "ReportColumns.h"

namespace ReportColumns {

// Takes ASCII digits only, so a sign or a space fails. The caller must have checked that s holds
// from + count characters, and must not use value after false, since it may hold a partial number.
static bool digits(const QString& s, int from, int count, int& value)
{
    value = 0;
    for (int i = from; i < from + count; ++i) {
        const char16_t c = s.at(i).unicode();
        if (c < u'0' || c > u'9')
            return false;
        value = value * 10 + (c - u'0');
    }
    return true;
}

static QDateTime plainLocalTime(const QString& s)
{
    if (s.size() != 19 || s.at(4) != QLatin1Char('-') || s.at(7) != QLatin1Char('-') || s.at(10) != QLatin1Char(' ')
        || s.at(13) != QLatin1Char(':') || s.at(16) != QLatin1Char(':'))
        return QDateTime();
    int y, mo, d, h, mi, se;
    if (!digits(s, 0, 4, y) || !digits(s, 5, 2, mo) || !digits(s, 8, 2, d) || !digits(s, 11, 2, h)
        || !digits(s, 14, 2, mi) || !digits(s, 17, 2, se))
        return QDateTime();
    const QDate date(y, mo, d);
    const QTime time(h, mi, se);
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    // In a zone whose clocks jump from 02:00 to 03:00, a stored 02:30 that is invalid here becomes
    // midnight plus 9000 seconds, which reads 03:30 on the same day.
    const QDateTime local(date, time);
    if (local.isValid())
        return local;
    // A wall time that the clocks skipped here (the spring daylight-saving hour, in a file recorded
    // under another time zone) is read as the same span after midnight, so the workout keeps its day.
    return date.startOfDay().addSecs(QTime(0, 0).secsTo(time));
}

QDateTime readTime(const ResultSet& row, int column)
{
    if (row.columnIndexIsNull(column))
        return QDateTime();
    const QString text = row.stringForColumnIndex(column);
    QDateTime time = plainLocalTime(text);
    if (time.isValid())
        return time;
    time = row.dateForColumnIndex(column);
    if (time.isValid())
        return time;
    const QDate day = QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd"));
    return day.isValid() ? day.startOfDay() : QDateTime();
}

// These names must match the output names of the statement being read; Steps, MVPA, ActiveTime and
// Days are aliases set in ReportQuery::totalsColumns.
Totals::Totals(const ResultSet& rows)
    : instructorName(rows.columnIndex(QStringLiteral("InstructorName"))),
      gradeName(rows.columnIndex(QStringLiteral("GradeName"))),
      className(rows.columnIndex(QStringLiteral("ClassName"))),
      classId(rows.columnIndex(QStringLiteral("PeClassId"))),
      firstName(rows.columnIndex(QStringLiteral("FirstName"))),
      lastName(rows.columnIndex(QStringLiteral("LastName"))),
      steps(rows.columnIndex(QStringLiteral("Steps"))),
      mvpa(rows.columnIndex(QStringLiteral("MVPA"))),
      activeTime(rows.columnIndex(QStringLiteral("ActiveTime"))),
      days(rows.columnIndex(QStringLiteral("Days")))
{
}

}
