/*
 * Holds the values of one imported row, filled by the constructor or the setters, without checking
 * ranges or formats.
 */
#pragma once

#include <QString>
#include <QtGlobal>

// One accepted row of an imported class list.
class StudentWrapper {
public:
    // A default-built row has empty texts, gender 2 and zero for both numbers, the same values the
    // static default functions return.
    StudentWrapper() = default;
    // An empty text keeps its default; gender and row number are kept as given.
    StudentWrapper(const QString& firstName, const QString& lastName, qint64 gender,
                   const QString& studentNumber, qint64 pedometerNumber, qint64 rowNumber)
        : m_gender(gender), m_pedometerNumber(pedometerNumber), m_rowNumber(rowNumber)
    {
        // The tests apply only during construction; the setters store what they are given, so an
        // empty text passed later replaces the earlier one.
        if (!firstName.isEmpty())
            m_firstName = firstName;
        if (!lastName.isEmpty())
            m_lastName = lastName;
        if (!studentNumber.isEmpty())
            m_studentNumber = studentNumber;
    }

    static QString defaultFirstname() { return QString(); }
    static QString defaultLastName() { return QString(); }
    // The same 2 is written again as the initial value of m_gender, so both places must change
    // together.
    static qint64 defaultGender() { return 2; }
    static qint64 defaultPedometerNumber() { return 0; }
    static QString defaultStudentNumber() { return QString(); }

    QString firstName() const { return m_firstName; }
    void setFirstName(const QString& name) { m_firstName = name; }
    QString lastName() const { return m_lastName; }
    void setLastName(const QString& name) { m_lastName = name; }
    qint64 gender() const { return m_gender; }
    void setGender(qint64 gender) { m_gender = gender; }
    QString studentNumber() const { return m_studentNumber; }
    void setStudentNumber(const QString& number) { m_studentNumber = number; }
    // 0 means the row names no pedometer.
    qint64 pedometerNumber() const { return m_pedometerNumber; }
    // The number is stored as given, without a check that it lies in the pedometer range.
    void setPedometerNumber(qint64 number) { m_pedometerNumber = number; }
    qint64 rowNumber() const { return m_rowNumber; }
    void setRowNumber(qint64 row) { m_rowNumber = row; }

private:
    QString m_firstName;
    QString m_lastName;
    qint64 m_gender = 2;
    QString m_studentNumber;
    // This zero must match defaultPedometerNumber, as it marks a row without a pedometer.
    qint64 m_pedometerNumber = 0;
    qint64 m_rowNumber = 0;
};
