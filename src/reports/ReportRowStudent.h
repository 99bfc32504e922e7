#pragma once

#include <QString>

// The instructor, grade, class and student names that the summary and physical-activity rows
// both open with.
class ReportRowStudent {
public:
    ReportRowStudent(QString instructor, QString grade, QString peClass, QString firstName, QString lastName)
        : m_instructor(std::move(instructor)), m_grade(std::move(grade)), m_peClass(std::move(peClass)),
          m_firstName(std::move(firstName)), m_lastName(std::move(lastName))
    {
    }

    QString instructor() const { return m_instructor; }
    QString grade() const { return m_grade; }
    QString peClass() const { return m_peClass; }
    QString firstName() const { return m_firstName; }
    QString lastName() const { return m_lastName; }

private:
    QString m_instructor;
    QString m_grade;
    QString m_peClass;
    QString m_firstName;
    QString m_lastName;
};
