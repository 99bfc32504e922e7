/*
 * Turns a pedometer reading into a row of the Workout table and the object that mirrors it.
 * Durations go through wholeSeconds both when a reading is stored and when storedValues lists it,
 * so a new reading and a stored workout can be compared number by number. The read time is parsed,
 * moved to local time and written in one fixed format. Later changes to the roster entry or a
 * removal reach the row first and the object only on success.
 */
#include "Workout.h"

#include "Roster.h"
#include "Scheduler.h"
#include "SystemLog.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace {

const QString storedFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Seconds as the whole number the columns hold; values past the range of a column clamp.
int wholeSeconds(double seconds)
{
    // NaN and both infinities give 0 and are not clamped, since neither rounding nor the cast
    // yields a usable number for them. Finite values round half away from zero: 89.5 becomes 90,
    // and 3e9 becomes 2147483647.
    if (!std::isfinite(seconds))
        return 0;
    const double rounded = std::round(seconds);
    if (rounded >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (rounded <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(rounded);
}

// Digits of any script become ASCII, so a text written under another locale still parses.
QString asciiDigits(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const int digit = c.digitValue();
        out.append(digit >= 0 && digit <= 9 && !c.isNull() ? QChar(u'0' + digit) : c);
    }
    return out;
}

// Returns an invalid time for empty or unreadable text. The formats are tried in order and the
// first match wins, so their order settles what a text means: slashed dates with the year last are
// read month first, making "03/04/2024 10:15:00" the 4th of March. A date alone means midnight.
QDateTime parseReadTime(const QString& raw)
{
    const QString text = asciiDigits(raw).trimmed();
    if (text.isEmpty())
        return {};
    static const char* const localFormats[] = {
        "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd'T'HH:mm:ss", "yyyy-MM-dd'T'HH:mm:ss.zzz",
        "yyyy-MM-dd HH:mm",    "yyyy/MM/dd HH:mm:ss",     "yyyy/MM/dd HH:mm",      "MM/dd/yyyy HH:mm:ss",
        "M/d/yyyy H:mm:ss",    "M/d/yyyy h:mm:ss AP",     "M/d/yyyy h:mm AP",      "yyyy-MM-dd",
    };
    // The C locale keeps AM and PM in English whatever the user's locale is.
    const QLocale c = QLocale::c();
    for (const char* format : localFormats) {
        const QDateTime value = c.toDateTime(text, QLatin1String(format));
        if (value.isValid())
            return value;
    }
    // A text with an offset or 'Z' names an instant of its own.
    QDateTime value = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (value.isValid())
        return value;
    value = QDateTime::fromString(text, Qt::RFC2822Date);
    return value;
}

} // namespace

QString Workout::storedReadTime(const PedometerData::ReadTime& readTime, const std::function<QDateTime()>& now)
{
    QDateTime when;
    if (const QDateTime* date = std::get_if<QDateTime>(&readTime)) {
        when = *date;
    } else if (const QString* text = std::get_if<QString>(&readTime)) {
        when = parseReadTime(*text);
        if (!when.isValid() && !text->trimmed().isEmpty())
            SystemLog::write(QStringLiteral("Varnix: the read time \"%1\" is not a time; the workout is stored as read now").arg(*text));
    }
    // The clock is asked only when no valid time came out, be it from a missing, empty or
    // unreadable value. Text that is neither empty nor a time has been logged by then.
    if (!when.isValid())
        when = now();
    // A time given in another zone is converted first. The format has no fraction, so 10:15:00.750
    // is stored as 10:15:00.
    return QLocale::c().toString(when.toLocalTime(), storedFormat);
}

int Workout::storedSeconds(double seconds)
{
    return wholeSeconds(seconds);
}

// Both overloads must keep the same order, activity time before MVPA, or a comparison of their
// lists would pair different values.
QList<qint64> Workout::storedValues(const PedometerData& data)
{
    return {data.step(),           wholeSeconds(data.actTime()), wholeSeconds(data.mvpa()),
            wholeSeconds(data.mvpa60()),  wholeSeconds(data.mvpa80()),  wholeSeconds(data.mvpa90()),
            wholeSeconds(data.mvpa100()), wholeSeconds(data.mvpa110()), wholeSeconds(data.mvpa120()),
            wholeSeconds(data.mvpa130()), wholeSeconds(data.mvpa140()), wholeSeconds(data.mvpa150()),
            wholeSeconds(data.mvpa160())};
}

QList<qint64> Workout::storedValues() const
{
    QList<qint64> values{m_step, m_actTime, m_mvpa};
    for (int band : m_bands)
        values.append(band);
    return values;
}

Workout::Workout(const DatabaseQueuePtr& queue, const QUuid& id, RosterPtr roster, qint64 pedometerNumber)
    : ModelObject(queue, id)
    , m_roster(std::move(roster))
    , m_pedometerNumber(pedometerNumber)
{
}

WorkoutPtr Workout::initWithRoster(const RosterPtr& roster, int spm, const PedometerData& data, qint64 pedoNum,
                                   const DatabaseQueuePtr& database)
{
    if (!database || !database->isOpen()) {
        logRefused("Workout", QStringLiteral("no database is open"));
        return nullptr;
    }
    if (!roster || roster->isRemoved()) {
        logRefused("Workout", QStringLiteral("it has no roster entry"));
        return nullptr;
    }
    const QUuid id = QUuid::createUuid();
    // The object is filled before the INSERT and the row is written from its fields, so both hold
    // the same rounded numbers. The pedometer number is kept in the object and is not among the
    // inserted columns.
    WorkoutPtr workout(new Workout(database, id, roster, pedoNum));
    workout->m_step = data.step();
    workout->m_spm = spm;
    workout->m_mvpa = wholeSeconds(data.mvpa());
    workout->m_actTime = wholeSeconds(data.actTime());
    const double bands[10] = {data.mvpa60(),  data.mvpa80(),  data.mvpa90(),  data.mvpa100(), data.mvpa110(),
                              data.mvpa120(), data.mvpa130(), data.mvpa140(), data.mvpa150(), data.mvpa160()};
    for (int i = 0; i < 10; ++i)
        workout->m_bands[i] = wholeSeconds(bands[i]);
    workout->m_readTime = storedReadTime(data.readTime(), [] { return Scheduler::shared().now(); });

    // The order must match the column list of the INSERT: six leading values, ten bands and the
    // read time make its 17 placeholders. Here MVPA comes before the activity time, unlike in
    // storedValues.
    QVariantList arguments = {id, roster->rosterId(), workout->m_step, spm, workout->m_mvpa, workout->m_actTime};
    for (int band : workout->m_bands)
        arguments.append(band);
    arguments.append(workout->m_readTime);
    bool ok = false;
    database->inDatabase([&](DatabaseConnection& db) {
        ok = db.executeUpdate(QStringLiteral(
            "INSERT INTO Workout (WorkoutId, RosterId, Steps, SPM, MVPA, ActiveTime, MVPA60, MVPA80, MVPA90, MVPA100, "
            "MVPA110, MVPA120, MVPA130, MVPA140, MVPA150, MVPA160, ReadTime) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"), arguments);
    });
    // The object is handed out only if its row exists; after a failed INSERT the caller gets null.
    return ok ? workout : nullptr;
}

void Workout::setRoster(const RosterPtr& roster)
{
    // A workout cannot be detached: null is ignored, as are the present entry and a removed one.
    if (!roster || roster == m_roster || roster->isRemoved())
        return;
    if (!store("Workout roster entry", QStringLiteral("UPDATE Workout SET RosterId = ? WHERE WorkoutId = ?"),
               {roster->rosterId(), identifier()}))
        return;
    m_roster = roster;
    emit rosterChanged(m_roster);
    emit changed();
}

// Writes nothing to the database and emits its own signal without the general changed().
void Workout::setDidClearData(bool cleared)
{
    if (cleared == m_didClearData)
        return;
    m_didClearData = cleared;
    emit didClearDataChanged(m_didClearData);
}

bool Workout::remove()
{
    DatabaseQueuePtr queue = writableQueue("Workout removal");
    if (!queue)
        return false;
    bool ok = false;
    queue->inDatabase([&](DatabaseConnection& db) {
        // A DELETE that matches no row still succeeds as a statement, so the number of changed
        // rows is checked too.
        ok = db.executeUpdate(QStringLiteral("DELETE FROM Workout WHERE WorkoutId = ?"), {identifier()}) && db.changes() == 1;
    });
    if (ok)
        markRemoved();
    return ok;
}

QString Workout::description() const
{
    return m_roster ? QStringLiteral("%1 %2").arg(m_roster->description(), m_readTime) : m_readTime;
}
