#pragma once

#include "ReportRowFields.h"

#include <QString>
#include <QStringList>
#include <QVariant>

// What every report row offers the tables and the PDF builder: its fields by name. Row is the
// gadget that declares the fields as properties.
template <typename Row>
class ReportRow {
public:
    // A field by its name; a null QVariant for a name the row does not have.
    QVariant value(const QString& field) const { return ReportRowFields::read(static_cast<const Row&>(*this), field); }
    static QStringList fieldNames() { return ReportRowFields::names<Row>(); }
};
