#pragma once

#include "ModelTypes.h"
#include "ReportRow.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariant>

// One selected roster entry of the class roster table and PDF, read by field name.
class ReportRowClassRoster : public ReportRow<ReportRowClassRoster> {
    Q_GADGET
    Q_PROPERTY(QString peClassName READ peClassName CONSTANT)
    Q_PROPERTY(QString firstName READ firstName CONSTANT)
    Q_PROPERTY(QString lastName READ lastName CONSTANT)
    Q_PROPERTY(qint64 gender READ gender CONSTANT)
    Q_PROPERTY(qint64 pedometerNumber READ pedometerNumber CONSTANT)
    Q_PROPERTY(QString studentNumber READ studentNumber CONSTANT)
    Q_PROPERTY(QUuid rosterId READ rosterId CONSTANT)

public:
    explicit ReportRowClassRoster(const RosterPtr& roster);

    // "" when the entry has no class.
    QString peClassName() const { return m_peClassName; }
    QString firstName() const { return m_firstName; }
    QString lastName() const { return m_lastName; }
    // 0 male, 1 female, 2 not given.
    qint64 gender() const { return m_gender; }
    // 0 when the entry has no pedometer.
    qint64 pedometerNumber() const { return m_pedometerNumber; }
    QString studentNumber() const { return m_studentNumber; }
    QUuid rosterId() const { return m_rosterId; }

private:
    QString m_peClassName;
    QString m_firstName;
    QString m_lastName;
    qint64 m_gender = 2;
    qint64 m_pedometerNumber = 0;
    QString m_studentNumber;
    QUuid m_rosterId;
};
