/*
 * Publishes the fields inherited from ReportRowSummaryFields as gadget properties, with a 32-bit
 * pedometer number, so that a cell can be looked up by the property's name.
 */
#pragma once

#include "ReportRow.h"
#include "ReportRowSummaryFields.h"

#include <QObject>
#include <QString>

// One line of the quick and monthly summary table and PDF, read by field name.
class ReportRowSummary : public ReportRowSummaryFields<qint32>, public ReportRow<ReportRowSummary> {
    // Q_GADGET gives the row a meta-object without making it a QObject, so rows stay copyable
    // values that a QList can hold.
    Q_GADGET
    Q_PROPERTY(QString instructor READ instructor CONSTANT)
    Q_PROPERTY(QString grade READ grade CONSTANT)
    Q_PROPERTY(QString peClass READ peClass CONSTANT)
    Q_PROPERTY(QString firstName READ firstName CONSTANT)
    Q_PROPERTY(QString lastName READ lastName CONSTANT)
    Q_PROPERTY(qint32 pedNum READ pedNum CONSTANT)
    Q_PROPERTY(QString timeRange READ timeRange CONSTANT)
    Q_PROPERTY(qint32 days READ days CONSTANT)
    Q_PROPERTY(qint32 steps READ steps CONSTANT)
    Q_PROPERTY(qint32 avgSteps READ avgSteps CONSTANT)
    Q_PROPERTY(qint32 activityTime READ activityTime CONSTANT)
    Q_PROPERTY(qint32 avgActivityTime READ avgActivityTime CONSTANT)
    Q_PROPERTY(qint32 mvpa READ mvpa CONSTANT)
    Q_PROPERTY(qint32 avgMvpa READ avgMvpa CONSTANT)

public:
    explicit ReportRowSummary(const SummaryReport& summary);
};
