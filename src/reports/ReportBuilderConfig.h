#pragma once

#include "ReportColumn.h"
#include "ReportType.h"

#include <QList>
#include <QString>

// The column set-up of one PDF report: which columns, in table order, how wide, the report
// type and the file the PDF goes to.
class ReportBuilderConfig {
public:
    ReportBuilderConfig(ReportType type, QString fileLocation);

    // Appends the column; the width (points) is widened to 1.2 times the header's width in the
    // column header font, so no header is ever cut.
    void addColumn(ReportColumn id, qint64 width);

    // Positions run from 0 to columns() - 1.
    ReportColumn columnId(qint64 position) const;
    // The stored width with the fraction dropped.
    qint64 columnWidthAt(qint64 position) const;
    // The text's width in the report text font, fraction dropped; the position does not matter.
    qint64 textWidthFor(const QString& text, qint64 position) const;

    qint64 columns() const { return m_columns; }
    void setColumns(qint64 columns) { m_columns = columns; }
    QList<int> columnIDs() const { return m_columnIDs; }
    QList<float> columnWidths() const { return m_columnWidths; }
    ReportType reportType() const { return m_reportType; }
    // The PDF file's path.
    QString fileUrl() const { return m_fileUrl; }

private:
    QList<int> m_columnIDs;
    QList<float> m_columnWidths;
    qint64 m_columns = 0;
    ReportType m_reportType;
    QString m_fileUrl;
};
