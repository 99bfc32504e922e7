/*
 * Copies a roster entry's class, student and pedometer values into a row once, at construction, so
 * later changes to the entry do not show in it.
 */
#include "ReportRowClassRoster.h"

#include "PeClass.h"
#include "Roster.h"
#include "Student.h"

// Turns a null string into an empty but non-null one, matching the initial values kept when the
// roster, class or student is missing.
static QString nonNull(const QString& text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

ReportRowClassRoster::ReportRowClassRoster(const RosterPtr& roster)
    : m_peClassName(QStringLiteral("")), m_firstName(QStringLiteral("")), m_lastName(QStringLiteral("")),
      m_studentNumber(QStringLiteral(""))
{
    if (!roster)
        return;
    m_rosterId = roster->rosterId();
    if (const PeClassPtr peClass = roster->peClass())
        m_peClassName = nonNull(peClass->peClassName());
    if (const StudentPtr student = roster->student()) {
        m_firstName = nonNull(student->firstName());
        m_lastName = nonNull(student->lastName());
        m_gender = student->gender();
        m_studentNumber = nonNull(student->studentNumber());
    }
    m_pedometerNumber = roster->pedometerNumber();
}
